// The ads over the simulated networks: the start-up scenarios, the remote refresh,
// the internet check, the system level, the adapters' messages, the rewarded flows'
// toasts and texts, the lock overlays, the banner and the interstitial cap.
#include <memory>
#include <string>
#include <vector>

#include "game/ads/ad_hub.h"
#include "game/ads/ad_startup.h"
#include "game/ads/adapters.h"
#include "game/ads/rewarded.h"
#include "platform/device/device_facts.h"
#include "platform/net/ping.h"
#include "platform/net/reachability.h"
#include "platform/remote/fixed_remote_settings.h"
#include "platform/sim/ad_networks.h"
#include "tests/harness/harness.h"

namespace vel::testing {
namespace {

using namespace game;

// Hears the three result messages, in order.
class Heard : public Behaviour {
 public:
  // Grows in call order. Tests compare the whole list or its first or last entry, so a doubled or
  // missing message shows up, and one that reuses a listener clears it between steps.
  std::vector<std::string> got;
  void VideoWatches() { got.push_back("VideoWatches"); }
  void RewardedVideoFailed() { got.push_back("RewardedVideoFailed"); }
  void AdWatched() { got.push_back("AdWatched"); }
};

// A ping that never answers.
struct SilentPinger : net::Pinger {
  // Drops the callback, so a check using this pinger can end only by its own timeout.
  void Ping(const std::string&, net::PingDone, double) override {}
};

class AdsTest : public GameTest {
 protected:
  // The default device is API 29 and unlisted, the last column of the scenario table below, where
  // keys 1 to 5 start all three networks. Tests wanting another device or other networks replace
  // them before Started(), because the initialiser acts about a second in.
  AdsTest() {
    engine.registry.Register<Heard>("Heard")
        .Op<&Heard::VideoWatches>("VideoWatches")
        .Op<&Heard::RewardedVideoFailed>("RewardedVideoFailed")
        .Op<&Heard::AdWatched>("AdWatched");
    engine.Provide<net::Reachability>(reach);
    engine.Provide<net::Pinger>(pinger);
    Device("Pixel 3a", "Android OS 10 / API-29");
    Networks(Quick());
  }
  // A load takes 0.1 s and an ad 1 s, so a wait of 1.5 s after a request covers both. The outcome
  // applies to all three networks alike, so a test that cares which network answered must look at
  // the log or the call records.
  static adsim::AdsSettings Quick(adsim::Outcome outcome = adsim::Outcome::Watched) {
    adsim::AdsSettings s;
    for (adsim::NetworkSettings* n : {&s.a, &s.b, &s.c}) {
      n->load_s = 0.1;
      n->length_s = 1;
      n->outcome = outcome;
    }
    return s;
  }
  void Networks(const adsim::AdsSettings& s) { adsim::ProvideAdNetworks(engine, s); }
  // Looked up again at each use, so it follows whatever Networks() last provided.
  adsim::AdNetworks& Sim() { return engine.Service<adsim::AdNetworks>(); }
  // Provides a new facts object instead of editing the old one. Code that asks the engine for the
  // facts at each use sees the change, which the system level test relies on when it switches
  // devices under one APICheck.
  void Device(const std::string& model, const std::string& os) {
    auto f = std::make_shared<device::DeviceFacts>();
    f->model = model;
    f->operatingSystem = os;
    engine.Provide(f);
  }
  // The downcast is unchecked and holds only while the harness provides a FixedRemoteSettings.
  // Refused JSON ends this helper but not the calling test, since ASSERT returns only from the
  // function it stands in.
  void Remote(const std::string& json) {
    ASSERT_TRUE(static_cast<remote::FixedRemoteSettings&>(engine.Service<remote::RemoteSettings>()).Set(json));
  }
  // Scripts the pinger held at this moment. After the member is replaced, the answer has to be
  // given again.
  void PingAnswers(bool ok, double ms) {
    net::PingResult r;
    r.ok = ok;
    r.ms = ms;
    pinger->Answer("8.8.8.8", r);
  }
  // A listener object in the persistent scene, put in both listener slots.
  Heard& Listener() {
    // Each call makes a new object and points both slots at it, so an earlier listener stays in
    // the scene but is no longer the one the slots name.
    GameObject* g = engine.scenes.persistentScene()->CreateObject("Listener");
    Heard* h = g->AddComponent<Heard>();
    WatchRewardedVideoAd_Vek::callBackObject() = g;
    InterstitialBasedItemsUnlocking_Vek::callBackObjectForInter() = g;
    return *h;
  }
  // The networks started by the initialiser (after its 1 s) and their first loads in.
  void Started() { Wait(1.5); }
  // Counts over the whole log, so expected values add up within a test: a second identical toast
  // is 2, not 1.
  int Toasts(const std::string& text) { return LogCount("Toast: " + text + " (long)"); }

  // The engine shares this object, so setting its network field takes effect without providing it
  // again.
  std::shared_ptr<net::FixedReachability> reach = std::make_shared<net::FixedReachability>();
  // Replacing this pointer alone leaves the engine with the old pinger; the new one must also be
  // provided.
  std::shared_ptr<net::ScriptedPinger> pinger = std::make_shared<net::ScriptedPinger>(engine);
};

TEST_F(AdsTest, TheScenarioTableStartsTheNetworksItsExclusionTestAllows) {
  // Devices: API 27 with a listed model, API 27 unlisted, API 29 listed, API 29 unlisted.
  const std::pair<const char*, const char*> devices[] = {{"Redmi 6A Pro", "Android OS 8.1.0 / API-27 (OPM1)"},
                                                          {"Pixel 3a", "Android OS 8.1.0 / API-27 (OPM1)"},
                                                          {"Redmi 6A Pro", "Android OS 10 / API-29 (QQ1)"},
                                                          {"Pixel 3a", "Android OS 10 / API-29 (QQ1)"}};
  // Per "AdsKey", per device: the networks started, "*" when the device is left to cross-promotion.
  const std::vector<std::vector<std::string>> expected = {
      {"", "", "", ""},              // 0
      {"BC", "BCA", "BCA", "BCA"},   // 1: API 27 and listed
      {"BC", "BC", "BCA", "BCA"},    // 2: API 27
      {"*", "*", "BCA", "BCA"},      // 3: API 27, nothing at all
      {"BC", "BCA", "BC", "BCA"},    // 4: listed
      {"*", "BCA", "*", "BCA"},      // 5: listed, nothing at all
      {"*", "*", "A", "A"},          // 6: API 27; A only
      {"*", "*", "BC", "BC"},        // 7: API 27; B and C only
      {"", "", "", ""},              // 8
  };
  Frames(1);  // the exclusion test publishes itself when it starts
  auto* init = static_cast<AdsInitilizer*>(engine.FindBehaviour("AdsInitilizer"));
  ASSERT_NE(init, nullptr);
  for (int key = 0; key <= 8; ++key) {
    for (int d = 0; d < 4; ++d) {
      // New networks for each of the 36 combinations, so calls made for the previous device are
      // not counted for this one.
      Networks(Quick());
      Device(devices[d].first, devices[d].second);
      Remote("{\"AdsKey\": " + std::to_string(key) + "}");
      // Called directly, so the combinations don't each wait for the initialiser's second.
      init->ScenarioCheck();
      // Letters are added in the fixed order B, C, A. The string says which networks received
      // calls, not which was started first.
      std::string started;
      if (!Sim().b.calls.empty()) started += "B";
      if (!Sim().c.calls.empty()) started += "C";
      if (!Sim().a.calls.empty()) started += "A";
      // The flag has to be worked out afresh on each check: with key 3 the second device expects
      // "*" and the third "BCA" without it.
      if (AdsInitilizer::NoAdsOnlyCP()) started += "*";
      EXPECT_EQ(started, expected[static_cast<size_t>(key)][static_cast<size_t>(d)])
          << "AdsKey " << key << " on " << devices[d].first << ", " << devices[d].second;
    }
    // Keys 0 and 8 lie outside the scenarios and start nothing, so no log line is asked of them.
    // The check comes after the four devices, so a line from one of them is enough.
    if (key >= 1 && key <= 7) {
      EXPECT_TRUE(Logged("AdsScenario " + std::to_string(key) + " "));
    }
  }
}

TEST_F(AdsTest, TheSystemLevelIsTheNumberAfterTheFirstDashElse29) {
  // "API- 28" shows that a space after the dash is accepted. In "6.1.0-13-amd64" the first dash is
  // followed by "13-amd64", which does not count as a number, so the result is 29 and not 13. A
  // dash with nothing after it also gives 29.
  const std::pair<const char*, int> cases[] = {{"Android OS 8.1.0 / API-27 (OPM1.171019.011)", 27},
                                                {"Android OS 9 / API- 28 (PPR1)", 28},
                                                {"API-9", 9},
                                                {"Linux 6.1.0 / x86_64", 29},
                                                {"Linux 6.1.0-13-amd64 / x86_64", 29},
                                                {"API-", 29},
                                                {"", 29}};
  Frames(1);
  APICheck* check = APICheck::instance();
  ASSERT_NE(check, nullptr);
  for (auto& [os, level] : cases) {
    Device("Pixel", os);
    EXPECT_EQ(check->GetSDKLevel(), level) << os;
  }
  EXPECT_TRUE(Logged("Could not find SDK Level with error : no \"-\" in \"Linux 6.1.0 / x86_64\""));
}

TEST_F(AdsTest, TheRefreshWritesOnlyANewerCounterAndTheRunningHubKeepsItsValues) {
  AssignAdIds_Vek& hub = AssignAdIds_Vek::Instance();
  const std::string banner = hub.admobBanner;
  // The stored 5 makes the remote 6 newer. The later call offers 6 against a stored 6, which shows
  // that the comparison is strict.
  PlayerPrefs::SetInt("updateCounter", 5);
  Remote(R"({"updateCounter": 6, "admobBanner": "new-banner", "show_banner": 0, "banner_type": 2,
             "Show_Vek": 1, "LovinID": "new-key", "unityId": "777"})");
  // This wait and the next reach 2.5 s and 3.2 s, one on each side of the refresh at 3 s.
  Wait(2.5);
  EXPECT_FALSE(PlayerPrefs::HasKey("admobBanner")) << "not before 3 s";
  Wait(0.7);
  EXPECT_EQ(PlayerPrefs::GetInt("updateCounter"), 6);
  EXPECT_EQ(PlayerPrefs::GetString("admobBanner"), "new-banner");
  EXPECT_EQ(PlayerPrefs::GetInt("show_banner"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("banner_type"), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("Show_Vek"), 1);
  EXPECT_EQ(PlayerPrefs::GetString("LovinID"), "new-key");
  EXPECT_EQ(PlayerPrefs::GetString("unityId"), "777");
  EXPECT_EQ(PlayerPrefs::GetString("admobInterstial"), hub.admobInterstial) << "absent keys store the current field";
  // Unlike the banner fields below, the promotion switch must agree with the remote value in the
  // running hub.
  EXPECT_TRUE(hub.Vek_Promotion);
  EXPECT_EQ(hub.admobBanner, banner) << "the running hub keeps its start-up values";
  EXPECT_EQ(hub.showBanner, ShowBannerEnum::showBanner);
  EXPECT_EQ(hub.bannerType, BannerType::Simple_Banner);

  Remote(R"({"updateCounter": 6, "admobBanner": "newer-banner", "Show_Vek": 0})");
  // Called directly, so there is no 3 s delay. The remote text differs from what is stored, so a
  // write would be seen in both values checked next.
  hub.RemoteRefresh();
  EXPECT_EQ(PlayerPrefs::GetString("admobBanner"), "new-banner") << "an equal counter writes nothing";
  EXPECT_EQ(PlayerPrefs::GetInt("Show_Vek"), 1);
}

TEST_F(AdsTest, TheInternetCheckRunsOneAtATimeAndNeedsAQuickAnswer) {
  CheckInternetConnectivity_Vek* check = CheckInternetConnectivity_Vek::_instance();
  ASSERT_NE(check, nullptr);
  struct Case {
    bool answers, ok;
    double ms;
    bool connected;
  };
  // 119 ms and 120 ms sit on the two sides of the limit: an answer must take less than 120 ms. A
  // failed ping of 0 ms shows that speed alone is not enough, and the silent one ends as not
  // connected.
  const Case cases[] = {{true, true, 119, true}, {true, true, 120, false}, {true, false, 0, false}, {false, false, 0, false}};
  for (const Case& c : cases) {
    // A new pinger for each case, so the answer scripted for the last one cannot be used here.
    pinger = std::make_shared<net::ScriptedPinger>(engine);
    if (c.answers) engine.Provide<net::Pinger>(pinger);
    else engine.Provide<net::Pinger>(std::make_shared<SilentPinger>());
    if (c.answers) PingAnswers(c.ok, c.ms);
    int first = 0, second = 0;
    bool connected = false;
    // The callback holds references to this iteration's locals, so the check must finish before
    // the iteration ends; the wait below sees to that.
    check->CheckInternetConnection([&](bool on, const net::PingResult&) {
      ++first;
      connected = on;
    });
    // Asked before time moves on, while the first check still waits for its answer.
    check->CheckInternetConnection([&](bool, const net::PingResult&) { ++second; });
    EXPECT_TRUE(check->busy);
    Wait(c.answers ? 0.5 : 4);  // a silent ping runs out a second of frame time: 60 wake-ups 0.05 s apart
    EXPECT_EQ(first, 1) << c.ms;
    EXPECT_EQ(second, 0) << "the check asked while one ran is dropped";
    EXPECT_EQ(connected, c.connected) << "ok " << c.ok << ", " << c.ms << " ms";
    EXPECT_FALSE(check->busy);
  }
}

TEST_F(AdsTest, ANetworkAVideoWatchedToTheEndRewardsOnceThenReportsTheClose) {
  Started();
  Heard& heard = Listener();
  WatchRewardedVideoAd_Vek::instance()->CallRewardedAd();
  Wait(2);
  // A watched video also ends with "RewardedVideoFailed", because the close is reported by that
  // message. A listener must therefore give the reward on "VideoWatches" and not take it back when
  // the second message comes.
  EXPECT_EQ(heard.got, (std::vector<std::string>{"VideoWatches", "RewardedVideoFailed"}));
  EXPECT_TRUE(Logged("HandleRewardBasedVideoRewarded event received for 1 coins"));
  EXPECT_TRUE(Logged("HandleRewardBasedVideoClosed event received"));
}

TEST_F(AdsTest, NetworkBTellsASkippedRewardedVideoToNoOne) {
  // Set before Started(), so the networks the initialiser starts already have this outcome. All
  // three would skip, so the log line naming network B is what proves which one played.
  Networks(Quick(adsim::Outcome::Skipped));
  Remote(R"({"AdsKey": 1})");
  AssignAdIds_Vek::Instance().TestingInEditor = true;  // order T: network B first
  Started();
  Heard& heard = Listener();
  WatchRewardedVideoAd_Vek::instance()->CallRewardedAd();
  Wait(1.5);
  EXPECT_TRUE(Logged("Ads: Test ad — network B ended: skipped"));
  EXPECT_TRUE(heard.got.empty());
}

TEST_F(AdsTest, NetworkCEventTextsReachTheListenersAndReload) {
  Started();
  IntiizeLovin_Vek* c = IntiizeLovin_Vek::instance();
  ASSERT_TRUE(c && c->IsInitialized);
  struct Case {
    const char* ev;
    std::vector<std::string> heard;
    const char* load;  // the network call it must make, or "" for none
  };
  // Reporting and reloading are decided separately. "XLOADFAILEDX" still tells the listener of a
  // failure because it contains the text, but only the plain "LOADFAILED" loads again.
  // "DISPLAYEDINTER" does neither.
  const Case cases[] = {
      {"REWARDAPPROVEDINFO|10|coins", {"VideoWatches"}, "LoadRewardedInterstitial"},
      {"VIDEOSTOPPED", {"RewardedVideoFailed"}, ""},
      {"LOADFAILED", {"RewardedVideoFailed"}, "LoadRewardedInterstitial"},
      {"XLOADFAILEDX", {"RewardedVideoFailed"}, ""},
      {"HIDDENINTER", {"AdWatched"}, "PreloadInterstitial"},
      {"DISPLAYEDINTER", {}, ""},
  };
  for (const Case& k : cases) {
    // A new listener for each event, so its list holds what this event caused and nothing older.
    Heard& heard = Listener();
    // Cleared so that the last recorded call, if there is one, was made by this event.
    Sim().c.calls.clear();
    c->onAppLovinEventReceived(k.ev);
    EXPECT_EQ(heard.got, k.heard) << k.ev;
    EXPECT_EQ(Sim().c.calls.empty() ? std::string_view() : Sim().c.calls.back(), k.load) << k.ev;
  }
  InterstitialBasedItemsUnlocking_Vek::callBackObjectForInter().reset();
  Sim().c.calls.clear();
  c->onAppLovinEventReceived("HIDDENINTER");
  // Comparing the complete record shows that exactly one call was made.
  EXPECT_EQ(std::vector<std::string>(Sim().c.calls.begin(), Sim().c.calls.end()), std::vector<std::string>{"PreloadInterstitial"})
      << "no listener: still preloads";
}

// A long session asks the networks thousands of times: their records keep the newest.
TEST_F(AdsTest, TheNetworksKeepOnlyTheirNewestCallsOverALongSession) {
  Networks(Quick());
  // Network B gets 3001 calls with the banner load below and network C 3000. The size check needs
  // kKeptCalls to be no larger than that, or the records would never fill.
  for (int i = 0; i < 3000; ++i) {
    Sim().b.Load(i % 2 ? "video" : "rewardedVideo");
    Sim().c.PreloadInterstitial();
  }
  // A name not used in the loop. Finding it last shows that a full record drops old calls and does
  // not refuse new ones.
  Sim().b.Load("bannerPlacement");
  for (const auto* calls : {&Sim().b.calls, &Sim().c.calls}) EXPECT_EQ(calls->size(), adsim::kKeptCalls);
  EXPECT_EQ(Sim().b.calls.back(), "Load bannerPlacement");
  EXPECT_EQ(Sim().c.calls.back(), "PreloadInterstitial");
}

TEST_F(AdsTest, EveryFailureOfARewardedRequestHasItsOwnToast) {
  adsim::AdsSettings none = Quick();  // every network left out: nothing is ever ready
  none.a.fills = none.b.fills = none.c.fills = false;
  Networks(none);
  Started();
  WatchRewardedVideoAd_Vek* w = WatchRewardedVideoAd_Vek::instance();
  Heard& heard = Listener();

  // With no network the request fails within the call, before a ping is needed, so the toast is
  // checked without waiting.
  reach->network = net::Network::None;
  w->CallRewardedAd();
  EXPECT_EQ(Toasts("Sorry,No Internet Connection"), 1);
  EXPECT_EQ(heard.got.back(), "RewardedVideoFailed");
  reach->network = net::Network::Present;

  PingAnswers(false, 0);  // slow or failed ping, network A not ready
  w->CallRewardedAd();
  Wait(0.5);
  EXPECT_EQ(Toasts("Sorry, Internet Seems to be slow."), 1);

  PingAnswers(true, 20);  // connected, "showAds" false: network A only, no toast
  // Emptied so that the last message checked below comes from this request and not from the two
  // failures before it.
  heard.got.clear();
  w->CallRewardedAd();
  Wait(0.5);
  // (network C's own failed loads report to the listener too, as its texts say)
  EXPECT_EQ(heard.got.back(), "RewardedVideoFailed");
  EXPECT_EQ(Toasts("Sorry,No Video Available"), 0);

  Remote(R"({"showAds": true})");  // the full order finds nothing either
  w->CallRewardedAd();
  Wait(0.5);
  EXPECT_EQ(Toasts("Sorry,No Video Available"), 1);

  AssignAdIds_Vek::Instance().TestingInEditor = true;  // the test order, at once
  w->CallRewardedAd();
  // The test order fails without waiting for a ping. The count is 2 because the toast of the
  // previous request is still in the log.
  EXPECT_EQ(Toasts("Sorry,No Video Available"), 2);
}

TEST_F(AdsTest, LockOverlaysOpenTheirItemsAsTheirKindSays) {
  Load("Velmira");
  Wait(3);
  Find("NecklaceGrid")->SetActive(true);  // its tab opened
  Frames(1);
  GameObject* dress = Find("Dress_20");
  GameObject* necklace = Find("Necklace_9");
  auto* count = Find("VideoLockVelmiraDress")->GetComponent<DestroyableRewardedAdCaller_Vek>();
  auto* temp = Find("VideoLockVelmiraNecklace")->GetComponent<DestroyableRewardedAdCaller_Vek>();
  EXPECT_FALSE(dress->GetComponent<Button>()->enabled());
  EXPECT_FALSE(necklace->GetComponent<Button>()->enabled());

  // Called directly in place of a played ad. The overlay is gone after the next frame, so temp
  // must not be used beyond this point.
  temp->VideoWatches();  // a temporary unlock: open for this visit only
  Frames(1);
  EXPECT_TRUE(necklace->GetComponent<Button>()->enabled());
  EXPECT_EQ(Find("VideoLockVelmiraNecklace"), nullptr);
  // The other overlay is still there: a failed video shows a toast and leaves the lock in place.
  count->RewardedVideoFailed();
  EXPECT_EQ(Toasts("奖励视频广告失败"), 1);

  reach->network = net::Network::None;
  count->CallRewardedVideo();
  EXPECT_EQ(Toasts("否，网络可用"), 1);
  reach->network = net::Network::Present;

  // Loading the scene again makes new objects. Pointers found before it are not used afterwards;
  // the necklace is looked up again.
  Load("Velmira");
  Wait(3);
  Find("NecklaceGrid")->SetActive(true);
  Frames(1);
  EXPECT_FALSE(Find("Necklace_9")->GetComponent<Button>()->enabled()) << "locked again on return";
  EXPECT_TRUE(Shown("VideoLockVelmiraNecklace"));
}

TEST_F(AdsTest, AnInterstitialLockOpensItsItemWhenTheAdEnds) {
  Started();
  Load("Velmira-Beach");
  Wait(3);
  Find("EarringsGrid")->SetActive(true);
  Frames(1);
  GameObject* overlay = Find("AdLockBeachEarrings");
  ASSERT_NE(overlay, nullptr);
  // The locked item is the overlay's parent. It is fetched now because the overlay no longer
  // exists once the ad has ended.
  GameObject* item = overlay->parent();
  EXPECT_FALSE(item->GetComponent<Button>()->enabled());
  overlay->GetComponent<DestroyableInterstitialAdCaller_Vek>()->CallInterstiatialAdForReward();
  Wait(2);
  EXPECT_TRUE(Logged("Ads: Test ad — network A ended: watched"));
  EXPECT_TRUE(item->GetComponent<Button>()->enabled());
  EXPECT_EQ(Find("AdLockBeachEarrings"), nullptr);
}

TEST_F(AdsTest, WithBannersOffTheBannerIsDestroyedAndNeverMade) {
  Started();
  AssignAdIds_Vek& hub = AssignAdIds_Vek::Instance();
  IntitializeAdmobAds_Vek* a = IntitializeAdmobAds_Vek::_instance();
  hub.ShowBanner();
  Wait(0.3);
  ASSERT_TRUE(a->HasBanner());
  EXPECT_TRUE(Sim().stage.banner.visible);
  // Changed on the running hub while a banner is up. The next ShowBanner() has to remove it within
  // the call, and the one after that starts with no banner at all.
  hub.showBanner = ShowBannerEnum::hideBanner;
  hub.ShowBanner();
  EXPECT_FALSE(a->HasBanner()) << "shown with banners off: destroyed";
  EXPECT_FALSE(Sim().stage.banner.visible);
  hub.ShowBanner();
  Wait(1.5);
  EXPECT_FALSE(a->HasBanner()) << "and none made, not even by the banner wait";
}

TEST_F(AdsTest, InterstitialsNobodyAskedForStopAtTheCapButRewardedVideosDoNot) {
  Started();
  AdsCaller_Vek* caller = AssignAdIds_Vek::Instance().adCaller;
  // Four requests 1.5 s apart all fall within ten minutes. Three are shown and the fourth leaves
  // the one log line counted below.
  for (int i = 0; i < 4; ++i) {
    caller->CallingAdsThroughAssignIds(Adspref::GamePause, false);
    Wait(1.5);
  }
  EXPECT_EQ(Sim().stage.shown, 3);
  EXPECT_EQ(LogCount("Ads: interstitial skipped: 3 shown in the last 10 minutes"), 1);
  Heard& heard = Listener();
  WatchRewardedVideoAd_Vek::instance()->CallRewardedAd();
  Wait(1.5);
  EXPECT_EQ(heard.got.front(), "VideoWatches") << "a video the player asked for is never capped";
  // Moves the first three interstitials out of the ten minute window.
  Wait(600);
  caller->CallingAdsThroughAssignIds(Adspref::GamePause, false);
  Wait(1.5);
  // The count covers both kinds of ad: three interstitials, the rewarded video and this last
  // interstitial make 5.
  EXPECT_EQ(Sim().stage.shown, 5) << "ten minutes on, interstitials come again";
}

TEST_F(AdsTest, OnAnExcludedDeviceWithoutAdsEveryInterstitialOpensTheCrossPromotion) {
  // The device and the key must be in place before Started(), because the initialiser decides from
  // them. API 27 with key 6 is a "*" in the scenario table.
  Device("Pixel 3a", "Android OS 8.1.0 / API-27 (OPM1)");
  Remote(R"({"AdsKey": 6})");
  Started();
  ASSERT_TRUE(AdsInitilizer::NoAdsOnlyCP());
  EXPECT_FALSE(Shown("promo"));
  AssignAdIds_Vek::Instance().adCaller->CallingAdsThroughAssignIds(Adspref::GameEnd, false);
  Wait(0.2);
  EXPECT_TRUE(Shown("promo"));
  // The promotion takes the place of the ad; no network shows anything as well.
  EXPECT_EQ(Sim().stage.shown, 0);
}

TEST_F(AdsTest, APanelsDispatcherAsksOnceWhenShownUnlessItMustNot) {
  Started();
  Scene& s = *engine.scenes.persistentScene();
  auto panel = [&](const char* name, bool splash) {
    GameObject* g = s.CreateObject(name);
    // Hidden before the dispatcher is added, so isSplash is already set when the panel is first
    // shown.
    g->SetActive(false);
    g->AddComponent<AdsCaller_Vek>()->isSplash = splash;
    return g;
  };
  GameObject* first = panel("First", false);
  GameObject* second = panel("Second", false);
  GameObject* splash = panel("SplashPanel", true);
  first->SetActive(true);
  second->SetActive(true);  // the same frame: its check is dropped
  Wait(1.5);
  EXPECT_EQ(Sim().stage.shown, 1);
  splash->SetActive(true);
  // The flag belongs to the hub, so it holds for every panel until it is cleared below. The count
  // staying at 1 covers both the splash and the first panel shown again.
  AssignAdIds_Vek::Instance().wantToSkipFirstAd = true;
  first->SetActive(false);
  first->SetActive(true);
  Wait(1.5);
  EXPECT_EQ(Sim().stage.shown, 1) << "the splash's and a skipped first ad show nothing";
  AssignAdIds_Vek::Instance().wantToSkipFirstAd = false;
  // The panel must be hidden first, since only a change from hidden to shown makes a request.
  second->SetActive(false);
  second->SetActive(true);
  Wait(1.5);
  EXPECT_EQ(Sim().stage.shown, 2) << "each activation is one request";
}

}  // namespace
}  // namespace vel::testing
