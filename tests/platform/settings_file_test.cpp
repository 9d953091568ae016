// The settings file: what it overrides, what it refuses (and how the refusal
// reads), and the program's answer to it (exit 2 before anything runs).
#include <fstream>
#include <sstream>

#include "content/settings.h"
#include "platform/settings/settings_file.h"
#include "tests/harness/harness.h"
#include "tests/harness/program.h"

namespace vel {
namespace {

using testing::TempFolder;
using testing::RunHeadless;

// Parses settings from text, from files and through the program's --settings option, and checks
// both the values taken and the wording of each refusal. ApplySettingsText returns an empty string
// on success and a message otherwise; LoadSettingsFile adds the checks on the file itself and
// answers in the same way. content::TableWith then shows the overrides in the table the game
// reads. The last tests run the program, where a bad file ends in exit code 2 and a script that
// finds the wrong facilities in exit code 1.
TEST(SettingsFile, EveryKeyOverridesItsSetting) {
  RunSettings s;
  // The delimiter json is needed: device_os contains a closing bracket followed by a quote, which
  // would end a plain raw string in the middle of the text.
  const char* file = R"json({
    "package_id": "com.example.look", "product_name": "Look Book", "developer_id": "42",
    "privacy_policy_url": "https://example.com/privacy", "store_details_url": "https://store.example/app?id=",
    "store_developer_url": "https://store.example/dev?id=", "more_games_url": "https://example.com/more",
    "rate_us_url": "https://example.com/rate", "remote_settings_url": "http://127.0.0.1:8080/settings.json",
    "ping_host": "example.com", "offline": false, "device_model": "Pixel 3a",
    "device_os": "Android OS 8.1.0 / API-27 (OPM1.171019.011)", "ads": {"network_b": {"fill": 0.5, "outcome": "closed"}, "seed": 7},
    "max_interstitials_per_10_min": 0,
    "gif_promo_url": "https://example.com/gif", "self_promo_url": "https://example.com/self",
    "native_ads_url": "https://example.com/native", "more_apps_url": "https://example.com/apps",
    "analytics_url": "https://example.com/a", "pictures_dir": "/tmp/pics",
    "gallery_permission": "ask", "clock_offset_s": -43200.5, "download_timeout_s": 2.5
  })json";
  ASSERT_EQ(ApplySettingsText(file, s), "");
  EXPECT_EQ(s.package_id, "com.example.look");
  EXPECT_EQ(s.remote_settings_url, "http://127.0.0.1:8080/settings.json");
  EXPECT_EQ(s.ping_host, "example.com");
  // offline is an optional, and an unset one does not equal false, so this also checks that the
  // key was taken at all.
  EXPECT_EQ(s.offline, false);
  EXPECT_EQ(s.device_os, "Android OS 8.1.0 / API-27 (OPM1.171019.011)");
  EXPECT_EQ(s.ads["network_b"]["outcome"], "closed") << "the ads' object is kept as written";
  EXPECT_EQ(s.max_interstitials_per_10_min, 0);
  EXPECT_EQ(s.analytics_url, "https://example.com/a");
  EXPECT_EQ(s.pictures_dir, "/tmp/pics");
  EXPECT_EQ(s.gallery_permission, GalleryPolicy::Ask);
  // Halves are exact in binary, so plain equality holds for this value and the next.
  EXPECT_EQ(s.clock_offset_s, -43200.5);
  EXPECT_EQ(s.download_timeout_s, 2.5);

  // The table's own entries follow the overrides, derived links included.
  content::AppSettings t = content::TableWith(s);
  // Built from two overrides: store_details_url, which ends in "id=", followed by package_id.
  EXPECT_EQ(t.links.Details(false), "https://store.example/app?id=com.example.look");
  EXPECT_EQ(t.rateUs, "https://example.com/rate");
  EXPECT_EQ(t.moreGames, "https://example.com/more");
  EXPECT_EQ(t.productName, "Look Book");
}

TEST(SettingsFile, AnEmptyObjectKeepsTheDefaults) {
  RunSettings s;
  ASSERT_EQ(ApplySettingsText("{}", s), "");
  EXPECT_EQ(s.ping_host, "8.8.8.8");
  EXPECT_FALSE(s.offline.has_value()) << "absent: detected";
  EXPECT_FALSE(s.remote_settings_url.has_value());
  EXPECT_EQ(s.gallery_permission, GalleryPolicy::Grant);
  content::AppSettings t = content::TableWith(s);
  EXPECT_EQ(t.rateUs, "https://play.google.com/store/apps/details?id=com.velmira.dressup");
  EXPECT_EQ(t.links.developerId, "6718203945512807734");
}

TEST(SettingsFile, BadContentIsRefusedNamingTheKeyOrLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {R"({"pinghost": "1.1.1.1"})", "unknown key \"pinghost\""},
      {R"({"offline": "yes"})", "\"offline\" takes true or false, not \"yes\""},
      {R"({"offline": null})", "\"offline\" takes true or false, not null"},
      {R"({"ads": [1]})", "\"ads\" takes an object, not [1]"},
      {R"({"ads": {"network_d": {}}})", "ads.network_d: unknown key"},
      {R"({"ads": {"network_a": {"fill": 1.5}}})", "ads.network_a.fill: wants a number from 0 to 1"},
      {R"({"ads": {"network_c": {"outcome": "maybe"}}})", "ads.network_c.outcome: wants \"watched\""},
      {R"({"ads": {"network_a": {"length": 5}}})", "ads.network_a.length: unknown key"},
      {R"({"max_interstitials_per_10_min": -1})", "\"max_interstitials_per_10_min\" takes a whole number"},
      {R"({"max_interstitials_per_10_min": 2.5})", "\"max_interstitials_per_10_min\" takes a whole number"},
      {R"({"gallery_permission": "Grant"})", "\"gallery_permission\" takes \"grant\", \"deny\" or \"ask\", not \"Grant\""},
      {R"({"clock_offset_s": "12"})", "\"clock_offset_s\" takes a number of seconds"},
      {"{\n\"clock_offset_s\": 1e400}", "line 2: not JSON (number overflow parsing '1e400')"},
      {R"({"clock_offset_s": 2e10})", "\"clock_offset_s\" takes a number of seconds"},
      {R"({"download_timeout_s": 0})", "\"download_timeout_s\" takes a number of seconds from 0.1 to 600"},
      {R"({"download_timeout_s": "5"})", "\"download_timeout_s\" takes a number of seconds from 0.1 to 600"},
      {R"({"remote_settings_url": "file:///etc/passwd"})", "\"remote_settings_url\" takes an http:// or https:// address"},
      {R"({"analytics_url": "https://a b"})", "\"analytics_url\" takes an http:// or https:// address"},
      {R"({"pictures_dir": "Pictures"})", "\"pictures_dir\" takes an absolute folder, not \"Pictures\""},
      {R"({"package_id": "a&b=c"})", "\"package_id\" takes letters, digits"},
      {R"({"ping_host": "-oProxy"})", "\"ping_host\" takes a host name or address"},
      {R"({"device_model": "a\nb"})", "\"device_model\" takes a line of text, not \"a\\nb\""},
      {R"({"device_os": 8})", "\"device_os\" takes a line of text, not 8"},
      {"{\n  \"offline\": true,\n  \"ping_host\": 8.8.8.8\n}", "line 3: not JSON ("},
      {"{\n\"a\": 1,\n", "line 3: not JSON ("},
      {"", "line 1: not JSON ("},
      {"[1, 2]", "holds array, not an object of settings"},
      {"{\"x\": \"\xff\"}\n", "line 1: not JSON ("},
  };
  for (const Case& c : cases) {
    RunSettings s;
    // Neither the default nor a value in the cases, so a write or a reset by a refused text would
    // show.
    s.ping_host = "kept";
    std::string got = ApplySettingsText(c.text, s);
    EXPECT_NE(got.find(c.message), std::string::npos) << c.text << "\n got: " << got;
    EXPECT_EQ(s.ping_host, "kept") << c.text << ": a refused file changes nothing";
  }
}

TEST(SettingsFile, OnlyARegularFileWithinTheCapIsRead) {
  TempFolder dir;
  RunSettings s;
  EXPECT_EQ(LoadSettingsFile(dir.path.string(), s), "is not a regular file");
  // This device never reaches an end of file, so its kind must be found out before anything is
  // read to the end.
  EXPECT_EQ(LoadSettingsFile("/dev/zero", s), "is not a regular file");
  EXPECT_NE(LoadSettingsFile((dir.path / "none.json").string(), s).find("cannot be read"), std::string::npos);
  // Valid JSON, one byte too long: refused for its size, not parsed.
  std::string big = "{}" + std::string(kSettingsFileCap - 1, ' ');
  // The two braces and cap - 1 spaces make cap + 1 bytes.
  ASSERT_EQ(big.size(), kSettingsFileCap + 1);
  EXPECT_EQ(LoadSettingsFile(dir.Write("big.json", big).string(), s), "is over 1 MiB");
  // Dropping the last space leaves the same JSON at exactly the cap, so the size alone decides
  // between the two results.
  EXPECT_EQ(LoadSettingsFile(dir.Write("fits.json", big.substr(0, kSettingsFileCap)).string(), s), "")
      << "a file of exactly the cap is read";
}

using RunSettingsTest = testing::EngineTest;

TEST_F(RunSettingsTest, TheGameReadsTheRunsSettings) {
  auto s = std::make_shared<RunSettings>();
  s->privacy_policy_url = "https://example.com/p";
  // content::Settings() takes no argument, so the run's settings have to reach it through the
  // engine.
  engine.Provide(s);
  EXPECT_EQ(content::Settings().privacyPolicy, "https://example.com/p");
  // A setting that the run leaves alone keeps its default beside the overridden one.
  EXPECT_EQ(content::Settings().links.packageId, "com.velmira.dressup");
}

// ---- the program --------------------------------------------------------------------

TEST(SettingsOption, BadFilesAreUsageErrors) {
  TempFolder dir;
  struct Case {
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      {dir.Write("a.json", R"({"offline": true, "tracking": 1})").string(), ": unknown key \"tracking\""},
      {dir.Write("b.json", R"({"ping_host": 5})").string(), ": \"ping_host\" takes a host name or address, not 5"},
      {dir.Write("c.json", "{\n\"offline\": true\n\"ads\": {}\n}").string(), ": line 3: not JSON"},
      {dir.path.string(), ": is not a regular file"},
      {"", "--settings needs a file, not \"\""},
  };
  for (const Case& c : cases) {
    // One frame is enough: a file accepted by mistake then ends as a wrong exit code and not as a
    // run that goes on.
    testing::ProgramExit r = RunHeadless({"--settings", c.file, "--frames", "1"});
    EXPECT_EQ(r.code, 2) << c.file << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.file << "\n got: " << r.err;
    EXPECT_NE(r.err.find("usage: velmira"), std::string::npos) << c.file;
  }
}

// Scripts see the facilities the settings set up.
TEST(SettingsOption, ScriptsSeeTheFacilitiesTheSettingsSetUp) {
  TempFolder dir;
  std::string script = dir.Write("n.script", "network none\n").string();
  std::string off = dir.Write("off.json", R"({"offline": true})").string();
  std::string on = dir.Write("on.json", R"({"offline": false})").string();
  EXPECT_EQ(RunHeadless({"--settings", off, "--script", script}).code, 0);
  // The same script fails once offline is false, which shows that the setting decides the outcome
  // and not the machine's own network.
  testing::ProgramExit r = RunHeadless({"--settings", on, "--script", script});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("line 1: network none: the platform reports a network"), std::string::npos) << r.err;
  EXPECT_EQ(RunHeadless({"--settings", on, "--script", dir.Write("p.script", "network present\n").string()}).code, 0);
  // The default host is the settings' ping_host; loopback answers however the system lets it be pinged.
  std::string local = dir.Write("local.json", R"({"ping_host": "127.0.0.1"})").string();
  // The expected log line names the host, so a ping sent to the built-in default would not satisfy
  // it.
  r = RunHeadless({"--settings", local, "--script",
                   dir.Write("ping.script", "ping default ok\nexpect log \"Ping: 127.0.0.1 answered in\"\n").string()});
  EXPECT_EQ(r.code, 0) << r.err;
}

TEST(SettingsOption, HelpListsIt) {
  EXPECT_NE(RunHeadless({"--help"}).out.find("--settings FILE"), std::string::npos);
}

TEST(SettingsOption, TheDocsListEveryKey) {
  // If the document cannot be opened, docs stays empty and the check fails for every key.
  std::ifstream in(std::string(VELMIRA_SCRIPTS_DIR) + "/../../docs/architecture.md");
  std::stringstream docs;
  docs << in.rdbuf();
  // The backticks are part of the search, so a key that only occurs inside a longer name does not
  // count as listed.
  for (std::string_view key : SettingsKeys())
    EXPECT_NE(docs.str().find("`" + std::string(key) + "`"), std::string::npos) << key;
}

}  // namespace
}  // namespace vel
