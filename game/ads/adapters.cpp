// Sections: the networks and the listener slots, network A, network B, network C,
// network C's test panel, registration.
#include "game/ads/adapters.h"

#include "game/ads/ad_hub.h"
#include "game/ads/ads_common.h"
#include "game/ads/rewarded.h"
#include "platform/settings/settings.h"

namespace vel::game {

// ---- the networks and the listener slots ---------------------------------------------------------

adsim::AdNetworks& AdNetworks() {
  Engine& e = Engine::Current();
  if (!e.Has<adsim::AdNetworks>()) adsim::ProvideAdNetworks(e, adsim::AdsSettings{});
  return e.Service<adsim::AdNetworks>();
}

void SendToRewardedListener(const char* message) {
  if (GameObject* g = WatchRewardedVideoAd_Vek::callBackObject()) SendMessage(g, message);
}

void SendToInterstitialListener(const char* message) {
  if (GameObject* g = InterstitialBasedItemsUnlocking_Vek::callBackObjectForInter()) SendMessage(g, message);
}

// ---- network A ---------------------------------------------------------------------------------

void IntitializeAdmobAds_Vek::Awake() { ClaimInstance<IntitializeAdmobAds_Vek>(); }
void IntitializeAdmobAds_Vek::Start() { IsInitialized = false; }

void IntitializeAdmobAds_Vek::CallAds() {
  AdNetworks().a.Initialize([self = Ref<IntitializeAdmobAds_Vek>(this)] {
    IntitializeAdmobAds_Vek* a = self;
    if (!a) return;
    a->StartRoutine(a->BannerWait());
    a->RequestAdmobInterstitial();
    a->SetUpRewarded();
    a->IsInitialized = true;
  });
}

Routine IntitializeAdmobAds_Vek::BannerWait() {
  while (!bannerView) {
    co_await RealSeconds(1);
    if (!bannerView && AssignAdIds_Vek::Instance().showBanner == ShowBannerEnum::showBanner) RequestBanner();
  }
}

void IntitializeAdmobAds_Vek::RequestBanner() {
  if (!IsInitialized) return;
  AssignAdIds_Vek& hub = AssignAdIds_Vek::Instance();
  bannerView = AdNetworks().a.CreateBanner(hub.admobBanner, hub.bannerType != BannerType::Simple_Banner, hub.adsPosition);
  adsim::AdEvents& ev = bannerView->events;
  ev.loaded = [] { Debug::Log("HandleAdLoaded event received"); };
  ev.failedToLoad = [](const std::string& m) { Debug::Log("HandleFailedToReceiveAd event received with message: " + m); };
  ev.opened = [] { Debug::Log("HandleAdOpened event received"); };
  ev.closed = [] { Debug::Log("HandleAdClosed event received"); };
  ev.leavingApplication = [] { Debug::Log("HandleAdLeavingApplication event received"); };
  bannerView->Load();  // a plain request: banners are never tagged child-directed
  bannerView->Show();
}

void IntitializeAdmobAds_Vek::ShowBanner() {
  GuardAds([&] {
    if (bannerView) bannerView->Show();
  });
}
void IntitializeAdmobAds_Vek::HideBanner() {
  if (bannerView) bannerView->Hide();
}
void IntitializeAdmobAds_Vek::DestoryBanner() {
  GuardAds([&] {
    if (!bannerView) return;
    bannerView->Destroy();
    bannerView.reset();
  });
}

void IntitializeAdmobAds_Vek::RequestAdmobInterstitial() {
  AssignAdIds_Vek& hub = AssignAdIds_Vek::Instance();
  interstitial = AdNetworks().a.CreateInterstitial(hub.admobInterstial);  // the previous one is dropped
  adsim::AdEvents& ev = interstitial->events;
  ev.loaded = [] { Debug::Log("HandleAdLoaded event received"); };
  ev.failedToLoad = [](const std::string& m) { Debug::Log("HandleFailedToReceiveAd event received with message: " + m); };
  ev.opened = [] { Debug::Log("HandleAdOpened event received"); };
  ev.closed = [self = Ref<IntitializeAdmobAds_Vek>(this)] {
    Debug::Log("HandleAdClosed event received");
    SendToInterstitialListener("AdWatched");
    if (IntitializeAdmobAds_Vek* a = self) a->RequestAdmobInterstitial();  // destroys the closed one
  };
  ev.leavingApplication = [] { Debug::Log("HandleAdLeavingApplication event received"); };
  interstitial->Load(hub.IsForFamily);
}

bool IntitializeAdmobAds_Vek::HasAdmobInterstialAvaible() {
  if (!IsInitialized) return false;
  if (interstitial && interstitial->IsLoaded()) return true;
  RequestAdmobInterstitial();
  return false;
}

void IntitializeAdmobAds_Vek::ShowAdmobInterstialAd() {
  if (interstitial) interstitial->Show();
}

void IntitializeAdmobAds_Vek::SetUpRewarded() {
  adsim::NetworkA::RewardedVideo& v = AdNetworks().a.rewardedVideo();
  if (!rewardedListenersAttached_) {
    rewardedListenersAttached_ = true;
    adsim::RewardEvents& ev = v.events;
    ev.loaded = [] { Debug::Log("HandleRewardBasedVideoLoaded event received"); };
    ev.failedToLoad = [](const std::string& m) {
      Debug::Log("HandleRewardBasedVideoFailedToLoad event received with message: " + m);
      SendToRewardedListener("RewardedVideoFailed");
    };
    ev.opened = [] { Debug::Log("HandleRewardBasedVideoOpened event received"); };
    ev.started = [] { Debug::Log("HandleRewardBasedVideoStarted event received"); };
    ev.rewarded = [self = Ref<IntitializeAdmobAds_Vek>(this)](double amount, const std::string& type) {
      std::string a = std::to_string(amount);
      a.erase(a.find_last_not_of('0') + 1);
      if (!a.empty() && a.back() == '.') a.pop_back();
      Debug::Log("HandleRewardBasedVideoRewarded event received for " + a + " " + type);
      SendToRewardedListener("VideoWatches");
      if (IntitializeAdmobAds_Vek* s = self) s->LoadRewardBasedVideo();
    };
    ev.closed = [] {
      Debug::Log("HandleRewardBasedVideoClosed event received");
      SendToRewardedListener("RewardedVideoFailed");
    };
    ev.leftApplication = [] { Debug::Log("HandleRewardBasedVideoLeftApplication event received"); };
  }
  LoadRewardBasedVideo();
}

void IntitializeAdmobAds_Vek::LoadRewardBasedVideo() {
  AssignAdIds_Vek& hub = AssignAdIds_Vek::Instance();
  AdNetworks().a.rewardedVideo().Load(hub.admobRewarded, hub.IsForFamily);
}

bool IntitializeAdmobAds_Vek::HasRewardedAvaiable() {
  if (!IsInitialized) return false;
  if (AdNetworks().a.rewardedVideo().IsLoaded()) return true;
  LoadRewardBasedVideo();
  return false;
}

void IntitializeAdmobAds_Vek::ShowRewardedAds() { AdNetworks().a.rewardedVideo().Show(); }

// ---- network B ---------------------------------------------------------------------------------

void IntitializeUnityAds_Vek::Awake() { ClaimInstance<IntitializeUnityAds_Vek>(); }
void IntitializeUnityAds_Vek::Start() { IsRewardedLoaded = IsVideoAdLoaded = IsBannerLoaded = IsInitialized = false; }

void IntitializeUnityAds_Vek::OnDestroy() {
  if (listening_ && Engine::Current().Has<adsim::AdNetworks>()) AdNetworks().b.RemoveListener(this);
}

void IntitializeUnityAds_Vek::CallAds() {
  adsim::NetworkB& sdk = AdNetworks().b;
  AssignAdIds_Vek& hub = AssignAdIds_Vek::Instance();
  sdk.AddListener(this);
  listening_ = true;
  sdk.Initialize(hub.unityId, hub.IsTestModeForUnityAds);
  sdk.Load(myPlacementIdRewarded);
  sdk.Load(myPlacementIdVideo);
  sdk.Load(mybannerPlacement);
  IsInitialized = true;
}

void IntitializeUnityAds_Vek::OnUnityAdsReady(const std::string& id) {
  if (id == myPlacementIdRewarded) {
    IsRewardedLoaded = true;
    Debug::Log("rewarded ad is ready ");
  } else if (id == myPlacementIdVideo) {
    IsVideoAdLoaded = true;
    Debug::Log("video ad is ready ");
  } else if (id == mybannerPlacement) {
    IsBannerLoaded = true;
    Debug::Log("video ad is ready ");
  }
}

void IntitializeUnityAds_Vek::OnUnityAdsDidFinish(const std::string& id, adsim::ShowResult result) {
  adsim::NetworkB& sdk = AdNetworks().b;
  if (result == adsim::ShowResult::Failed) {
    Debug::LogWarning("The ad did not finish due to an error.");
    return;
  }
  if (id == myPlacementIdVideo) {
    if (OnVideoAdFinished) OnVideoAdFinished();
    IsVideoAdLoaded = false;
    SendToInterstitialListener("AdWatched");
    Debug::Log(result == adsim::ShowResult::Skipped ? "video ad Skipped loading it again "
                                                    : "video ad finished loading it again ");
    sdk.Load(myPlacementIdVideo);
    return;
  }
  if (result == adsim::ShowResult::Finished && id == myPlacementIdRewarded) {
    if (OnRewardedAdFinished) OnRewardedAdFinished();
    IsRewardedLoaded = false;
    SendToRewardedListener("VideoWatches");
    Debug::Log("rewasrded ad finished loading it again ");
    sdk.Load(myPlacementIdRewarded);
  }
}

namespace {
// Shows `placement` when the network has it ready; else asks for it and says so.
void ShowOrLoad(const std::string& placement, bool banner, const char* notReady) {
  adsim::NetworkB& sdk = AdNetworks().b;
  if (!sdk.IsReady(placement)) {
    sdk.Load(placement);
    Debug::Log(notReady);
  } else if (banner) {
    sdk.ShowBanner(placement);
  } else {
    sdk.Show(placement);
  }
}
// The loaded flag; when it is down (and the network is up) a load is asked for.
bool LoadedOrAsk(bool initialized, bool loaded, const std::string& placement) {
  if (!initialized) return false;
  if (!loaded) AdNetworks().b.Load(placement);
  return loaded;
}
}  // namespace

void IntitializeUnityAds_Vek::ShowInterstitialAd() {
  ShowOrLoad(myPlacementIdVideo, false, "Interstitial ad not ready at the moment! Please try again later!");
}

bool IntitializeUnityAds_Vek::HasRewardedVideoAd() {
  return LoadedOrAsk(IsInitialized, IsRewardedLoaded, myPlacementIdRewarded);
}

void IntitializeUnityAds_Vek::ShowRewardedVideo() {
  ShowOrLoad(myPlacementIdRewarded, false, "Rewarded video is not ready at the moment! Please try again later!");
}

void IntitializeUnityAds_Vek::ShowBannerWithPlace(const std::string& position) {
  bannerPosition = position;
  StartRoutine(BannerWhenInitialised());
}

Routine IntitializeUnityAds_Vek::BannerWhenInitialised() {
  while (!AdNetworks().b.IsInitialized()) co_await RealSeconds(0.5f);
  AdNetworks().b.SetBannerPosition(bannerPosition);
  AdNetworks().b.ShowBanner(mybannerPlacement);
}

void IntitializeUnityAds_Vek::ShowBannerAd() {
  if (IsBannerLoaded) ShowOrLoad(mybannerPlacement, true, "Banner ad not ready at the moment! Please try again later!");
}

bool IntitializeUnityAds_Vek::HasBannerAd() { return LoadedOrAsk(IsInitialized, IsBannerLoaded, mybannerPlacement); }

void IntitializeUnityAds_Vek::HideBanner() { AdNetworks().b.HideBanner(); }

// ---- network C ---------------------------------------------------------------------------------

void IntiizeLovin_Vek::Awake() { ClaimInstance<IntiizeLovin_Vek>(); }
void IntiizeLovin_Vek::Start() { IsInitialized = false; }

void IntiizeLovin_Vek::CallAds() {
  try {
    adsim::NetworkC& sdk = AdNetworks().c;
    sdk.SetSdkKey(AssignAdIds_Vek::_lovinid());
    sdk.InitializeSdk();
    sdk.LoadRewardedInterstitial();
    sdk.SetUnityAdListener(gameObject()->name);
    sdk.PreloadInterstitial();
    IsInitialized = true;
  } catch (const std::exception& e) {
    Debug::Log(e.what());
  }
}

bool IntiizeLovin_Vek::HasRewardedAd() {
  if (!IsInitialized) return false;
  if (AdNetworks().c.IsIncentInterstitialReady()) return true;
  LoadRewardedAd();
  return false;
}

bool IntiizeLovin_Vek::HasInterstitalAd() {
  if (!IsInitialized) return false;
  if (AdNetworks().c.HasPreloadedInterstitial()) return true;
  LoadInterstitialAd();
  return false;
}

void IntiizeLovin_Vek::ShowRewardedAd() { AdNetworks().c.ShowRewardedInterstitial(); }
void IntiizeLovin_Vek::ShowInterstitialAd() { AdNetworks().c.ShowInterstitial(); }
void IntiizeLovin_Vek::LoadRewardedAd() { AdNetworks().c.LoadRewardedInterstitial(); }
void IntiizeLovin_Vek::LoadInterstitialAd() { AdNetworks().c.PreloadInterstitial(); }

void IntiizeLovin_Vek::onAppLovinEventReceived(const std::string& ev) {
  GuardAds([&] {
    if (ev.find("REWARDAPPROVEDINFO") != std::string::npos) {
      size_t a = ev.find('|'), b = a == std::string::npos ? a : ev.find('|', a + 1);
      if (a == std::string::npos) throw std::invalid_argument("no amount in \"" + ev + "\"");
      (void)std::stod(ev.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1));
      LoadRewardedAd();
      SendToRewardedListener("VideoWatches");
    } else if (ev.find("VIDEOSTOPPED") != std::string::npos || ev.find("LOADFAILED") != std::string::npos) {
      SendToRewardedListener("RewardedVideoFailed");
    }
    if (ev.find("HIDDENINTER") != std::string::npos) {
      SendToInterstitialListener("AdWatched");
      LoadInterstitialAd();
    }
    if (ev == "LOADFAILED") LoadRewardedAd();
  });
}

// ---- network C's test panel ------------------------------------------------------------------

void MainMenu_Vek::Status(const std::string& text) {
  Debug::Log(text);
  if (GameObject* g = Engine::Current().FindAny("StatusText", false))
    if (Text* t = g->GetComponent<Text>()) t->text = text;
}

void MainMenu_Vek::Title(const std::string& text) {
  if (GameObject* g = Engine::Current().FindAny("RewardedVideoButtonTitle", false))
    if (Text* t = g->GetComponent<Text>()) t->text = text;
}

void MainMenu_Vek::Start() {
  Title("Preload Rewarded Video");
  Status("");
  if (SdkKey == "YOUR_SDK_KEY_HERE") {
    Status("ERROR: PLEASE UPDATE YOUR SDK KEY IN Assets/MainMenu_Vek");
    return;
  }
  adsim::NetworkC& sdk = AdNetworks().c;
  sdk.SetSdkKey(SdkKey);
  sdk.InitializeSdk();
  sdk.SetUnityAdListener("MainMenu_Vek");
  sdk.SetRewardedVideoUsername("demo_user");
}

void MainMenu_Vek::ShowInterstitial() {
  Status("Showing interstitial ad");
  AdNetworks().c.ShowInterstitial();
}

void MainMenu_Vek::PreloadOrShowRewardedInterstitial() {
  adsim::NetworkC& sdk = AdNetworks().c;
  if (sdk.IsIncentInterstitialReady()) {
    Status("Showing rewarded ad...");
    Title("Preload Rewarded Video");
    preloading_ = false;
    sdk.ShowRewardedInterstitial();
  } else {
    Status("Preloading rewarded ad...");
    preloading_ = true;
    Title("Show Rewarded Video");
    sdk.LoadRewardedInterstitial();
  }
}

void MainMenu_Vek::ShowBanner() {
  Status("Showing banner ad");
  AdNetworks().c.ShowAd("bottom-center");
}

void MainMenu_Vek::onAppLovinEventReceived(const std::string& ev) {
  Status(ev);
  if (!preloading_) return;
  if (ev == "LOADED") {
    Title("Show Rewarded Video");
    preloading_ = false;
  } else if (ev == "LOADFAILED") {
    Title("Preload Rewarded Video");
    preloading_ = false;
  }
}

// ---- registration ----------------------------------------------------------------------------------

void RegisterAdapterBehaviours(Registry& r) {
  r.Register<IntitializeAdmobAds_Vek>("IntitializeAdmobAds_Vek")
      .Op<&IntitializeAdmobAds_Vek::CallAds>("CallAds")
      .Op<&IntitializeAdmobAds_Vek::RequestBanner>("RequestBanner")
      .Op<&IntitializeAdmobAds_Vek::ShowBanner>("ShowBanner")
      .Op<&IntitializeAdmobAds_Vek::HideBanner>("HideBanner")
      .Op<&IntitializeAdmobAds_Vek::DestoryBanner>("DestoryBanner")
      .Op<&IntitializeAdmobAds_Vek::ShowAdmobInterstialAd>("ShowAdmobInterstialAd")
      .Op<&IntitializeAdmobAds_Vek::ShowRewardedAds>("ShowRewardedAds");
  r.Register<IntitializeUnityAds_Vek>("IntitializeUnityAds_Vek")
      .Op<&IntitializeUnityAds_Vek::CallAds>("CallAds")
      .Op<&IntitializeUnityAds_Vek::ShowInterstitialAd>("ShowInterstitialAd")
      .Op<&IntitializeUnityAds_Vek::ShowRewardedVideo>("ShowRewardedVideo")
      .Op<&IntitializeUnityAds_Vek::ShowBannerAd>("ShowBannerAd")
      .Op<&IntitializeUnityAds_Vek::HideBanner>("HideBanner");
  r.Register<IntiizeLovin_Vek>("IntiizeLovin_Vek")
      .Op<&IntiizeLovin_Vek::CallAds>("CallAds")
      .Op<&IntiizeLovin_Vek::ShowRewardedAd>("ShowRewardedAd")
      .Op<&IntiizeLovin_Vek::ShowInterstitialAd>("ShowInterstitialAd")
      .Op<&IntiizeLovin_Vek::onAppLovinEventReceived>("onAppLovinEventReceived");
  r.Register<MainMenu_Vek>("MainMenu_Vek")
      .Op<&MainMenu_Vek::ShowInterstitial>("ShowInterstitial")
      .Op<&MainMenu_Vek::PreloadOrShowRewardedInterstitial>("PreloadOrShowRewardedInterstitial")
      .Op<&MainMenu_Vek::ShowBanner>("ShowBanner")
      .Op<&MainMenu_Vek::onAppLovinEventReceived>("onAppLovinEventReceived");
}

}  // namespace vel::game
