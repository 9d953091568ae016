// Play scripts: parsing, commands, failures that name their line, the command
// table and its listing.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "tests/harness/harness.h"
#ifdef VELMIRA_HAVE_DESKTOP
#include "platform/desktop/desktop.h"
#include "platform/script_rows.h"
#endif

namespace vel {
namespace {

// Runs play scripts against a small scene and compares results, messages and output, whole or by
// fragment. A script is split into words line by line, each line finds its row in the command
// table, and a line that fails yields a message with its number; an empty result from `Script`
// means success. Counter records the taps and calls that arrived. The last tests cover a runner's
// frame budget and the match between the program's printed command list and its document.
class Counter : public Behaviour {
 public:
  int n = 0;
  void Add(int k) { n += k; }
  void Bump() { ++n; }
};

class ScriptTest : public testing::EngineTest {
 protected:
  // Go's click bumps the Counter on Ctl, so a tap leaves a number to check. Off is inactive and
  // Locked is not interactable, which gives the failure tests two different reasons for a tap to
  // be refused.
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
  // A quoted part is one word even with a space in it, a backslash keeps a quote inside it, and
  // text from # on is dropped. A comment alone succeeds with no words, unlike the unclosed quote
  // at the end, which fails.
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
  // Two taps bump by one each and the call adds 5, which makes 7.
  EXPECT_EQ(Find("Ctl")->GetComponent<Counter>()->n, 7);
  // Two frames come from `frames 2` and thirty from `wait 0.5` at sixty frames a second; the other
  // commands cost none.
  EXPECT_EQ(engine.time.frameCount(), 32);
}

TEST_F(ScriptTest, AwaitActiveRunsFramesUntilTheObjectShowsOrTimeIsUp) {
  ASSERT_EQ(Script("load S\nframes 1"), "");
  long long before = engine.time.frameCount();
  EXPECT_EQ(Script("await active Go 1"), "");
  EXPECT_EQ(engine.time.frameCount(), before);  // already active: no frame
  // At sixty frames a second 0.05 s is three frames, and the check below wants more than three to
  // have run before the wait gives up.
  EXPECT_NE(Script("await active Off 0.05").find("no active \"Off\" within 0.05 s"), std::string::npos);
  EXPECT_GT(engine.time.frameCount(), before + 3);
}

TEST_F(ScriptTest, AwaitLogRunsFramesUntilALineSaysItOrTimeIsUp) {
  ASSERT_EQ(Script("load S\nframes 1"), "");
  long long before = engine.time.frameCount();
  // The line appears three frames after the start, while the await is already running, so the
  // command has to look again as frames pass.
  engine.AddFrameHook([&] {
    if (engine.time.frameCount() == before + 3) engine.log.Write("the answer came");
  });
  EXPECT_EQ(Script("await log \"answer came\" 5"), "");
  EXPECT_GE(engine.time.frameCount(), before + 3);
  EXPECT_EQ(Script("await log \"answer came\" 0"), "") << "already there: holds at once";
  EXPECT_NE(Script("await log \"never said\" 0.05").find("no log line contains \"never said\" within 0.05 s"),
            std::string::npos);
  EXPECT_NE(Script("await log \"x\" 601").find("601"), std::string::npos);
}

TEST_F(ScriptTest, ExpectOpenedReadsTheLastAddressOpened) {
  engine.device->OpenURL("https://a.example/one");
  engine.device->OpenURL("https://a.example/two");
  EXPECT_EQ(Script("expect opened \"https://a.example/two\""), "");
  EXPECT_NE(Script("expect opened \"https://a.example/one\"").find("found \"https://a.example/two\""),
            std::string::npos);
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
      {"expect opened \"https://a.example/\"", "expected \"https://a.example/\" opened, but no address was"},
  };
  for (const Case& c : cases) {
    std::string got = Script(c.script);
    // A fragment is enough here, because the last message is listed without its line prefix.
    EXPECT_NE(got.find(c.message), std::string::npos) << c.script << "\n got: " << got;
  }
}

// The usage messages belong to the interface testers script against: each
// command answers a line of the wrong shape with its own, word for word.
TEST_F(ScriptTest, EveryCommandAnswersALineOfTheWrongShapeWithItsUsage) {
  Load("S");
  Frames(1);  // the objects are there: only the shape of each line is wrong
  struct Case {
    const char* script;
    const char* message;
  };
  // Too few words, too many, or a wrong fixed word get the usage of the command. Some rows go
  // further: a wrong key name, pref type or expectation is answered with a message about that
  // word, and `expect` picks the usage by its second word.
  const Case cases[] = {
      {"seed", "usage: seed N"},
      {"seed 1 2", "usage: seed N"},
      {"load", "usage: load SCENE"},
      {"frames", "usage: frames N"},
      {"wait 1 2", "usage: wait SECONDS"},
      {"tap", "usage: tap NAME-OR-PATH"},
      {"key", "usage: key NAME"},
      {"key Tab Tab", "usage: key NAME"},
      {"key F13", "no key named \"F13\" (keys: Escape|Space|A|S|Tab|Shift+Tab|Left|Right|Up|Down|Enter|Ctrl+Z|Ctrl+Y)"},
      {"expect focus", "usage: expect focus NAME-OR-PATH|none"},
      {"call", "usage: call TYPE.OPERATION [ARG]"},
      {"call Counter", "usage: call TYPE.OPERATION [ARG]"},
      {"call Counter.Add 1 2", "usage: call TYPE.OPERATION [ARG]"},
      {"pref set int K", "usage: pref set int|float|string KEY VALUE"},
      {"pref get int K 1", "usage: pref set int|float|string KEY VALUE"},
      {"pref set long K 1", "pref type must be int, float or string"},
      {"expect", "usage: expect pref|active|scene|text|log ..."},
      {"expect colour Go", "unknown expectation \"colour\""},
      {"expect pref K", "usage: expect pref KEY VALUE"},
      {"expect pref K above 1 2", "usage: expect pref KEY VALUE"},
      {"expect active Go maybe", "usage: expect active NAME-OR-PATH true|false"},
      {"expect self Go", "usage: expect self NAME-OR-PATH true|false"},
      {"expect button Go yes", "usage: expect button NAME-OR-PATH true|false"},
      {"expect scene S T", "usage: expect scene NAME"},
      {"expect text Label", "usage: expect text NAME-OR-PATH \"TEXT\""},
      {"expect log", "usage: expect log \"TEXT\""},
      {"expect sprite Go", "usage: expect sprite NAME-OR-PATH PATH"},
      {"expect opened", "usage: expect opened \"URL\""},
      {"await active Go", "usage: await active NAME-OR-PATH SECONDS"},
      {"await log \"x\"", "usage: await log \"TEXT\" SECONDS"},
      {"dump", "usage: dump prefs|tree"},
      {"dump scenes", "usage: dump prefs|tree"},
      {"dump footprint now", "usage: dump footprint"},
      {"screenshot shot.png", "unknown command \"screenshot\""},  // the window's, not headless
  };
  for (const Case& c : cases)
    EXPECT_EQ(Script(c.script), std::string("line 1: ") + c.script + ": " + c.message) << c.script;
  EXPECT_EQ(Find("Ctl")->GetComponent<Counter>()->n, 0) << "a line of the wrong shape does nothing";
}

TEST_F(ScriptTest, RowsAddedToARunnerJoinTheTable) {
  std::ostringstream out;
  ScriptRunner runner(engine, out);
  std::vector<std::string> shouted;
  // The 2 counts the words of the line with the command itself, so `shout` alone gets the usage
  // text. The handler's result is the failure message, and an empty string means success.
  ScriptCommand shout{"shout", "shout WORD", 2,
                      [&](const ScriptLine& l) {
                        shouted = l.words;
                        return std::string();
                      },
                      "Says WORD."};
  // This name shares its first word with the built-in `expect`, and its count of 3 covers both
  // words of the name and the NAME.
  ScriptCommand colour{"expect colour", "expect colour NAME", 3,
                       [](const ScriptLine& l) { return "no colour for " + l.words[2]; }, ""};
  runner.Add(shout);
  runner.Add(colour);

  EXPECT_TRUE(runner.RunText("shout hi\nload S\nframes 1\nexpect scene S\n").ok) << "built-ins still answer";
  EXPECT_EQ(shouted, (std::vector<std::string>{"shout", "hi"}));
  EXPECT_EQ(runner.RunText("shout").message, "line 1: shout: usage: shout WORD");
  EXPECT_EQ(runner.RunText("expect colour Go").message, "line 1: expect colour Go: no colour for Go")
      << "the row with the longer name wins over `expect`";
  // Names match by whole words: `colours` begins with `colour` but still falls to the built-in
  // `expect`.
  EXPECT_EQ(runner.RunText("expect colours Go").message, "line 1: expect colours Go: unknown expectation \"colours\"");

  std::string listing = ListScriptCommands({shout, colour});
  // Both positions are checked against `npos`, because `npos` is the largest value and a missing
  // `shout` row would pass the order check below.
  size_t dump = listing.find("  dump prefs|tree\n"), added = listing.find("  shout WORD\n      Says WORD.\n");
  ASSERT_NE(dump, std::string::npos) << listing;
  EXPECT_NE(added, std::string::npos) << listing;
  EXPECT_GT(added, dump) << "added rows come after the built-in ones";
  EXPECT_EQ(listing.find("expect colour"), std::string::npos) << "a row without help is not listed";
  EXPECT_EQ(listing.find("pref|active"), std::string::npos) << "nor is the fallback of `expect`";
}

TEST_F(ScriptTest, DumpsAreJson) {
  ASSERT_EQ(Script("load S\npref set int \"TotalCoins\" 9\ndump prefs\ndump tree"), "");
  std::string out = scriptOutput();
  EXPECT_NE(out.find("\"TotalCoins\": 9"), std::string::npos);
  EXPECT_NE(out.find("\"text\": \"two words\""), std::string::npos);
  // Off is inactive, and the tree dump still has to list it.
  EXPECT_NE(out.find("\"name\": \"Off\""), std::string::npos);
}

// One line of JSON a long-play check can read: memory, the engine's stores and what
// every source added, with the capacity of those that have one.
TEST_F(ScriptTest, TheFootprintIsOneLineWithEverySourceAndItsCapacity) {
  size_t queued = 3;
  // The source holds a reference to `queued` and is asked at each dump, so the samples show 3 and
  // then 5. The 8 is its cap.
  engine.AddSizeSource([&queued](Footprint& f) { f.Add("queued things", queued, 8); });
  ASSERT_EQ(Script("load S\ndump footprint"), "");
  queued = 5;
  ASSERT_EQ(Script("dump footprint"), "");
  std::istringstream lines(scriptOutput());
  std::vector<nlohmann::json> samples;
  // Each line is parsed by itself, so a dump spread over several lines would fail to parse or
  // change the count of samples.
  for (std::string l; std::getline(lines, l);) samples.push_back(nlohmann::json::parse(l));
  ASSERT_EQ(samples.size(), 2u) << scriptOutput();
  EXPECT_GT(samples[0]["rss_kib"].get<size_t>(), 0u);
  const auto& sizes = samples[0]["footprint"]["sizes"];
  EXPECT_EQ(sizes["objects"].get<int>(), engine.objects.liveCount());
  EXPECT_EQ(sizes["scenes loaded"].get<int>(), 2) << "the scene and the persistent one";
  EXPECT_EQ(sizes["queued things"].get<int>(), 3);
  EXPECT_EQ(samples[1]["footprint"]["sizes"]["queued things"].get<int>(), 5);
  EXPECT_EQ(samples[0]["footprint"]["caps"]["queued things"].get<int>(), 8);
  EXPECT_EQ(samples[0]["footprint"]["caps"]["log lines"].get<size_t>(), LogBook::kKeptLines);
  EXPECT_FALSE(samples[0]["footprint"]["caps"].contains("objects")) << "no cap: it must stay level";
}

TEST_F(ScriptTest, DivisibleByChecksWholeNumbersOnly) {
  EXPECT_EQ(Script("pref set int Coins 63\nexpect pref Coins divisible-by 3\n"), "");
  struct Case {
    const char* script;
    const char* message;
  };
  // 63 is 21 times 3 and passes as an int, while the same number stored as a float is refused: the
  // check goes by the stored type. A divisor of 0 is turned down with its own message rather than
  // used.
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

namespace vel {
namespace {

// Runs the built program through the shell and returns its standard output. The single quotes keep
// a path with spaces in one piece, `args` goes in as written, and error output is thrown away. If
// the pipe cannot be opened the result is empty, which the comparison with the listing then
// reports.
std::string ProgramOutput(const std::string& args) {
  std::string text;
  FILE* p = ::popen((std::string("'") + VELMIRA_BINARY + "' " + args + " 2>/dev/null").c_str(), "r");
  if (!p) return text;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
  ::pclose(p);
  return text;
}

// docs/script-commands.md is the program's listing: rewritten by this test when
// VELMIRA_UPDATE_DOCS is set, checked otherwise.
TEST(ScriptListing, TheProgramAndTheDocumentShowTheTable) {
#ifndef VELMIRA_HAVE_DESKTOP
  GTEST_SKIP() << "built without the window, whose commands the listing includes";
#else
  // The program's rows: the platform's, then the window's.
  std::vector<ScriptCommand> rows = PlatformScriptRows();
  // Each listed row that the program adds has to be here too: the two listings are compared as
  // whole texts, so one row missing on either side fails the test.
  rows.push_back(ScreenshotCommand());
  rows.push_back(ClickCommand());
  std::string listing = ListScriptCommands(rows);
  EXPECT_EQ(ProgramOutput("--script-help"), listing);
  const std::string doc =
      "# Play-script commands\n\n"
      "What `velmira --script-help` prints: the command table of engine/script.cpp,\n"
      "the platform's rows (platform/script_rows.h gathers them)\n"
      "and the window's own (platform/desktop/desktop.cpp). The test\n"
      "`ScriptListing` (tests/engine/script_test.cpp) checks this file against it and,\n"
      "run with `VELMIRA_UPDATE_DOCS=1`, rewrites it.\n\n"
      "```text\n" + listing + "```\n";
  const std::string path = std::string(VELMIRA_SCRIPTS_DIR) + "/../../docs/script-commands.md";
  // The temporary stream closes at the end of this statement, so the new text is written out
  // before the file is read back below. An update run therefore goes through the same comparison.
  if (std::getenv("VELMIRA_UPDATE_DOCS")) std::ofstream(path, std::ios::binary) << doc;
  std::ifstream in(path, std::ios::binary);
  std::stringstream onDisk;
  onDisk << in.rdbuf();
  // A missing document reads as empty text and fails here just as an outdated one does.
  EXPECT_EQ(onDisk.str(), doc) << path << " is stale: run this test with VELMIRA_UPDATE_DOCS=1";
#endif
}

}  // namespace
}  // namespace vel
