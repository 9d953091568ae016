#include "tests/harness/harness.h"

#include "content/build_list.h"
#include "platform/remote/fixed_remote_settings.h"
#include "platform/toast/toast_center.h"
#include "platform/web/fake_web.h"

namespace vel::testing {

// The fixed seed and step make runs repeatable: 60 frames are one second.
static EngineConfig TestConfig() {
  EngineConfig c;
  c.seed = 12345;
  c.fixedStep = 1.0 / 60.0;
  return c;
}

EngineTest::EngineTest() : engine(TestConfig()) {
  RegisterEngineTypes(engine.registry);
  web::ProvideWeb(engine, std::make_shared<web::FakeWeb>());  // nothing answers unless a test does
  remote::ProvideRemoteSettings(engine, std::make_shared<remote::FixedRemoteSettings>());
  InstallToasts(engine);  // logged as "Toast: TEXT", as in headless runs
  engine.Provide<analytics::Analytics>(analyticsSent);
  engine.resources.roots = {VELMIRA_CONTENT_DIR, VELMIRA_BUILD_CONTENT_DIR};
}

void EngineTest::Load(const std::string& scene) {
  // A fatal assertion leaves just this function: for an unknown scene nothing is loaded, and the
  // calling test goes on, marked as failed.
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

int LogCount(const Engine& engine, const std::string& text) {
  int n = 0;
  // Adds 0 or 1 a line, so a line holding the text twice counts once.
  for (const auto& l : engine.log.lines()) n += l.find(text) != std::string::npos;
  return n;
}

bool EngineTest::Shown(const std::string& nameOrPath) const {
  GameObject* g = Find(nameOrPath);
  return g && g->activeInHierarchy();
}

void EngineTest::Back() {
  engine.input.KeyDown(Key::Escape);
  engine.input.KeyUp(Key::Escape);
  Frames(1);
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
