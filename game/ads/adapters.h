// The three ad network adapters: one shape over three SDKs (start, load, ready
// test, show) and the result messages to the listener slots of rewarded.h:
// "VideoWatches" and "RewardedVideoFailed" to the rewarded listener, "AdWatched" to
// the interstitial listener. Each sits on the hub's object and publishes itself as
// its type's instance when made. The SDKs are the simulated ones of platform/sim.
//
// Sections: network A (IntitializeAdmobAds_Vek), network B
// (IntitializeUnityAds_Vek), network C (IntiizeLovin_Vek), network C's test panel
// (MainMenu_Vek).
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "platform/sim/ad_networks.h"

namespace vel::game {

// The run's simulated networks (made with the defaults when the program gave none).
adsim::AdNetworks& AdNetworks();

// Sends `message` to the rewarded listener / the interstitial listener when set and alive.
void SendToRewardedListener(const char* message);
void SendToInterstitialListener(const char* message);

// ---- network A ---------------------------------------------------------------------------------

class IntitializeAdmobAds_Vek : public Behaviour {
 public:
  static IntitializeAdmobAds_Vek* _instance() { return Engine::Current().InstanceOf<IntitializeAdmobAds_Vek>(); }
  bool IsInitialized = false;

  void Awake() override;
  void Start() override;
  // Initialises the SDK; on its callback: the banner wait, an interstitial, the rewarded video.
  void CallAds();

  void RequestBanner();
  void ShowBanner();
  void HideBanner();
  void DestoryBanner();
  bool HasBanner() const { return bannerView != nullptr; }

  void RequestAdmobInterstitial();
  bool HasAdmobInterstialAvaible();
  void ShowAdmobInterstialAd();

  void LoadRewardBasedVideo();
  bool HasRewardedAvaiable();
  void ShowRewardedAds();

  std::unique_ptr<adsim::NetworkA::Banner> bannerView;
  std::shared_ptr<adsim::NetworkA::Interstitial> interstitial;

 private:
  bool rewardedListenersAttached_ = false;
  Routine BannerWait();
  void SetUpRewarded();
};

// ---- network B ---------------------------------------------------------------------------------

class IntitializeUnityAds_Vek : public Behaviour, private adsim::NetworkB::Listener {
 public:
  static IntitializeUnityAds_Vek* instance() { return Engine::Current().InstanceOf<IntitializeUnityAds_Vek>(); }
  std::string bannerPosition = "bottom-center";
  const std::string myPlacementIdRewarded = "rewardedVideo";
  const std::string myPlacementIdVideo = "video";
  const std::string mybannerPlacement = "bannerPlacement";
  bool IsRewardedLoaded = false, IsVideoAdLoaded = false, IsBannerLoaded = false, IsInitialized = false;
  // Optional notifications; no part of the game sets them.
  std::function<void()> OnRewardedAdFinished, OnVideoAdFinished;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void CallAds();

  bool HasVideoAd() const { return IsInitialized && IsVideoAdLoaded; }
  void ShowInterstitialAd();
  bool HasRewardedVideoAd();
  void ShowRewardedVideo();
  void ShowBannerWithPlace(const std::string& position);
  void ShowBannerAd();
  bool HasBannerAd();
  void HideBanner();

  // The SDK's events.
  void OnUnityAdsReady(const std::string& placementId) override;
  void OnUnityAdsDidError(const std::string& message) override {}
  void OnUnityAdsDidStart(const std::string& placementId) override {}
  void OnUnityAdsDidFinish(const std::string& placementId, adsim::ShowResult result) override;

 private:
  bool listening_ = false;
  Routine BannerWhenInitialised();
};

// ---- network C ---------------------------------------------------------------------------------

class IntiizeLovin_Vek : public Behaviour {
 public:
  static IntiizeLovin_Vek* instance() { return Engine::Current().InstanceOf<IntiizeLovin_Vek>(); }
  bool IsInitialized = false;

  void Awake() override;
  void Start() override;
  void CallAds();

  bool HasRewardedAd();
  bool HasInterstitalAd();
  void ShowRewardedAd();
  void ShowInterstitialAd();
  void LoadRewardedAd();
  void LoadInterstitialAd();
  // The SDK's event texts, by message.
  void onAppLovinEventReceived(const std::string& ev);
};

// ---- network C's test panel ------------------------------------------------------------------

// A screen of its own for trying network C; nothing else uses it.
class MainMenu_Vek : public Behaviour {
 public:
  std::string SdkKey = "YOUR_SDK_KEY_HERE";  // its own 86-character key
  void Start() override;
  void ShowInterstitial();
  void PreloadOrShowRewardedInterstitial();
  void ShowBanner();
  void onAppLovinEventReceived(const std::string& ev);

 private:
  bool preloading_ = false;
  void Status(const std::string& text);
  void Title(const std::string& text);
};

void RegisterAdapterBehaviours(Registry& r);

}  // namespace vel::game
