// Every download the game makes, against every way a server can misbehave: each
// ends within its timeout plus a second with its reason logged, the copy kept
// from before stays whole, memory does not follow the body's size, and the frame
// loop, run in real time meanwhile, never takes a frame over 50 ms.
//
// The timeouts come through the settings file's download_timeout_s, as in the
// program: 2 s here; VELMIRA_HOSTILE_TIMEOUT_S=N runs with N seconds, and
// VELMIRA_HOSTILE_TIMEOUT_S=game with each download's own timeouts (the long form).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <fstream>
#include <tuple>

#include "platform/analytics/recorder.h"
#include "platform/remote/cached_remote_settings.h"
#include "platform/settings/settings.h"
#include "tests/harness/program.h"
#include "tests/platform/hostile_server.h"
#ifdef VELMIRA_HAVE_DESKTOP
#include "tests/game/crosspromo/promo_fixture.h"
#endif

namespace vel::game::testing {
namespace {

using vel::testing::Hostile;
using vel::testing::HostileServer;

// The program itself takes the settings' timeout to the downloads it wires: a silent
// server holds neither the remote settings (30 s of its own) nor the analytics post
// (5 s batch window, then 15 s of its own) past it.
TEST(HostileDownloadsProgram, TheSettingsTimeoutHoldsTheProgramsOwnDownloads) {
  HostileServer hostile;
  vel::testing::TempFolder folder;
  const std::string silent = hostile.Url(Hostile::Silent);
  folder.Write("settings.json", R"({"remote_settings_url": ")" + silent + R"(?doc=settings", "analytics_url": ")" +
                                    silent + R"(?doc=logs", "download_timeout_s": 1})");
  folder.Write("hostile.script", "await log \"Remote settings: no fresh document from " + silent +
                                     " (timed out)\" 5\nawait log \"Analytics: posting to " + silent +
                                     " failed (timed out)\" 10\n");
  vel::testing::ProgramExit r = vel::testing::RunHeadless(
      {"--settings", (folder.path / "settings.json").string(), "--script", (folder.path / "hostile.script").string()});
  EXPECT_EQ(r.code, 0) << r.err;
}

#ifdef VELMIRA_HAVE_DESKTOP

enum class Download {
  RemoteSettings,    // the remote settings document
  AnalyticsPost,     // a batch of events posted to the collector
  ListDescriptor,    // a promotion list's descriptor (the loading screen's window)
  ListPicture,       // a picture of that list
  LoaderDescriptor,  // the splash loader's descriptor of the rotating frame
  LoaderPicture,     // a picture of that loader
};

const char* NameOf(Download d) {
  switch (d) {
    case Download::RemoteSettings: return "RemoteSettings";
    case Download::AnalyticsPost: return "AnalyticsPost";
    case Download::ListDescriptor: return "ListDescriptor";
    case Download::ListPicture: return "ListPicture";
    case Download::LoaderDescriptor: return "LoaderDescriptor";
    case Download::LoaderPicture: return "LoaderPicture";
  }
  return "?";
}

// What a misbehaving server's request ends with.
std::string ReasonOf(Hostile h) {
  switch (h) {
    case Hostile::Silent:
    case Hostile::Trickle: return web::Describe(web::Failure::Timeout);
    case Hostile::RedirectLoop: return web::Describe(web::Failure::TooManyRedirects);
    case Hostile::Endless:
    case Hostile::Huge:
    case Hostile::Bomb: return web::Describe(web::Failure::TooLarge);
    case Hostile::EndlessHead: return web::Describe(web::Failure::TooLarge);
  }
  return "";
}

// The settings' download timeout of this run; empty: each download's own.
std::optional<double> TimeoutSetting() {
  const char* v = std::getenv("VELMIRA_HOSTILE_TIMEOUT_S");
  if (!v || !*v) return 2.0;
  if (std::string(v) == "game") return std::nullopt;
  return std::atof(v);
}

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// Every file under `dir` with its bytes: what "nothing half-written" compares.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = Read(e.path());
  return files;
}

// Resident memory in MiB: now, and the peak since the last reset.
double StatusMiB(const char* field) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + std::strlen(field)) / 1024.0;
  return 0;
}
// False where the kernel does not let a process reset its own peak.
bool ResetPeak() {
  std::ofstream reset("/proc/self/clear_refs");
  reset << "5";
  reset.flush();
  return reset.good();
}

class HostileDownloads : public PromotionFixture,
                         public ::testing::WithParamInterface<std::tuple<Download, Hostile>> {
 protected:
  HostileDownloads() {
    run.download_timeout_s = TimeoutSetting();
    engine.Provide(std::make_shared<RunSettings>(run));  // before anything makes its limits
    AssignAdIds_Vek::Instance().TestingInEditor = true;
    AddScene("List", [this](Scene& s) {
      GameObject* host = s.CreateObject("Self");
      list = host->AddComponent<SelfCrossPromotionHandler>();
      list->storeDetails = kStore;
      list->PromoImage = s.CreateObject("SelfWindow", host);
      list->picture = s.CreateObject("SelfPicture", list->PromoImage)->AddComponent<Image>();
      list->PlayBtn = s.CreateObject("SelfPlay", list->PromoImage)->AddComponent<Button>();
      list->OkBtn = s.CreateObject("SelfOk", list->PromoImage)->AddComponent<Button>();
    });
    AddScene("Loader", [this](Scene& s) {
      loader = s.CreateObject("Loader")->AddComponent<GifCrossPromotionHandler_Vek>();
      loader->SplashLoadCrossPromotion = true;
      loader->storeDetails = kStore;
    });
  }

  static constexpr const char* kStore = "https://play.google.com/store/apps/details?id=";

  // One app whose picture comes from `icon`.
  std::string OneApp(int version, const std::string& icon) const {
    return R"({"Version": )" + std::to_string(version) + R"(, "AppsList-Android": [{"AppTitle": "Ann", "IconUrl": ")" +
           icon + R"(", "Id": "com.ann"}]})";
  }

  RunSettings run;
  HostileServer hostile;
  SelfCrossPromotionHandler* list = nullptr;
  GifCrossPromotionHandler_Vek* loader = nullptr;
};

TEST_P(HostileDownloads, EndsInTimeWithItsReasonKeepingTheLastGoodCopyWhileFramesGoOn) {
  const auto [download, behaviour] = GetParam();
  // A picture's address comes inside a descriptor, which the lists log whole.
  const bool ownAddress = download != Download::ListPicture && download != Download::LoaderPicture;
  const std::string url = hostile.Url(behaviour, ownAddress ? "?token=secret" : "");
  const std::string reason = ReasonOf(behaviour);
  web::Limits limits;                 // what the download asked for
  std::function<bool()> ended;        // the download has given up
  std::vector<std::string> ownLines;  // what the download's owner says of it
  std::function<void()> stillGood;    // the state from before is all there

  // The copy from before, and the download started the way the game starts it.
  std::shared_ptr<remote::CachedRemoteSettings> remote;
  std::shared_ptr<analytics::Recorder> recorder;
  const std::string loggable = web::LoggableUrl(url);
  const std::string goodPicture = Jpeg(200, 40, 90);
  std::map<std::string, std::string> before;
  const bool peakReset = ResetPeak();
  const double rssBefore = StatusMiB("VmRSS:");
  auto begun = std::chrono::steady_clock::now();
  switch (download) {
    case Download::RemoteSettings: {
      Write(data / "cache" / "remote_settings.json", R"({"showAds": true, "coins": 7})");
      before = Snapshot(data);
      limits = web::WithTimeout({}, run.download_timeout_s);  // as the program makes it
      remote = std::make_shared<remote::CachedRemoteSettings>(data.string(), url, web, remote::DocumentLimits{}, limits);
      remote::ProvideRemoteSettings(engine, remote);
      begun = std::chrono::steady_clock::now();
      remote->Fetch();
      ended = [&] { return !remote->fetching(); };
      ownLines = {"Remote settings: no fresh document from " + loggable + " (" + reason +
                  "); the last good document answers"};
      stillGood = [&] {
        EXPECT_EQ(remote->GetInt("coins", 0), 7);
        EXPECT_EQ(remote->source(), remote::CachedRemoteSettings::Source::Cache);
      };
      break;
    }
    case Download::AnalyticsPost: {
      recorder = analytics::InstallAnalytics(engine, data, url, web, [] { return 1.7e9; });
      for (int i = 0; i < 3; ++i) recorder->Send(analytics::Service::Design, "Look" + std::to_string(i));
      before = Snapshot(data);
      limits = recorder->exporter()->config().limits;
      begun = std::chrono::steady_clock::now();
      recorder->exporter()->SendSoon();
      ended = [&] { return recorder->exporter()->failedPosts() > 0; };
      ownLines = {"Analytics: posting to " + loggable + " failed (" + reason + "); next try in 1000 ms"};
      stillGood = [&] {
        EXPECT_EQ(recorder->exporter()->queued(), 3u) << "every event waits for the next try";
        EXPECT_EQ(recorder->exporter()->delivered(), 0u);
      };
      break;
    }
    case Download::ListDescriptor:
    case Download::ListPicture: {
      const bool picture = download == Download::ListPicture;
      // A cached list of one app and its picture; the fresh list is newer and
      // names the same app, so its picture is fetched again.
      Write(data / SelfCrossPromoUtils.cacheFile, OneApp(1, server.Url("/pic/ann.jpg")));
      Write(data / "SelfCrossPromo_0.png", goodPicture);
      server.SetDescriptor(OneApp(2, url));
      AssignAdIds_Vek::Instance().loadingScreenLink = picture ? server.Url("/apps.json") : url;
      before = Snapshot(data);
      begun = std::chrono::steady_clock::now();
      Load("List");
      Frames(1);
      limits = picture ? list->pictureLimits : list->descriptorLimits;
      ended = [&] { return LogCount("Web: GET " + loggable) > 0; };
      ownLines = {std::string("SelfCrossPromo: ") + reason};
      if (picture) ownLines.push_back("SelfCrossPromo: Failded to load image");
      stillGood = [&, picture] {
        EXPECT_EQ(Read(data / "SelfCrossPromo_0.png"), goodPicture) << "the picture from before is whole";
        if (picture) {
          EXPECT_EQ(Read(data / SelfCrossPromoUtils.cacheFile), OneApp(2, url)) << "the fresh list is kept";
          before[SelfCrossPromoUtils.cacheFile] = OneApp(2, url);
        }
      };
      break;
    }
    case Download::LoaderDescriptor:
    case Download::LoaderPicture: {
      const bool picture = download == Download::LoaderPicture;
      // The same version again fetches every picture again, over the cached ones.
      const std::string cached = OneApp(1, picture ? url : server.Url("/pic/ann.jpg"));
      Write(data / "Nimbrel_GifData.json", cached);
      Write(data / "StaticAds_0.jpg", goodPicture);
      server.SetDescriptor(cached);
      AssignAdIds_Vek::Instance().gifAdsDropboxLink = picture ? server.Url("/apps.json") : url;
      before = Snapshot(data);
      begun = std::chrono::steady_clock::now();
      Load("Loader");
      Frames(1);
      limits = picture ? loader->pictureLimits : loader->descriptorLimits;
      ended = [&] { return LogCount("Web: GET " + loggable) > 0 && !GifCrossPromotionHandler_Vek::Shared().isLooding; };
      ownLines = {picture ? "NativeAds: picture 0: " + reason : "NativeAds: " + reason};
      stillGood = [&] {
        const auto& shared = GifCrossPromotionHandler_Vek::Shared();
        ASSERT_TRUE(shared.videoLinks.has_value());
        EXPECT_EQ(shared.videoLinks->size(), 1u) << "the cached app stays available";
      };
      break;
    }
  }
  const double timeout = limits.totalTimeoutMs / 1000.0;
  const double worst = vel::testing::RunFramesUntil(engine, ended, timeout + 5);
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
  const double growth = StatusMiB("VmHWM:") - rssBefore;
  vel::testing::RunFramesUntil(engine, [] { return false; }, 0.2);  // an answer after the end would show here

  ASSERT_TRUE(ended()) << "still going after " << took << " s";
  EXPECT_LE(took, timeout + 1.0) << "within its timeout plus a second";
  EXPECT_LT(worst, 0.050) << "no frame over 50 ms meanwhile";
  const std::string webLine =
      std::string(download == Download::AnalyticsPost ? "Web: POST " : "Web: GET ") + loggable + ": " + reason;
  EXPECT_EQ(LogCount(webLine), 1) << webLine << "\n" << [&] {
    std::string said;
    for (const auto& l : engine.log.lines())
      if (l.find("Web: ") != std::string::npos) said.append(l) += "\n";
    return said;
  }();
  for (const std::string& line : ownLines) EXPECT_GE(LogCount(line), 1) << line;
  EXPECT_EQ(LogCount("secret"), 0) << "queries are never logged";
  stillGood();
  EXPECT_EQ(Snapshot(data), before) << "nothing half-written, nothing lost";
  if (peakReset) {
    EXPECT_LT(growth, 64.0) << "memory does not follow the body";
  }
  if (behaviour == Hostile::RedirectLoop) {
    EXPECT_EQ(hostile.requests(), limits.maxRedirects + 1);
  }
  EXPECT_EQ(web->pending(), 0u);
  std::printf("HOSTILE %s %s ended_s=%.2f timeout_s=%.1f low_speed_s=%d worst_frame_ms=%.1f peak_growth_mib=%.1f "
              "server_sent_mib=%.2f reason=\"%s\"\n",
              NameOf(download), vel::testing::NameOf(behaviour), took, timeout, limits.lowSpeedSeconds, worst * 1000,
              growth, static_cast<double>(hostile.sent()) / (1 << 20), reason.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    EveryDownload, HostileDownloads,
    ::testing::Combine(::testing::Values(Download::RemoteSettings, Download::AnalyticsPost, Download::ListDescriptor,
                                         Download::ListPicture, Download::LoaderDescriptor, Download::LoaderPicture),
                       ::testing::ValuesIn(vel::testing::kEveryHostile)),
    [](const auto& info) {
      return std::string(NameOf(std::get<0>(info.param))) + "_" + vel::testing::NameOf(std::get<1>(info.param));
    });

#endif

}  // namespace
}  // namespace vel::game::testing
