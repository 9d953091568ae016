// Bad input from people and files: the command line, play scripts and content
// manifests. Each must end in a clear message, never an abort, a hang or a guess.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/parse.h"
#include "tests/harness/harness.h"
#include "tests/harness/program.h"

namespace vel {
namespace {

namespace fs = std::filesystem;

using testing::RunHeadless;
using testing::TempFolder;

// No raw control character and nothing past ASCII: what these cases quote is
// ASCII plus bad bytes, so anything else means a byte went out unescaped.
bool AllEscaped(const std::string& s) {
  return std::none_of(s.begin(), s.end(), [](char ch) {
    // Taken as unsigned, a byte past ASCII is a large number: 0xFF is 255 and meets the second
    // test, where a signed char would hold -1. Newline is the one control character let through,
    // since messages may run over several lines.
    auto c = static_cast<unsigned char>(ch);
    return (c < 0x20 && c != '\n') || c >= 0x7F;
  });
}

// ---- the command line ---------------------------------------------------------------

TEST(CommandLine, BadValuesAreUsageErrorsNamingTheOptionAndText) {
  // The message is looked for inside what the program writes to stderr, so a case may give only
  // the part that matters to it.
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Several values sit just past a limit or a type. 4294967297 is 2^32 + 1, which cut to 32 bits
  // would be 1 and pass as a valid count; 18446744073709551616 is 2^64, one more than the largest
  // seed. "0x10", "nan" and "inf" are forms that strtod accepts, so a parser that leaned on it
  // alone would let them in.
  const Case cases[] = {
      {{"--simulate", "1", "--fps", "inf"}, "--fps takes a number from 1 to 1000, not \"inf\""},
      {{"--fps", "nan"}, "--fps takes a number from 1 to 1000, not \"nan\""},
      {{"--fps", "0x10"}, "--fps takes a number from 1 to 1000, not \"0x10\""},
      {{"--fps", "1e300"}, "--fps takes a number from 1 to 1000, not \"1e300\""},
      {{"--frames", "1e300"}, "--frames takes a whole number from 0 to 1000000000, not \"1e300\""},
      {{"--frames", "1.5"}, "--frames takes a whole number from 0 to 1000000000, not \"1.5\""},
      {{"--frames", "1000000001"}, "--frames takes a whole number from 0 to 1000000000, not \"1000000001\""},
      {{"--simulate", "4294967297"}, "--simulate takes a whole number from 1 to 10000000, not \"4294967297\""},
      {{"--seed", "-1"}, "--seed takes a whole number from 0 to 18446744073709551615, not \"-1\""},
      {{"--seed", "1.5"}, "--seed takes a whole number from 0 to 18446744073709551615, not \"1.5\""},
      {{"--seed", "18446744073709551616"}, "not \"18446744073709551616\""},
      {{"--after", "nan"}, "--after takes a number from 0 to 3600, not \"nan\""},
      {{"--after", "1e9"}, "--after takes a number from 0 to 3600, not \"1e9\""},
      {{"--seed", "\xff\x01"}, "--seed takes a whole number from 0 to 18446744073709551615, not \"\\xff\\x01\""},
      {{"--scene", "A", "\xff"}, "unknown option \\xff"},
      {{"--data-dir", ""}, "--data-dir needs a folder, not \"\""},
  };
  for (const Case& c : cases) {
    std::string shown;
    // The arguments go through Printable too, so that a failing case with bad bytes does not put
    // them raw into the test's own output.
    for (const auto& a : c.args) shown += " " + Printable(a);
    testing::ProgramExit r = RunHeadless(c.args);
    // Code 2 marks a command line that was refused. A well-formed command line whose script then
    // fails ends with code 1, as the next test expects.
    EXPECT_EQ(r.code, 2) << shown << " should be refused before anything runs\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << "\n got: " << r.err;
    EXPECT_NE(r.err.find("usage: velmira"), std::string::npos) << shown;
    EXPECT_TRUE(AllEscaped(r.err)) << shown << ": a raw byte reached the terminal";
  }
}

TEST(CommandLine, AScriptThatIsNotARegularFileIsRefused) {
  TempFolder dir;
  // A folder can be opened on some systems but not read as text, and /dev/zero gives bytes without
  // end, so reading to the end of the file would never finish. Both have to be turned down by the
  // kind of file they are, before any reading.
  for (std::string path : {dir.path.string(), std::string("/dev/zero")}) {
    testing::ProgramExit r = RunHeadless({"--script", path});
    EXPECT_EQ(r.code, 1) << path << ": refused, not run, read forever or killed\n" << r.err;
    EXPECT_NE(r.err.find("is not a regular file"), std::string::npos) << path << "\n got: " << r.err;
  }
}

// ---- play scripts ---------------------------------------------------------------------

class Dial : public Behaviour {
 public:
  // Only Turn writes this. It stays 0 until a call gets through, which is how the tests tell a
  // refused argument from one passed on.
  float at = 0;
  void Turn(float v) { at = v; }
};

class BadScriptTest : public testing::EngineTest {
 protected:
  // Registering the op under a name is what lets a script line say `call Dial.Turn`. The second
  // object has a name and a text that are not valid UTF-8, for the tests of messages and dumps
  // further down.
  BadScriptTest() {
    engine.registry.Register<Dial>("Dial").Op<&Dial::Turn>("Turn");
    AddScene("S", [](Scene& s) {
      s.CreateObject("Dial")->AddComponent<Dial>();
      s.CreateObject("\xff\x01")->AddComponent<Text>()->text = "\xfe";
    });
    Load("S");
  }
  struct Case {
    const char* script;
    const char* message;  // found in what the failed line says
  };
};

TEST_F(BadScriptTest, BadNumbersFailTheirLineNamingTheCommandAndText) {
  // With quit asked for, a count wrongly taken returns at once as a line that
  // held, instead of running for hours.
  engine.Quit();
  // 1e39 is finite as a double but past the largest float, about 3.4e38, so a range check made
  // after narrowing would see infinity. "+-5" guards against a parser that drops a leading plus
  // and then accepts the minus. The counts 100000001 and 1000001 are each one past their limit.
  const Case cases[] = {
      {"frames inf", "frames takes a whole number from 0 to 100000000, not \"inf\""},
      {"frames nan", "frames takes a whole number from 0 to 100000000, not \"nan\""},
      {"frames 1e3", "frames takes a whole number from 0 to 100000000, not \"1e3\""},
      {"frames 100000001", "frames takes a whole number from 0 to 100000000, not \"100000001\""},
      {"wait nan", "wait takes a number from 0 to 1000000, not \"nan\""},
      {"wait inf", "wait takes a number from 0 to 1000000, not \"inf\""},
      {"wait 1e300", "wait takes a number from 0 to 1000000, not \"1e300\""},
      {"wait 1000001", "wait takes a number from 0 to 1000000, not \"1000001\""},
      {"pref set int K +-5", "not an int: \"+-5\""},
      {"pref set float K nan", "not a float: \"nan\""},
      {"pref set float K -inf", "not a float: \"-inf\""},
      {"pref set float K 1e39", "not a float: \"1e39\""},
      {"expect pref F between -inf inf", "between takes two finite numbers"},
      {"call Dial.Turn inf", "Dial.Turn does not take \"inf\""},
  };
  // F has to exist first, so that the `between` case fails because of its bounds and not because
  // the pref is absent.
  ASSERT_EQ(Script("pref set float F 1"), "");
  for (const Case& c : cases) {
    std::string got = Script(c.script);
    EXPECT_NE(got.find(std::string("line 1: ") + c.script + ": " + c.message), std::string::npos)
        << c.script << "\n got: " << got;
  }
  // Each refused `pref set` case uses the key K, and no other line here sets it, so one count of 0
  // covers them all.
  EXPECT_EQ(engine.prefs.all().count("K"), 0u) << "a refused value must not be stored";
  EXPECT_EQ(Find("Dial")->GetComponent<Dial>()->at, 0) << "a refused argument must not be passed on";
}

TEST_F(BadScriptTest, TheEdgesOfEachRangeStillHold) {
  // The script runs as one piece, so a single refused line makes the result non-empty. It takes
  // both ends of the seed and int ranges, a count of zero, a leading plus, and a float near the
  // limit.
  EXPECT_EQ(Script("seed 0\nseed 18446744073709551615\nframes 0\nwait 0\nwait 0.5\nframes +2\n"
                   "pref set int Lo -2147483648\npref set int Hi 2147483647\npref set float F -3e38\n"
                   "pref set float G 1e-3\nexpect pref Lo between -2147483648 0\ncall Dial.Turn -2.5\n"),
            "");
  // The wait of 0.5 s gives 30 frames and `frames +2` gives 2 more, 32 in all. `frames 0` and
  // `wait 0` must add none, or the count would be higher.
  EXPECT_EQ(engine.time.frameCount(), 32) << "0.5 s at 60 fps, and two frames";
  EXPECT_EQ(Find("Dial")->GetComponent<Dial>()->at, -2.5f);
  // 2147483648 is one more than the largest 32-bit int, the value stored as Hi just above.
  EXPECT_NE(Script("pref set int Over 2147483648"), "");
}

TEST_F(BadScriptTest, MessagesEscapeWhatTheyQuote) {
  // The `expect text` case finds the fixture's second object by its bad name and then fails on its
  // text, so the byte escaped in the message comes from the scene and not from the script. The
  // unterminated quote fails while the line is still being split, before a command is known, so
  // its message has another shape.
  const Case cases[] = {
      {"tap \xff", "line 1: tap \\xff: no object \"\\xff\""},
      {"tap \x01", "line 1: tap \\x01: no object \"\\x01\""},
      {"frames \xff", "line 1: frames \\xff: frames takes a whole number from 0 to 100000000, not \"\\xff\""},
      {"expect text \"\xff\x01\" x", "expected text \"x\", found \"\\xfe\""},
      {"tap \"a\xff", "line 1: unterminated quote: tap \"a\\xff"},
      {"\xc0\xaf \xed\xa0\x80", "unknown command \"\\xc0\\xaf\""},  // an overlong '/' and a surrogate
  };
  for (const Case& c : cases) {
    std::string got = Script(c.script);
    EXPECT_NE(got.find(c.message), std::string::npos) << Printable(c.script) << "\n got: " << Printable(got);
    // The search above proves only that the expected part is there. This looks at the whole
    // message, so a raw byte elsewhere in it fails as well.
    EXPECT_TRUE(AllEscaped(got)) << Printable(got);
  }
  // This one is compared whole and not passed to AllEscaped, which would reject these characters
  // because their UTF-8 bytes are all above 0x7F.
  EXPECT_EQ(Script("tap 成熟"), "line 1: tap 成熟: no object \"成熟\"") << "valid UTF-8 is shown as it is";
}

TEST_F(BadScriptTest, DumpsOfBadBytesAreStillJson) {
  // Bad bytes go in both as a value and as a key, since a dump has to write each of them as a JSON
  // string. The tree dump adds the bad object name and text from the fixture.
  ASSERT_EQ(Script("pref set string K \"\xff\"\npref set string \"\xfe\" ok\ndump prefs\ndump tree"), "");
  std::istringstream out(scriptOutput());
  nlohmann::json prefs, tree;
  // The two dumps follow each other in one output. Each extraction reads one JSON value and leaves
  // the stream after it, so the order here must match the order of the dump commands.
  out >> prefs >> tree;  // throws, failing the test, on anything that is not JSON
  EXPECT_TRUE(prefs["K"].is_string());
  // The two objects are Dial and the one with the bad name: an object with bad bytes is still
  // listed, not left out.
  EXPECT_EQ(tree["scenes"][0]["objects"].size(), 2u);
}

TEST_F(BadScriptTest, ScriptFilesPastTheSizeCapAreRefused) {
  TempFolder dir;
  // With its newline the line is 64 bytes, which divides 4 MiB evenly: 65536 lines make exactly
  // 4194304 bytes. A length that did not divide it would overshoot, and the first file would no
  // longer sit on the cap.
  std::string line(63, '#');
  line += '\n';
  std::string text;
  while (text.size() < (4u << 20)) text += line;  // the cap: 4 MiB
  dir.Write("at-cap.script", text);
  // One more newline makes the file a single byte too long, so the pair of files pins the limit
  // exactly.
  dir.Write("over-cap.script", text + "\n");
  ScriptRunner r(engine, std::cout);
  EXPECT_TRUE(r.RunFile((dir.path / "at-cap.script").string()).ok);
  ScriptResult over = r.RunFile((dir.path / "over-cap.script").string());
  EXPECT_FALSE(over.ok);
  EXPECT_NE(over.message.find("larger than"), std::string::npos) << over.message;
}

// ---- content manifests ------------------------------------------------------------------

class ManifestTest : public testing::EngineTest {};

TEST_F(ManifestTest, ManifestEntriesOfTheWrongShapeAreLoggedAndGetPlaceholders) {
  // The first root has sound files with bad entries in them; the second has files whose outer
  // shape is wrong. Both are loaded in one go, so trouble in one root must not cost the entries of
  // the other.
  TempFolder bad, odd;
  bad.Write("art/manifest.json",
            R"({"sprites": {"good": {"w": 10, "h": 20}, "word": {"w": "wide", "h": 5}, "list": [1, 2],
                "neg": {"w": -3, "h": 7}, "huge": {"w": 1e300, "h": 1e9}, "half": {"w": 0.5, "h": 0}}})");
  bad.Write("sounds/sounds.json",
            R"({"ok": {"seconds": 2}, "word": {"seconds": "long"}, "neg": {"seconds": -1}, "bare": 3,
                "huge": {"seconds": 1e300}, "null": {"seconds": null}})");
  odd.Write("art/manifest.json", R"({"sprites": [1, 2]})");
  odd.Write("sounds/sounds.json", R"(["a", "b"])");
  engine.resources.roots = {bad.path.string(), odd.path.string()};
  engine.resources.LoadManifests();

  // This local type hides the engine's Sprite inside the test, which is why the loaded sprite
  // below is held with auto.
  struct Sprite {
    const char* name;
    float w, h;
    const char* logged;  // nullptr: nothing to say
  };
  // Width and height are judged apart, and 100 stands in for whichever is missing or refused.
  // "word" keeps its height of 5 beside a placeholder width, and "half" keeps its width of 0.5
  // while a height of 0 is out of range.
  const Sprite sprites[] = {
      {"good", 10, 20, nullptr},
      {"word", 100, 5, "sprite \"word\": w is not a number"},
      {"list", 100, 100, "sprite \"list\": not an object"},
      {"neg", 100, 7, "sprite \"neg\": w is out of range"},
      {"huge", 100, 100, "sprite \"huge\": w is out of range"},
      {"half", 0.5f, 100, "sprite \"half\": h is out of range"},
  };
  for (const Sprite& s : sprites) {
    EXPECT_TRUE(engine.resources.KnowsSprite(s.name)) << s.name << " is listed, so it is known";
    auto* sp = engine.resources.LoadSprite(s.name);
    EXPECT_EQ(sp->width, s.w) << s.name;
    EXPECT_EQ(sp->height, s.h) << s.name;
    if (s.logged) {
      EXPECT_TRUE(Logged(s.logged)) << s.logged;
    }
  }
  struct Clip {
    const char* name;
    float seconds;
    const char* logged;
  };
  // A clip without a usable length gets 0.5 seconds. "null" is reported as not a number, so a key
  // that is present but null is not treated as a key left out.
  const Clip clips[] = {
      {"ok", 2, nullptr},
      {"word", 0.5f, "sound \"word\": seconds is not a number"},
      {"neg", 0.5f, "sound \"neg\": seconds is out of range"},
      {"bare", 0.5f, "sound \"bare\": not an object"},
      {"huge", 0.5f, "sound \"huge\": seconds is out of range"},
      {"null", 0.5f, "sound \"null\": seconds is not a number"},
  };
  for (const Clip& c : clips) {
    EXPECT_EQ(engine.resources.LoadClip(c.name)->length, c.seconds) << c.name;
    if (c.logged) {
      EXPECT_TRUE(Logged(c.logged)) << c.logged;
    }
  }
  EXPECT_TRUE(Logged("manifest.json: sprites is not an object"));
  EXPECT_TRUE(Logged("sounds.json: not an object"));
}

// The manifests are read as they are parsed, not as a whole document: what a
// parsed document would hold must come out all the same.
TEST_F(ManifestTest, OnlyTheSpritesTableIsReadAndADamagedFileAddsNothing) {
  // The map holds the sprites that must be known afterwards, with their sizes. A name that is
  // tried but not in the map must be unknown.
  struct Case {
    const char* text;
    std::map<std::string, std::pair<float, float>> known;  // sprite: w, h
    const char* logged;
  };
  // The second and third texts break off or go on after the end, and even the complete entry "a"
  // before the damage must not be kept. In the fourth, "sprites" lies deeper than the top level
  // and is ignored. With "sprites" given twice the later table replaces the earlier one, so "a" is
  // gone. In the last two, a "w" inside a nested object must not be taken for the sprite's own:
  // "a" gets 8, not 5.
  const Case cases[] = {
      {R"({"sprites": {"a": {"w": 10, "h": 20}, "b": {"w": 30}}})", {{"a", {10, 20}}, {"b", {30, 100}}}, nullptr},
      {R"({"sprites": {"a": {"w": 10, "h": 20}, "b": {"w": )", {}, "cannot read"},
      {R"({"sprites": {"a": {"w": 10}}} {})", {}, "cannot read"},
      {R"({"other": {"sprites": {"a": {"w": 10}}}, "list": [{"sprites": {"b": {}}}]})", {}, nullptr},
      {R"({"sprites": {"a": {"w": 10}}, "sprites": {"b": {"h": 5}}})", {{"b", {100, 5}}}, nullptr},
      {R"({"sprites": {"a": {"w": {"w": 5}, "x": {"h": 1}, "h": [7]}}})", {{"a", {100, 100}}},
       "sprite \"a\": w is not a number"},
      {R"({"sprites": {"a": {"size": {"w": 5, "h": 6}, "w": 8}, "b": 3}})", {{"a", {8, 100}}, {"b", {100, 100}}},
       "sprite \"b\": not an object"},
  };
  for (const Case& c : cases) {
    TempFolder root;
    root.Write("art/manifest.json", c.text);
    // A fresh Resources for each case keeps sprites of an earlier text from being known in the
    // next. The log is shared, so it is cleared for the same reason.
    Resources r;
    r.roots = {root.path.string()};
    engine.log.Clear();
    r.LoadManifests();
    // "x" and "size" are keys nested inside an entry, tried here to show that they do not turn
    // into sprites themselves.
    for (const char* name : {"a", "b", "x", "size"}) {
      auto it = c.known.find(name);
      EXPECT_EQ(r.KnowsSprite(name), it != c.known.end()) << c.text << ": " << name;
      if (it == c.known.end()) continue;
      EXPECT_EQ(r.LoadSprite(name)->width, it->second.first) << c.text << ": " << name;
      EXPECT_EQ(r.LoadSprite(name)->height, it->second.second) << c.text << ": " << name;
    }
    if (c.logged) {
      EXPECT_TRUE(Logged(c.logged)) << c.text;
    }
  }
}

// Of a name listed twice, the later entry counts: later in its file, or in a later
// root; a sprite asked for before its size was known takes the size when it comes.
TEST_F(ManifestTest, TheLaterOfTwoEntriesForANameCounts) {
  TempFolder first, second;
  // Names are out of order and "b" is there twice, with another name between the two, so neither
  // sorted input nor neighbouring duplicates can be relied on.
  first.Write("art/manifest.json", R"({"sprites": {"b": {"w": 1}, "a": {"w": 2}, "d": {"w": 4}, "b": {"w": 3}}})");
  second.Write("art/manifest.json", R"({"sprites": {"c": {"w": 6}, "a": {"w": 5}}})");
  Resources r;
  r.roots = {first.path.string(), second.path.string()};
  // Asked for before any manifest is read, and listed in none. The pointer is kept to show that
  // the size given later reaches this same sprite, not a new one.
  Sprite* early = r.LoadSprite("late");
  r.LoadManifests();
  // "a" is 2 in the first root and 5 in the second, so the later root counts; "b" is 1 and then 3
  // within one file. "c" and "d" are each in one root only and must both survive the merge.
  const std::pair<const char*, float> widths[] = {{"a", 5}, {"b", 3}, {"c", 6}, {"d", 4}};
  for (auto [name, w] : widths) EXPECT_EQ(r.LoadSprite(name)->width, w) << name;
  EXPECT_FALSE(r.KnowsSprite("e"));
  r.AddSpriteInfo("late", 7, 8);
  EXPECT_EQ(early->width, 7);
  EXPECT_EQ(early->height, 8);
  // "b" has been loaded by now with width 3, and a size added by hand still replaces it.
  r.AddSpriteInfo("b", 9, 9);
  EXPECT_EQ(r.LoadSprite("b")->width, 9);
  EXPECT_TRUE(r.KnowsSprite("late") && r.KnowsSprite("d"));
}

}  // namespace
}  // namespace vel
