#include "tests/harness/harness.h"

#include "content/build_list.h"

namespace vel::testing {

static EngineConfig TestConfig() {
  EngineConfig c;
  c.seed = 12345;
  c.fixedStep = 1.0 / 60.0;
  return c;
}

EngineTest::EngineTest() : engine(TestConfig()) {
  RegisterEngineTypes(engine.registry);
  engine.resources.roots = {VELMIRA_CONTENT_DIR, VELMIRA_BUILD_CONTENT_DIR};
}

void EngineTest::Load(const std::string& scene) {
  ASSERT_GE(engine.scenes.BuildIndexOf(scene), 0) << "no scene " << scene;
  engine.Dispatch([&] { engine.scenes.LoadScene(scene); });
}

void EngineTest::Frames(int n) {
  for (int i = 0; i < n; ++i) engine.Step();
}

void EngineTest::Wait(double seconds) { engine.RunFor(seconds); }

std::string EngineTest::Script(const std::string& text) {
  ScriptRunner r(engine, out_);
  ScriptResult res = r.RunText(text);
  return res.ok ? std::string() : res.message;
}

void EngineTest::Tap(const std::string& nameOrPath) {
  std::string err = Script("tap \"" + nameOrPath + "\"");
  ASSERT_EQ(err, "") << "tap " << nameOrPath;
}

GameTest::GameTest() {
  content::SetUpGame(engine);
  engine.resources.LoadManifests();
}

}  // namespace vel::testing
