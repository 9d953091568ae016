// Play scripts: parsing, commands, failures that name their line.
#include "tests/harness/harness.h"

namespace vel {
namespace {

class Counter : public Behaviour {
 public:
  int n = 0;
  void Add(int k) { n += k; }
  void Bump() { ++n; }
};

class ScriptTest : public testing::EngineTest {
 protected:
  ScriptTest() {
    engine.registry.Register<Counter>("Counter").Op<&Counter::Add>("Add").Op<&Counter::Bump>("Bump");
    AddScene("S", [](Scene& s) {
      GameObject* canvas = s.CreateObject("Canvas");
      GameObject* b = s.CreateObject("Go", canvas);
      b->AddComponent<Button>();
      auto* c = s.CreateObject("Ctl")->AddComponent<Counter>();
      b->GetComponent<Button>()->onClick.AddListener([c] { c->Bump(); });
      GameObject* off = s.CreateObject("Off", canvas);
      off->AddComponent<Button>();
      off->SetActive(false);
      GameObject* locked = s.CreateObject("Locked", canvas);
      locked->AddComponent<Button>()->interactable = false;
      s.CreateObject("Label", canvas)->AddComponent<Text>()->text = "two words";
    });
  }
};

TEST(ScriptWords, QuotesEscapesAndComments) {
  std::vector<std::string> w;
  std::string err;
  ASSERT_TRUE(SplitScriptLine(R"(expect text "A/B c" "say \"hi\"" # note)", w, err));
  EXPECT_EQ(w, (std::vector<std::string>{"expect", "text", "A/B c", "say \"hi\""}));
  ASSERT_TRUE(SplitScriptLine("   # only a comment", w, err));
  EXPECT_TRUE(w.empty());
  EXPECT_FALSE(SplitScriptLine(R"(tap "open)", w, err));
}

TEST_F(ScriptTest, CommandsDriveTheScene) {
  EXPECT_EQ(Script("seed 4\nload S\nframes 2\ntap Go\ntap Canvas/Go\ncall Counter.Add 5\n"
                   "expect text Label \"two words\"\nexpect active Off false\nexpect active Go true\n"
                   "expect scene S\npref set int Coins 3\npref set string \"a key\" \"a value\"\n"
                   "expect pref Coins 3\nexpect pref Coins between 1 5\nexpect pref \"a key\" \"a value\"\n"
                   "wait 0.5\n"),
            "");
  EXPECT_EQ(Find("Ctl")->GetComponent<Counter>()->n, 7);
  EXPECT_EQ(engine.time.frameCount(), 32);
}

TEST_F(ScriptTest, FailuresNameTheLineAndWhatWasFound) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"load S\nexpect pref Coins 3", "line 2: expect pref Coins 3: expected \"Coins\" = 3, found no such key"},
      {"load S\npref set int Coins 2\nexpect pref Coins 3", "line 3: expect pref Coins 3: expected \"Coins\" = 3, found 2"},
      {"load S\ntap Off", "line 2: tap Off: \"Off\" is not active"},
      {"load S\ntap Locked", "line 2: tap Locked: \"Locked\" has no enabled, interactable button"},
      {"load S\ntap Nobody", "line 2: tap Nobody: no object \"Nobody\""},
      {"load Nowhere", "line 1: load Nowhere: no scene named \"Nowhere\" in the build list"},
      {"load S\ncall Counter.Add", "line 2: call Counter.Add: Counter.Add needs an argument"},
      {"load S\ncall Counter.Add x", "line 2: call Counter.Add x: Counter.Add does not take \"x\""},
      {"load S\ncall Counter.Nope", "line 2: call Counter.Nope: Counter has no operation Nope"},
      {"frames two", "line 1: frames two: frames takes a whole number"},
      {"jump now", "line 1: jump now: unknown command \"jump\""},
      {"expect scene", "line 1: expect scene: usage: expect scene NAME"},
      {"tap \"open", "line 1: unterminated quote"},
      {"# fine\n\nload S\nexpect log \"never said\"", "line 4: expect log \"never said\": no log line contains \"never said\""},
  };
  for (const Case& c : cases) {
    std::string got = Script(c.script);
    EXPECT_NE(got.find(c.message), std::string::npos) << c.script << "\n got: " << got;
  }
}

TEST_F(ScriptTest, DumpsAreJson) {
  ASSERT_EQ(Script("load S\npref set int \"TotalCoins\" 9\ndump prefs\ndump tree"), "");
  std::string out = scriptOutput();
  EXPECT_NE(out.find("\"TotalCoins\": 9"), std::string::npos);
  EXPECT_NE(out.find("\"text\": \"two words\""), std::string::npos);
  EXPECT_NE(out.find("\"name\": \"Off\""), std::string::npos);
}

TEST_F(ScriptTest, DivisibleByChecksWholeNumbersOnly) {
  EXPECT_EQ(Script("pref set int Coins 63\nexpect pref Coins divisible-by 3\n"), "");
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"pref set int Coins 64\nexpect pref Coins divisible-by 3", "expected \"Coins\" divisible by 3, found 64"},
      {"pref set float Coins 63\nexpect pref Coins divisible-by 3", "expected \"Coins\" divisible by 3, found 63"},
      {"expect pref Missing divisible-by 3", "found no such key"},
      {"pref set int Coins 6\nexpect pref Coins divisible-by 0", "divisible-by takes a whole number other than 0"},
  };
  for (const Case& c : cases) {
    std::string got = Script(c.script);
    EXPECT_NE(got.find(c.message), std::string::npos) << c.script << "\n got: " << got;
  }
}

}  // namespace
}  // namespace vel

namespace vel {
namespace {

TEST(ScriptBudget, ARunStopsWhenItsFrameBudgetIsSpent) {
  Engine engine;
  std::ostringstream out;
  ScriptRunner runner(engine, out);
  runner.frameBudget = 5;
  ScriptResult r = runner.RunText("frames 3\nwait 1\nframes 1\n");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.line, 2) << r.message;
  EXPECT_NE(r.message.find("frame budget"), std::string::npos) << r.message;
  EXPECT_EQ(engine.time.frameCount(), 5) << "every frame of the budget ran, and no more";
}

}  // namespace
}  // namespace vel
