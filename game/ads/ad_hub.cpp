// Sections: the hub (start-up, remote refresh, banner, interstitial request), the
// dispatcher and its cap, the cross-promotion panel, registration.
#include "game/ads/ad_hub.h"

#include "game/ads/ad_startup.h"
#include "game/ads/adapters.h"
#include "game/ads/ads_common.h"
#include "game/ads/rewarded.h"
#include "game/navigation/common.h"

namespace vel::game {

// ---- the hub ---------------------------------------------------------------------------------

AssignAdIds_Vek& AssignAdIds_Vek::Create(const std::function<void(GameObject*)>& configure) {
  GameObject* g = Engine::Current().scenes.persistentScene()->CreateObject("AssignAdIds_Vek");
  g->SetActive(false);
  auto* hub = g->AddComponent<AssignAdIds_Vek>();
  if (configure) configure(g);
  g->SetActive(true);  // wakes: start-up
  return *hub;
}

namespace {
struct MissingHub {
  MissingHub() { standIn.adCaller = &caller; }
  AssignAdIds_Vek standIn;
  AdsCaller_Vek caller;
  bool logged = false;
};
struct LovinKey {
  std::string key;
};
}  // namespace

AssignAdIds_Vek& AssignAdIds_Vek::Instance() {
  if (AssignAdIds_Vek* hub = instance()) return *hub;
  MissingHub& missing = Engine::Current().Service<MissingHub>();
  if (!missing.logged) Debug::LogError("Ads: no hub was set up; a stand-in takes the requests");
  missing.logged = true;
  return missing.standIn;
}

std::string& AssignAdIds_Vek::_lovinid() { return Engine::Current().Service<LovinKey>().key; }

void AssignAdIds_Vek::Awake() {
  if (!ClaimInstance<AssignAdIds_Vek>(InstanceClaim::IfFree)) return;
  GuardAds([&] {
    Engine& e = Engine::Current();
    e.device->KeepScreenOn(true);  // the sleep time-out: never
    e.scenes.DontDestroyOnLoad(gameObject());
    if (!adCaller) adCaller = gameObject()->GetComponent<AdsCaller_Vek>();
    if (!adCaller) adCaller = gameObject()->AddComponent<AdsCaller_Vek>();
    admobBanner = PlayerPrefs::GetString("admobBanner", admobBanner);
    admobInterstial = PlayerPrefs::GetString("admobInterstial", admobInterstial);
    admobRewarded = PlayerPrefs::GetString("admobRewarded", admobRewarded);
    showBanner = static_cast<ShowBannerEnum>(PlayerPrefs::GetInt("show_banner", static_cast<int>(showBanner)) == 1 ? 1 : 0);
    bannerType = PlayerPrefs::GetInt("banner_type", static_cast<int>(bannerType)) == 1 ? BannerType::Simple_Banner
                                                                                        : BannerType::Smart_Banner;
    _lovinid() = PlayerPrefs::GetString("LovinID", LovinID);
    // The refresh stores a network B id too; it is honoured like the others.
    unityId = PlayerPrefs::GetString("unityId", unityId);
    rates_us = storeAppDetails + e.device->PackageId();
    SendRetentionAnalytics();
    StartRoutine(RefreshLater());
  });
}

Routine AssignAdIds_Vek::RefreshLater() {
  co_await RealSeconds(3);
  GuardAds([&] { RemoteRefresh(); });
}

void AssignAdIds_Vek::RemoteRefresh() {
  int remoteCounter = RemoteInt("updateCounter", 0);
  if (PlayerPrefs::GetInt("updateCounter", 0) >= remoteCounter) return;
  PlayerPrefs::SetInt("updateCounter", remoteCounter);
  PlayerPrefs::SetInt("show_banner", RemoteInt("show_banner", static_cast<int>(showBanner)));
  PlayerPrefs::SetInt("banner_type", RemoteInt("banner_type", static_cast<int>(bannerType)));
  PlayerPrefs::SetInt("Show_Vek", RemoteInt("Show_Vek", 0));
  PlayerPrefs::SetString("admobBanner", RemoteString("admobBanner", admobBanner));
  PlayerPrefs::SetString("admobInterstial", RemoteString("admobInterstial", admobInterstial));
  PlayerPrefs::SetString("admobRewarded", RemoteString("admobRewarded", admobRewarded));
  PlayerPrefs::SetString("unityId", RemoteString("unityId", unityId));
  PlayerPrefs::SetString("LovinID", RemoteString("LovinID", LovinID));
  Vek_Promotion = PlayerPrefs::GetInt("Show_Vek", 0) != 0;
  Debug::Log("Ads: remote ad settings " + std::to_string(remoteCounter) + " stored for the next start");
}

void AssignAdIds_Vek::Record(std::string call) {
  Debug::Log("Ads: " + call);
  calls.push_back(std::move(call));
}

void AssignAdIds_Vek::ShowBanner() {
  Record("ShowBanner");
  bool on = showBanner == ShowBannerEnum::showBanner;
  bannerVisible = on;
  IntitializeAdmobAds_Vek* a = IntitializeAdmobAds_Vek::_instance();
  if (!a) return;
  if (a->HasBanner()) {
    if (on) a->ShowBanner();
    else a->DestoryBanner();
  } else if (on) {
    a->RequestBanner();
  }
}

void AssignAdIds_Vek::HideBanner() {
  Record("HideBanner");
  bannerVisible = false;
  IntitializeAdmobAds_Vek* a = IntitializeAdmobAds_Vek::_instance();
  if (!a || !a->HasBanner()) return;
  if (showBanner == ShowBannerEnum::showBanner) a->HideBanner();
  else a->DestoryBanner();
}

void AssignAdIds_Vek::DestoryBanner() {
  bannerVisible = false;
  if (IntitializeAdmobAds_Vek* a = IntitializeAdmobAds_Vek::_instance(); a && a->HasBanner()) a->DestoryBanner();
}

void AssignAdIds_Vek::RequestBanner() {
  if (showBanner != ShowBannerEnum::showBanner) return;
  bannerVisible = true;
  IntitializeAdmobAds_Vek* a = IntitializeAdmobAds_Vek::_instance();
  if (!a) return;
  if (a->HasBanner()) a->ShowBanner();
  else a->RequestBanner();
}

void AssignAdIds_Vek::CallInterstitialAd(Adspref adspref, bool) {
  if (adCaller) adCaller->CallingAdsThroughAssignIds(adspref, false);
}

// ---- the dispatcher and its cap ------------------------------------------------------------------

bool InterstitialCap::Reached(double now) {
  while (!shownAt.empty() && now - shownAt.front() >= 600) shownAt.pop_front();
  return max >= 0 && static_cast<int>(shownAt.size()) >= max;
}

void AdsCaller_Vek::OnEnable() {
  if (!gameObject() || Engine::Current().InstanceOf<AssignAdIds_Vek>() == nullptr) return;
  if (AssignAdIds_Vek::instance()->gameObject() == gameObject()) return;  // the hub's own serves explicit requests
  GuardAds([&] {
    if (isSplash) return;
    if (AssignAdIds_Vek::Instance().wantToSkipFirstAd) return;
    if (NoNetworkAtAll()) return;
    CheckInternet([caller = Ref<AdsCaller_Vek>(this)](bool connected, const net::PingResult&) {
      if (AdsCaller_Vek* c = caller) c->Response(connected);
    });
  });
}

void AdsCaller_Vek::CallingAdsThroughAssignIds(Adspref adspref, bool) {
  requests.push_back("CallingAdsThroughAssignIds " + std::to_string(static_cast<int>(adspref)));
  Debug::Log("Interstitial requested");
  if (NoNetworkAtAll()) return;
  CheckInternet([caller = Ref<AdsCaller_Vek>(this)](bool connected, const net::PingResult&) {
    if (AdsCaller_Vek* c = caller) c->Response(connected);
  });
}

namespace {

bool CapReached() {
  InterstitialCap& cap = Engine::Current().Service<InterstitialCap>();
  if (!cap.Reached(Time::unscaledTime())) return false;
  Debug::Log("Ads: interstitial skipped: " + std::to_string(cap.max) + " shown in the last 10 minutes");
  return true;
}

void CountShown() { Engine::Current().Service<InterstitialCap>().Shown(Time::unscaledTime()); }

void OpenCrossPromotion() {
  if (ShowCrossPromotion_Vek* p = ShowCrossPromotion_Vek::instance()) p->ShowCrossPromo();
}

// The chain the response walks; false when nothing was shown.
bool ShowFirstReady(bool fullChain) {
  IntitializeAdmobAds_Vek* a = IntitializeAdmobAds_Vek::_instance();
  if (a && a->HasAdmobInterstialAvaible()) {
    a->ShowAdmobInterstialAd();
    return true;
  }
  if (!fullChain) return false;
  IntitializeUnityAds_Vek* b = IntitializeUnityAds_Vek::instance();
  if (b && b->HasVideoAd()) {
    b->ShowInterstitialAd();
    return true;
  }
  IntiizeLovin_Vek* c = IntiizeLovin_Vek::instance();
  if (c && c->HasInterstitalAd()) {
    c->ShowInterstitialAd();
    return true;
  }
  return false;
}

}  // namespace

void AdsCaller_Vek::Response(bool connected) {
  GuardAds([&] {
    bool full = connected && RemoteBool("showAds", false);
    if (CapReached()) return;
    if (ShowFirstReady(full)) CountShown();
    else if (AdsInitilizer::NoAdsOnlyCP()) OpenCrossPromotion();
  });
}

void AdsCaller_Vek::CallingToAds() {
  GuardAds([&] {
    if (CapReached()) return;
    if (ShowFirstReady(true)) CountShown();
    else if (AdsInitilizer::NoAdsOnlyCP()) OpenCrossPromotion();
  });
}

// ---- the cross-promotion panel ---------------------------------------------------------------------

void ShowCrossPromotion_Vek::Awake() {
  ClaimInstance<ShowCrossPromotion_Vek>();
  if (promo) promo->SetActive(false);
}

void ShowCrossPromotion_Vek::ShowCrossPromo() {
  GuardAds([&] {
    Debug::Log("Ads: cross-promotion shown");
    if (promo) promo->SetActive(true);
  });
}

void ShowCrossPromotion_Vek::HideCrossPromo() {
  if (promo) promo->SetActive(false);
}

// ---- registration ----------------------------------------------------------------------------------

void RegisterAdBehaviours(Registry& r) {
  r.Register<AssignAdIds_Vek>("AssignAdIds_Vek")
      .Op<&AssignAdIds_Vek::ShowBanner>("ShowBanner")
      .Op<&AssignAdIds_Vek::HideBanner>("HideBanner")
      .Op<&AssignAdIds_Vek::DestoryBanner>("DestoryBanner")
      .Op<&AssignAdIds_Vek::RequestBanner>("RequestBanner");
  r.Register<AdsCaller_Vek>("AdsCaller_Vek").Op<&AdsCaller_Vek::CallingToAds>("CallingToAds");
  r.Register<ShowCrossPromotion_Vek>("ShowCrossPromotion_Vek")
      .Op<&ShowCrossPromotion_Vek::ShowCrossPromo>("ShowCrossPromo")
      .Op<&ShowCrossPromotion_Vek::HideCrossPromo>("HideCrossPromo");
  RegisterAdStartupBehaviours(r);
  RegisterAdapterBehaviours(r);
  RegisterRewardedBehaviours(r);
}

}  // namespace vel::game
