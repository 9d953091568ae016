// Remote settings: typed reads with defaults, the document fetched from a loopback
// server, kept in the data folder's cache, and what happens to bad documents,
// bad keys and damaged cache files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/remote/cached_remote_settings.h"
#include "platform/remote/fixed_remote_settings.h"
#include "platform/web/curl_web.h"
#include "platform/web/fake_web.h"
#include "tests/platform/loopback.h"

namespace vel {
namespace {

namespace fs = std::filesystem;
using remote::CachedRemoteSettings;
using testing::LogCount;
using testing::LoopbackServer;
using testing::RunFramesUntil;

// Checks how remote settings choose between the caller's default, the cached document and a
// freshly fetched one, and that a bad document never displaces a good one. Most tests fetch from a
// loopback server through the real web client, and a fetch ends only while the engine's frames are
// being run. The fixture therefore starts a fetch, runs frames until it is over and reports the
// slowest frame, which is held under this budget in seconds. Tests of typed reads and nesting
// depth need no network, and a fake web shows what was sent and answers after the asker is gone.
constexpr double kFrameBudget = 0.050;

struct TempDir {
  fs::path path;
  TempDir() {
    std::string t = (fs::path(::testing::TempDir()) / "velmira-remote-XXXXXX").string();
    // mkdtemp writes the final name into t itself, so the path is taken from t afterwards. On
    // failure the path stays empty, which the fixture's SetUp turns into a failed test.
    path = ::mkdtemp(t.data()) ? fs::path(t) : fs::path();
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// A file that cannot be opened reads as empty, so comparing the result with a non-empty document
// also proves that the file exists.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Nested(2, true, true) gives {"":{"":1}}, while Nested(2, false, false) gives only [[ and is not
// valid JSON. The unclosed form tests that depth is refused without first reaching the end of a
// sound document.
std::string Nested(int levels, bool objects, bool closed) {
  std::string s;
  for (int i = 0; i < levels; ++i) s += objects ? "{\"\":" : "[";
  if (!closed) return s;
  s += "1";
  for (int i = 0; i < levels; ++i) s += objects ? "}" : "]";
  return s;
}

// The document the server hands out: every reader's key, one key of the wrong
// type, and a long list so that parsing it is real work (done off the frame loop).
std::string GoodDocument() {
  std::string list;
  // The 30,000 numbers and their commas come to about 169 kB, which is long to parse but still
  // under the size cap.
  for (int i = 0; i < 30000; ++i) list += (i ? "," : "") + std::to_string(i);
  return R"({"ads_interval": 45, "banner": true, "volume": 0.5, "title": "Spring", "interval": "thirty",
             "catalog": [)" + list + "]}";
}

void Routes(httplib::Server& s) {
  // The handler owns its body, because it answers requests long after Routes has returned.
  auto serve = [&s](const char* path, std::string body) {
    s.Get(path, [body = std::move(body)](const httplib::Request&, httplib::Response& r) {
      r.set_content(body, "application/json");
    });
  };
  serve("/settings", GoodDocument());
  serve("/not-json", "{\"ads_interval\": 12,");
  serve("/array", "[1, 2, 3]");
  serve("/deep-arrays", Nested(100000, false, false));
  // Each level takes five bytes, four to open and one to close, and the 1 in the middle makes
  // 250,001. Depth is thus the only reason to refuse this one.
  serve("/deep-objects", Nested(50000, true, true));  // 250 kB: within the size cap
  serve("/too-large", "{\"pad\": \"" + std::string(10 << 20, 'x') + "\"}");
}

class RemoteSettingsTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order, so the engine goes while the server and the folder
  // still exist.
  TempDir dir;
  std::unique_ptr<LoopbackServer> server = std::make_unique<LoopbackServer>(Routes);
  Engine engine;
  std::shared_ptr<web::CurlWeb> web = std::make_shared<web::CurlWeb>();

  void SetUp() override {
    ASSERT_FALSE(dir.path.empty());
    web::ProvideWeb(engine, web);
  }
  fs::path cacheFile() const { return dir.path / "cache" / "remote_settings.json"; }
  // A refused connection fails at once; the whole request may take long, as the
  // loopback server compresses the long document on a loaded machine (seconds
  // under the sanitizers with the whole suite running).
  static web::Limits Short() {
    web::Limits l;
    l.connectTimeoutMs = 2000;
    l.totalTimeoutMs = 20000;
    return l;
  }
  // Also makes the new object the engine's settings service, in place of one provided before.
  std::shared_ptr<CachedRemoteSettings> Make(const std::string& url) {
    auto s = std::make_shared<CachedRemoteSettings>(dir.path.string(), url, web, remote::DocumentLimits{}, Short());
    remote::ProvideRemoteSettings(engine, s);
    return s;
  }
  // Fetches and runs frames until the fetch is over; answers the slowest frame.
  double FetchAndWait(CachedRemoteSettings& s) {
    s.Fetch();
    // Fetching must be true at once, or the wait below would end before it began and the checks
    // after it would look at the old state.
    EXPECT_TRUE(s.fetching());
    return RunFramesUntil(engine, [&] { return !s.fetching(); }, 10);
  }
};

TEST_F(RemoteSettingsTest, AFetchedDocumentAnswersTypedReadsKeepsItsBadKeyApartAndIsCached) {
  // The query carries a made-up key so that the end of the test can check that the log never shows
  // it.
  auto s = Make(server->Url("/settings?key=secret"));
  EXPECT_EQ(s->source(), CachedRemoteSettings::Source::Defaults);
  EXPECT_EQ(s->GetInt("ads_interval", 30), 30) << "before the answer, the default";
  int told = 0;
  s->AddListener([&] { ++told; });
  double worst = FetchAndWait(*s);
  EXPECT_LT(worst, kFrameBudget) << "parsing and the cache write stay off the frame loop";
  EXPECT_EQ(s->source(), CachedRemoteSettings::Source::Fetched);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(s->generation(), 1u);
  EXPECT_EQ(s->GetInt("ads_interval", 30), 45);
  EXPECT_TRUE(s->GetBool("banner", false));
  EXPECT_FLOAT_EQ(s->GetFloat("volume", 1), 0.5f);
  EXPECT_FLOAT_EQ(s->GetFloat("ads_interval", 0), 45.f) << "a whole number reads as a float";
  EXPECT_EQ(s->GetString("title", "Winter"), "Spring");
  EXPECT_EQ(s->GetInt("missing", 7), 7);
  // The wrong type harms this key alone: the rest of the same document has been answering above.
  EXPECT_EQ(s->GetInt("interval", 60), 60) << "the wrong type answers its default";
  EXPECT_EQ(LogCount(engine, "Remote settings: \"interval\" is \"thirty\", not an int"), 1);
  EXPECT_EQ(&engine.Service<remote::RemoteSettings>(), s.get());
  // The cache holds the server's bytes as they came, not a rewritten form of the parsed values.
  EXPECT_EQ(Read(cacheFile()), GoodDocument());
  EXPECT_EQ(std::distance(fs::directory_iterator(cacheFile().parent_path()), fs::directory_iterator()), 1)
      << "no temporary file left beside the cache";
  EXPECT_EQ(LogCount(engine, "secret"), 0);
}

TEST_F(RemoteSettingsTest, TheCachedDocumentAnswersAfterARestartWithTheServerGone) {
  std::string url = server->Url("/settings");
  {
    auto first = Make(url);
    FetchAndWait(*first);
    ASSERT_EQ(first->source(), CachedRemoteSettings::Source::Fetched);
    // The engine holds a reference too. Dropping it lets the first settings object go at the end
    // of this scope, as it would when a run ends.
    engine.Provide<remote::RemoteSettings>(nullptr);
  }
  server.reset();
  // The next run: another engine, nothing listening at the address any more.
  Engine next;
  auto web2 = std::make_shared<web::CurlWeb>();
  web::ProvideWeb(next, web2);
  auto s = std::make_shared<CachedRemoteSettings>(dir.path.string(), url, web2, remote::DocumentLimits{}, Short());
  remote::ProvideRemoteSettings(next, s);
  // The cache is read during construction, so its values are there without a fetch or a frame.
  EXPECT_EQ(s->source(), CachedRemoteSettings::Source::Cache);
  EXPECT_EQ(s->GetInt("ads_interval", 30), 45) << "answered before the first frame";
  s->Fetch();
  double worst = RunFramesUntil(next, [&] { return !s->fetching(); }, 10);
  EXPECT_LT(worst, kFrameBudget);
  EXPECT_EQ(s->GetInt("ads_interval", 30), 45);
  EXPECT_EQ(s->GetString("title", ""), "Spring");
  // The cached document accounts for the 1, and a failed fetch does not add to it.
  EXPECT_EQ(s->generation(), 1u) << "nothing fresh arrived";
  EXPECT_EQ(LogCount(next, "Remote settings: no fresh document from " + url +
                               " (connection refused); the last good document answers"),
            1);
  EXPECT_EQ(Read(cacheFile()), GoodDocument()) << "a failed fetch leaves the cache alone";
}

TEST_F(RemoteSettingsTest, ABadDocumentIsIgnoredByNameAndTheLastGoodOneKept) {
  auto s = Make(server->Url("/settings"));
  FetchAndWait(*s);
  ASSERT_EQ(s->GetInt("ads_interval", 0), 45);
  // The first four rows arrive and are refused when examined, so their line says "is ignored". The
  // too large one is stopped as a failed fetch and gets the same wording as a refused connection.
  struct Case {
    const char* path;
    std::string logged;
  } cases[] = {
      {"/not-json", "is ignored (not JSON)"},
      {"/array", "is ignored (a JSON array, not an object)"},
      {"/deep-arrays", "is ignored (nested deeper than 32)"},
      {"/deep-objects", "is ignored (nested deeper than 32)"},
      {"/too-large", "(too large); the last good document answers"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string url = server->Url(c.path);
    // The same object goes on to the next address, so the values from the first good fetch must
    // outlast all the failures in turn.
    s->SetUrl(url);
    EXPECT_LT(FetchAndWait(*s), kFrameBudget);
    EXPECT_EQ(s->GetInt("ads_interval", 0), 45);
    EXPECT_EQ(s->generation(), 1u);
    EXPECT_EQ(LogCount(engine, url + " " + c.logged), 1);
    EXPECT_EQ(Read(cacheFile()), GoodDocument());
  }
}

TEST_F(RemoteSettingsTest, ADamagedCacheFileIsSetAsideAndTheDefaultsAnswer) {
  // The too deep row is 200,001 bytes, less than the 250,001 of the deep document above that
  // passes the size cap, so depth is what refuses it. The too large row is shallow and has over
  // 307,200 bytes, so there it is the size.
  std::pair<const char*, std::string> damage[] = {
      {"not JSON", "{\"ads_interval\": 4"},
      {"empty", ""},
      {"not an object", "\"ads\""},
      {"too deep", Nested(100000, false, true)},
      {"too large", "{\"pad\": \"" + std::string(300 << 10, 'x') + "\"}"},
  };
  for (auto& [name, text] : damage) {
    SCOPED_TRACE(name);
    TempDir fresh;
    fs::path cache = fresh.path / "cache" / "remote_settings.json";
    fs::create_directories(cache.parent_path());
    std::ofstream(cache, std::ios::binary) << text;
    // Cleared for each row, so the counts of one below are about this file alone.
    engine.log.Clear();
    // With no address and no call to Fetch, construction alone has to find the damage and move the
    // file.
    CachedRemoteSettings s(fresh.path.string(), "", web);
    EXPECT_EQ(s.source(), CachedRemoteSettings::Source::Defaults);
    EXPECT_EQ(s.GetInt("ads_interval", 30), 30);
    EXPECT_FALSE(fs::exists(cache));
    std::vector<fs::path> aside;
    for (auto& e : fs::directory_iterator(cache.parent_path())) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    // Searching only at position 0 makes this a test for how the name starts; what follows the
    // dash is left open.
    EXPECT_EQ(aside[0].filename().string().rfind("remote_settings.json.damaged-", 0), 0u) << aside[0];
    EXPECT_EQ(Read(aside[0]), text) << "set aside whole, never deleted";
    EXPECT_EQ(LogCount(engine, "is damaged"), 1);
    EXPECT_EQ(LogCount(engine, "moved aside to " + aside[0].string() + "; the defaults answer"), 1);
  }
}

TEST(RemoteSettingsReads, AKeyOfTheWrongTypeAnswersItsDefaultAloneAndIsLoggedOncePerDocument) {
  Engine engine;
  remote::FixedRemoteSettings s;
  // The first nine keys cannot be read as the type asked for below, and the last three can. 1e12
  // is past int's 2,147,483,647, and 1e300 is past float's limit of about 3.4e38.
  ASSERT_TRUE(s.Set(R"({"count": "thirty", "ratio": "0.5", "flag": 1, "name": 5, "big": 1e12, "frac": 2.5,
                        "huge": 1e300, "list": [1], "nothing": null, "ok": 3, "on": false, "label": "x"})"));
  EXPECT_EQ(s.GetInt("count", -1), -1);
  EXPECT_FLOAT_EQ(s.GetFloat("ratio", -1), -1);
  EXPECT_TRUE(s.GetBool("flag", true));
  EXPECT_EQ(s.GetString("name", "d"), "d");
  EXPECT_EQ(s.GetInt("big", -1), -1) << "past int's range";
  EXPECT_EQ(s.GetInt("frac", -1), -1) << "not whole";
  EXPECT_FLOAT_EQ(s.GetFloat("huge", -1), -1) << "past float's range";
  EXPECT_EQ(s.GetInt("list", -1), -1);
  EXPECT_EQ(s.GetString("nothing", "d"), "d");
  EXPECT_EQ(s.GetInt("ok", -1), 3) << "the good keys are kept";
  EXPECT_FALSE(s.GetBool("on", true));
  EXPECT_EQ(s.GetString("label", ""), "x");
  // A second bad read of the same key, which must not be logged again: ten bad reads in all, but
  // nine lines.
  s.GetInt("count", -1);
  EXPECT_EQ(LogCount(engine, "Remote settings: \"count\" is \"thirty\", not an int; the default answers"), 1);
  EXPECT_EQ(LogCount(engine, "\"list\" is an array, not an int"), 1);
  EXPECT_EQ(LogCount(engine, "Remote settings: "), 9) << "one line for each bad key";
  std::string why;
  EXPECT_FALSE(s.Set("[]", &why));
  EXPECT_EQ(why, "a JSON array, not an object");
  EXPECT_EQ(s.GetInt("ok", -1), 3) << "a refused document changes nothing";
}

TEST(RemoteSettingsReads, DepthIsCountedFromTheTopObject) {
  // The outer object is level one, so deep(32) is that object around 31 arrays and just fits,
  // while deep(33) is one too many.
  auto deep = [](int levels) { return "{\"k\":" + Nested(levels - 1, false, true) + "}"; };
  std::string why;
  EXPECT_NE(remote::ParseDocument(deep(32), why), nullptr) << why;
  EXPECT_EQ(remote::ParseDocument(deep(33), why), nullptr);
  EXPECT_EQ(why, "nested deeper than 32");
  // This text is also cut off, yet the reason given is depth, so the limit applies before the
  // missing end is noticed.
  EXPECT_EQ(remote::ParseDocument(Nested(60000, true, false), why), nullptr);
  EXPECT_EQ(why, "nested deeper than 32");
}

TEST(RemoteSettingsFetch, NoAddressAsksNothingAndASettingsObjectGoneNeverHearsItsAnswer) {
  Engine engine;
  TempDir dir;
  auto fake = std::make_shared<web::FakeWeb>();
  web::ProvideWeb(engine, fake);
  CachedRemoteSettings none(dir.path.string(), "", fake);
  // An empty address makes Fetch do nothing, and reads go on answering their defaults.
  none.Fetch();
  EXPECT_TRUE(fake->sent().empty());
  EXPECT_EQ(none.GetInt("ads_interval", 30), 30);

  auto s = std::make_shared<CachedRemoteSettings>(dir.path.string(), "https://config.example/app.json", fake);
  s->Fetch();
  ASSERT_EQ(fake->sent().size(), 1u);
  EXPECT_EQ(fake->sent()[0].request.limits.maxBytes, remote::DocumentLimits{}.maxBytes) << "the cap travels";
  s.reset();  // the request is cancelled; its callback must not reach the freed object
  // The answer comes after the settings object is gone, and the step gives any waiting callback
  // its chance to run. No cache file may appear, as that would mean the answer was still handled.
  fake->AnswerText(fake->sent()[0].id, "{\"ads_interval\": 45}");
  engine.Step();
  EXPECT_EQ(fake->pending(), 0u);
  EXPECT_FALSE(fs::exists(dir.path / "cache" / "remote_settings.json"));
}

}  // namespace
}  // namespace vel
