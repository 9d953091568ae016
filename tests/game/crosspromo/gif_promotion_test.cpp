// The rotating promotion frame against a loopback server: the cache it keeps, the
// order and pace of its downloads, what the display shows, and how it ends when the
// server misbehaves.
#ifdef VELMIRA_HAVE_DESKTOP
#include "game/crosspromo/gif_promotion.h"

#include <fstream>

#include "platform/net/reachability.h"
#include "tests/game/crosspromo/promo_fixture.h"

namespace vel::game::testing {
namespace {

// Runs GifCrossPromotionHandler_Vek in a scene named "Promo" that holds a loader, a display or
// both, against the fixture's PromoServer. The two components meet in one shared
// GifPromotionState, which Start resets while the files in the data folder stay. The scene is
// built anew at each load from the fixture's flags, so a test sets these and the server's
// descriptor before it calls Start or RunPass. RunPass takes a new "List size " log line as the
// end of a loading pass. GifDisplayTest leaves the loader out and fills the shared state by hand.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class GifPromotionTest : public PromotionFixture {
 protected:
  GifPromotionTest() {
    // The lambda runs at Load, not here, so it sees flags that a derived constructor or a test
    // sets later. Only the pointers of parts built by the latest load may be used.
    AddScene("Promo", [this](Scene& s) {
      if (withLoader) {
        loader = s.CreateObject("Loader")->AddComponent<GifCrossPromotionHandler_Vek>();
        // This switch tells the two components of the same class apart: it is set here and left at
        // its default on the display.
        loader->SplashLoadCrossPromotion = true;
        loader->storeDetails = kStore;
        if (limits) loader->descriptorLimits = loader->pictureLimits = *limits;
      }
      if (withDisplay) {
        GameObject* host = s.CreateObject("Display");
        display = host->AddComponent<GifCrossPromotionHandler_Vek>();
        display->storeDetails = kStore;
        display->PromoImage = s.CreateObject("PromoImage", host);
        s.CreateObject("Picture", display->PromoImage)->AddComponent<RawImage>();
        display->PlayBtn = s.CreateObject("PlayBtn", display->PromoImage)->AddComponent<Button>();
        // Hidden from the start, so a shown PromoImage proves that the behaviour itself turned it
        // on.
        display->PromoImage->SetActive(false);
      }
    });
  }
  // A start of the game: the run's shared state is new, the data folder is kept.
  void Start() {
    // Must come before Load, or the new scene would find the lists and links of the previous
    // start.
    engine.Service<GifPromotionState>() = {};
    Load("Promo");
  }
  bool RunPass() {
    // The log keeps the lines of earlier starts, so the pass has ended only when the count grows
    // past this value. On the time-out the result is false.
    int before = LogCount("List size ");
    Start();
    return RunUntil([&] { return LogCount("List size ") > before; });
  }
  // The same state that Start resets through engine.Service: tests clear it one way and read it
  // the other.
  GifPromotionState& shared() { return GifCrossPromotionHandler_Vek::Shared(); }

  static constexpr const char* kStore = "https://play.google.com/store/apps/details?id=";
  bool withLoader = true, withDisplay = false;
  // Left empty, the loader keeps its own default limits; when set, one value goes to both the
  // descriptor and the picture requests.
  std::optional<web::Limits> limits;
  GifCrossPromotionHandler_Vek *loader = nullptr, *display = nullptr;
};

TEST_F(GifPromotionTest, FirstLoadCachesTheDescriptorAndEachPictureOneAtATimeInOrder) {
  // "self" becomes an entry with the running app's id. It counts in AppsCount (4) but gets no
  // picture and no number, so StaticAds_1.jpg belongs to "bo".
  std::string text = Descriptor(1, {"ann", "self", "bo", "cy"}, server);
  server.SetDescriptor(text);
  ASSERT_TRUE(RunPass());
  EXPECT_EQ(Read(data / "Nimbrel_GifData.json"), text);
  EXPECT_EQ(server.asked(), (std::vector<std::string>{"ann", "bo", "cy"}));
  // The server holds each picture request for 15 ms, so overlapping downloads would raise this to
  // 2.
  EXPECT_EQ(server.mostAtOnce(), 1);
  EXPECT_EQ(Files(), (std::vector<std::string>{"Nimbrel_GifData.json", "StaticAds_0.jpg", "StaticAds_1.jpg",
                                               "StaticAds_2.jpg"}));
  EXPECT_EQ(Read(data / "StaticAds_1.jpg").substr(0, 2), "\xFF\xD8");  // re-encoded as JPEG
  ASSERT_TRUE(loader->_currentDesc);
  EXPECT_EQ(loader->_currentDesc->AppsCount, 4);
  ASSERT_EQ(shared().imagesList.size(), 3u);
  EXPECT_EQ(shared().imagesList[1].bundleId, "com.bo");
  EXPECT_EQ(shared().imagesList[1].name, "App bo");
  ASSERT_TRUE(shared().videoLinks);
  EXPECT_EQ(shared().videoLinks->size(), 3u);
  EXPECT_FALSE(shared().isLooding);
}

TEST_F(GifPromotionTest, TheSameVersionKeepsTheFileButFetchesEveryPictureAgain) {
  std::string first = Descriptor(3, {"ann", "bo"}, server);
  server.SetDescriptor(first);
  ASSERT_TRUE(RunPass());
  // The added newline changes the bytes but not the version, so a rewritten file would differ from
  // `first`.
  server.SetDescriptor(first + "\n");
  ASSERT_TRUE(RunPass());
  EXPECT_EQ(Read(data / "Nimbrel_GifData.json"), first);
  // The server lives through both starts and its record is never cleared, so the names of both
  // passes stand here in order.
  EXPECT_EQ(server.asked(), (std::vector<std::string>{"ann", "bo", "ann", "bo"}));
  EXPECT_TRUE(Logged("At UpdateNativeAds"));
}

TEST_F(GifPromotionTest, ANewerVersionReplacesTheFileAndFetchesItsPictures) {
  server.SetDescriptor(Descriptor(1, {"ann", "bo"}, server));
  ASSERT_TRUE(RunPass());
  std::string newer = Descriptor(2, {"cy"}, server);
  server.SetDescriptor(newer);
  ASSERT_TRUE(RunPass());
  EXPECT_EQ(Read(data / "Nimbrel_GifData.json"), newer);
  EXPECT_EQ(server.asked().back(), "cy");
  // One entry, not three: the two apps of the older descriptor are not carried over.
  EXPECT_EQ(shared().imagesList.size(), 1u);
}

TEST_F(GifPromotionTest, AFailedPictureStillMakesItsAppAvailable) {
  server.SetDescriptor(Descriptor(1, {"ann", "missing1", "bo"}, server));
  ASSERT_TRUE(RunPass());
  EXPECT_TRUE(Logged("NativeAds: picture 1: HTTP 404"));
  EXPECT_FALSE(Has("StaticAds_1.jpg"));
  ASSERT_TRUE(shared().videoLinks);
  // Three links although picture 1 answered 404: an app counts as available once its download has
  // ended, with or without a file.
  EXPECT_EQ(shared().videoLinks->size(), 3u);
}

TEST_F(GifPromotionTest, WithTheServerGoneOrNoNetworkTheNextStartShowsTheCachedApps) {
  for (bool offline : {false, true}) {
    SCOPED_TRACE(offline ? "no network" : "server gone");
    server.SetDescriptor(Descriptor(1, {"ann", "bo"}, server));
    // The first start has no display, so what the second one shows can only come from the cached
    // files.
    withDisplay = false;
    ASSERT_TRUE(RunPass());
    server.SetDescriptor("");  // 503 from now on
    if (offline) engine.Provide<net::Reachability>(std::make_shared<net::FixedReachability>(net::Network::None));
    withDisplay = true;
    Start();
    ASSERT_TRUE(RunUntil([&] { return Shown("PromoImage"); }));
    auto* raw = Find("PromoImage/Picture")->GetComponent<RawImage>();
    ASSERT_TRUE(raw->texture);
    // Either of the two apps may be picked, so only the start of the path is fixed.
    EXPECT_EQ(raw->texture->path.rfind("crosspromo/StaticAds_", 0), 0u);
    // 24 is the default width of the fixture's Jpeg, which shows that the cached picture was
    // really decoded.
    EXPECT_EQ(raw->texture->width, 24);
    Frames(5);  // the play button is bound 0.05 s after the picture
    // The tap of the previous round would otherwise still be in the list and break the count of
    // one.
    engine.device->openedUrls.clear();
    Tap("PlayBtn");
    ASSERT_EQ(engine.device->openedUrls.size(), 1u);
    EXPECT_EQ(engine.device->openedUrls[0], std::string(kStore) + display->id);
    EXPECT_TRUE(display->id == "com.ann" || display->id == "com.bo") << display->id;
    // Gives the network back, so that a further round could fill its cache again.
    engine.Provide<net::Reachability>(std::make_shared<net::FixedReachability>(net::Network::Present));
  }
}

TEST_F(GifPromotionTest, WithoutALinkNothingIsFetchedAndTheFrameStaysHidden) {
  AssignAdIds_Vek::Instance().gifAdsDropboxLink.clear();
  withDisplay = true;
  Start();
  // That nothing happens can only be checked after giving a load the time to begin.
  Wait(2);
  EXPECT_TRUE(server.asked().empty());
  EXPECT_FALSE(Shown("PromoImage"));
  EXPECT_FALSE(shared().isLooding);
}

TEST_F(GifPromotionTest, NamesFromTheDescriptorNeverReachAPath) {
  // The title and the id both carry this text of 10006 characters, and the id also ends in a zero
  // byte and a slash. File names come from the app's index alone, so the picture is still
  // StaticAds_0.jpg.
  std::string evil = "../../" + std::string(10000, 'a');
  server.SetDescriptor(R"({"Version": 1, "AppsList-Android": [{"AppTitle": ")" + evil + R"(", "Id": ")" + evil +
                       R"(\u0000/x", "IconUrl": ")" + server.Url("/pic/ann.jpg") + R"("}]})");
  withDisplay = true;
  ASSERT_TRUE(RunPass());
  ASSERT_TRUE(RunUntil([&] { return Shown("PromoImage"); }));
  EXPECT_EQ(Files(), (std::vector<std::string>{"Nimbrel_GifData.json", "StaticAds_0.jpg"}));
  std::vector<std::string> beside;
  // The fixture created only "data" in root, so another entry here would be something written
  // beside the data folder.
  for (auto& e : fs::directory_iterator(root)) beside.push_back(e.path().filename().string());
  EXPECT_EQ(beside, std::vector<std::string>{"data"});
  // Its store page is far past what a browser address may be: not opened.
  Frames(5);
  engine.device->openedUrls.clear();
  Tap("PlayBtn");
  EXPECT_TRUE(engine.device->openedUrls.empty());
  EXPECT_TRUE(Logged("Links: refused to open"));
}

TEST_F(GifPromotionTest, OnlyHttpsStorePagesAreOpened) {
  server.SetDescriptor(Descriptor(1, {"ann"}, server));
  withDisplay = true;
  ASSERT_TRUE(RunPass());
  ASSERT_TRUE(RunUntil([&] { return Shown("PromoImage"); }));
  // The same store address with another scheme: the scheme alone causes the refusal. getBtnAction
  // is called directly, so the address is built from the storeDetails set just before.
  display->storeDetails = "http://play.google.com/store/apps/details?id=";
  display->getBtnAction("com.ann");
  display->storeDetails = "javascript:alert(1)//";
  display->getBtnAction("com.ann");
  EXPECT_TRUE(engine.device->openedUrls.empty());
  EXPECT_EQ(LogCount("only https addresses are opened"), 2);
}

// Hostile servers: the load ends within its timeout plus a second while frames go on.
TEST_F(GifPromotionTest, HostileAnswersEndInTimeWhileFramesGoOn) {
  vel::testing::SilentPeer silent;
  vel::testing::TricklePeer trickle;
  web::Limits shortLimits;
  // Both limits are 2 s, and the scene lambda hands them to the loader at the next Start.
  shortLimits.connectTimeoutMs = 2000;
  shortLimits.totalTimeoutMs = 2000;
  limits = shortLimits;
  struct Case {
    std::string name, descriptorUrl, pictureUrl;
  } cases[] = {
      {"silent descriptor", silent.peer.Url("/apps.json"), ""},
      {"trickling descriptor", trickle.peer.Url("/apps.json"), ""},
      {"endless descriptor", server.Url("/endless"), ""},
      {"redirect loop", server.Url("/loop"), ""},
      {"50 MB picture", server.Url("/apps.json"), server.Url("/big.jpg")},
      {"decompression bomb", server.Url("/apps.json"), server.Url("/bomb.jpg")},
      {"silent picture", server.Url("/apps.json"), silent.peer.Url("/p.jpg")},
      {"picture past the promotion's pixel cap", server.Url("/apps.json"), server.Url("/wide.png")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AssignAdIds_Vek::Instance().gifAdsDropboxLink = c.descriptorUrl;
    server.SetDescriptor(R"({"Version": 1, "AppsList-Android": [{"Id": "com.x", "IconUrl": ")" + c.pictureUrl +
                         R"("}]})");
    // Without this a descriptor cached by an earlier case would be found, and the case would not
    // begin as a first load.
    fs::remove(data / "Nimbrel_GifData.json");
    auto begun = std::chrono::steady_clock::now();
    Start();
    // Cases without a picture address fail at the descriptor, so the end of loading is enough for
    // them. The others must also reach videoLinks, which is set even when the picture fails. The 8
    // s limit lies well above the bound checked below, so a slow load fails on its time.
    double worst = vel::testing::RunFramesUntil(
        engine, [&] { return !shared().isLooding && (c.pictureUrl.empty() || shared().videoLinks); }, 8);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    EXPECT_FALSE(shared().isLooding);
    // 3.2 s in all: the 2 s timeout, the one second granted on top, and 0.2 s of slack.
    EXPECT_LT(took, 2.0 + 1.0 + 0.2);
    EXPECT_LT(worst, 0.05);
    EXPECT_FALSE(Has("StaticAds_0.jpg"));
  }
}

// The display alone, over the loader's results: picks and what it shows.
class GifDisplayTest : public GifPromotionTest {
 protected:
  // These assignments run after the base constructor has registered the scene, yet they count,
  // since the scene is built at Load. Without a loader nothing replaces the state that Picks fills
  // in.
  GifDisplayTest() {
    withLoader = false;
    withDisplay = true;
  }
  // The picks of `count` display steps.
  std::vector<int> Picks(size_t apps, size_t entries, int count) {
    // `apps` sets how many links are available and `entries` how many apps have details. The two
    // may differ on purpose, and the state must be filled before Load starts the display.
    engine.Service<GifPromotionState>() = {};
    for (size_t i = 0; i < entries; ++i) shared().imagesList.push_back({"com.app" + std::to_string(i), "", {}});
    // videoLinks is optional and has to be engaged first; the links are then added to it by index.
    shared().videoLinks.emplace();
    for (size_t i = 0; i < apps; ++i) shared().videoLinks->push_back({i, ""});
    engine.fixedStep = 0.25;
    Load("Promo");
    std::vector<int> picks;
    int seen = LogCount("Current Apps ");
    // Allows 200 frames for each wanted step, so 30 steps give up after 6000 frames. A display
    // that stops stepping yields a short list, which the callers' checks catch.
    for (int frame = 0; frame < count * 200 && static_cast<int>(picks.size()) < count; ++frame) {
      Frames(1);
      // A new "Current Apps " line marks a step, and the pick is read from the shared state in
      // that same frame.
      if (int now = LogCount("Current Apps "); now > seen) {
        seen = now;
        picks.push_back(shared().randomNumberofApps);
        // The id is noted only while the frame is visible, so `shown` can be shorter than the
        // picks.
        if (Shown("PromoImage")) shown.push_back(display->id);
      }
    }
    return picks;
  }
  std::vector<std::string> shown;
};

TEST_F(GifDisplayTest, NeverShowsTheSameAppTwiceInARowWhileTwoOrMoreAreAvailable) {
  for (size_t apps : {2u, 3u, 5u}) {
    std::vector<int> picks = Picks(apps, apps, 30);
    ASSERT_EQ(picks.size(), 30u);
    std::set<int> distinct(picks.begin(), picks.end());
    EXPECT_EQ(distinct.size(), apps);
    // Starts at 1, as the first pick has none before it. With two apps the rule leaves no choice:
    // the picks must alternate, as in 0, 1, 0, 1.
    for (size_t k = 1; k < picks.size(); ++k) EXPECT_NE(picks[k], picks[k - 1]) << apps << " apps, step " << k;
    EXPECT_LT(*distinct.rbegin(), static_cast<int>(apps));
  }
}

TEST_F(GifDisplayTest, OneAvailableAppIsShownAgainAtEachStep) {
  std::vector<int> picks = Picks(1, 1, 4);
  // With a single app the rule against repeats cannot hold, so index 0 comes at each step instead
  // of the display stopping.
  EXPECT_EQ(picks, (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(shown, (std::vector<std::string>(4, "com.app0")));
}

TEST_F(GifDisplayTest, NeverIndexesPastTheEntries) {
  // Three available apps, but only one entry: only the app with an entry is shown.
  std::vector<int> picks = Picks(3, 1, 20);
  ASSERT_EQ(picks.size(), 20u);
  // The picks may name any of the three links; what is checked is that no id other than that of
  // the one entry was ever shown.
  for (const std::string& id : shown) EXPECT_EQ(id, "com.app0");
}

}  // namespace
}  // namespace vel::game::testing
#endif
