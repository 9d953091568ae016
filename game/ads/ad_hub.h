// The ad hub: one object for the whole run that holds the ad ids, the banner
// settings and the game's outward links, refreshes them from the remote settings,
// and serves the banner and interstitial requests of the screens (game/analytics
// defines its analytics operations). Beside it:
// the interstitial dispatcher (AdsCaller_Vek) and the cross-promotion panel shown
// when a device is left without ads.
//
// The hub's object also carries the start-up initialiser, the device exclusion
// test, the internet check (ad_startup.h), the three network adapters
// (adapters.h) and the rewarded request services (rewarded.h): they live as
// long as the hub does. content/ads builds it.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/text_ring.h"

namespace vel::game {

enum class Adspref { Menu = 0, Selection = 1, GameEnd = 2, GamePause = 3, JustStatic = 4 };
enum class BannerType { Simple_Banner = 1, Smart_Banner = 2 };
enum class ShowBannerEnum { hideBanner = 0, showBanner = 1 };

// The interstitial dispatcher: on a panel (automatic request when the panel becomes
// active) or the hub's own (explicit requests). Interstitials nobody asked for are
// held to a cap (InterstitialCap); the player-asked ones of rewarded.h are not.
class AdsCaller_Vek : public Behaviour {
 public:
  Adspref AdsType = Adspref::Menu;
  bool isSplash = false;  // a dispatcher on the splash screen shows nothing by itself

  void OnEnable() override;  // the automatic request
  // An explicit interstitial request; both arguments are accepted and ignored.
  void CallingAdsThroughAssignIds(Adspref adspref, bool tempOneToOne);
  // The full chain at once, without internet check.
  void CallingToAds();
  TextRing requests{256, 8 * 1024};  // the explicit requests, newest last

 private:
  void Response(bool connected);
};

// A cap on interstitials the player did not ask for: after `max` in ten minutes of
// real time, automatic and paced ones are skipped (logged). Process-wide.
struct InterstitialCap {
  int max = 3;  // the settings file's max_interstitials_per_10_min
  std::deque<double> shownAt;  // real seconds since start
  bool Reached(double now);
  void Shown(double now) { shownAt.push_back(now); }
};

class AssignAdIds_Vek : public Behaviour {
 public:
  // Makes the hub of this run in the persistent scene, surviving scene loads: the
  // object is made inactive, `configure` adds what sits with the hub and sets the
  // editor values, then it wakes (start-up). The game's set-up does this, once.
  static AssignAdIds_Vek& Create(const std::function<void(GameObject*)>& configure = {});
  // The hub of this run. Without one (an engine not set up as the game), a stand-in
  // that belongs to no scene takes the requests, and that is logged once.
  static AssignAdIds_Vek& Instance();
  static AssignAdIds_Vek* instance() { return Engine::Current().InstanceOf<AssignAdIds_Vek>(); }
  // The effective network C key (process-wide), read by the network C adapter.
  static std::string& _lovinid();

  // Editor values (content/ads sets them), then the stored ones at start-up.
  bool TestingInEditor = false, IsForFamily = false, IsTestModeForUnityAds = false;
  AdsCaller_Vek* adCaller = nullptr;
  std::string admobBanner, admobInterstial, admobRewarded;
  std::string adsPosition = "bottom";  // top, bottom, top-left, top-right, bottom-left, bottom-right, center
  BannerType bannerType = BannerType::Simple_Banner;
  ShowBannerEnum showBanner = ShowBannerEnum::showBanner;
  bool Vek_Promotion = false;
  bool wantToSkipFirstAd = false;
  std::string unityId, LovinID;
  std::string moreGames, privacypolicy, rates_us, textToShare;
  std::string nativeAdsLink, loadingScreenLink, gifAdsDropboxLink;
  // The store's app-details address up to the package id; rates_us is made from it.
  std::string storeAppDetails = "https://play.google.com/store/apps/details?id=";
  std::string moreAppsLink;  // the more-apps page's descriptor (empty: not fetched)

  void Awake() override;  // start-up

  // Network A's banner, through its adapter.
  void ShowBanner();
  void HideBanner();
  void DestoryBanner();
  void RequestBanner();
  void CallInterstitialAd(Adspref adspref, bool oneToOne);

  // Analytics (defined in game/analytics/hub_analytics.cpp): engine custom events.
  void LevelStart(const std::string& levelName, std::optional<std::string> levelNum = std::nullopt);
  void LevelComplete(const std::string& levelName, float timeInLevel = 0, std::optional<std::string> levelNum = std::nullopt);
  void LevelFail(const std::string& levelName, const std::string& failReason = {}, std::optional<std::string> levelNum = std::nullopt);
  void SendAnalytics(const std::string& eventName, const std::string& callingFrom, const std::string& anyValue);
  void SendAnalytics(const std::string& eventName);
  // "Self Retention": the days since the first start ("StartDate"); when the hub wakes.
  void SendRetentionAnalytics();
  void ReportEventAM(const std::string& eventDetails);
  int64_t oldDate = 0, currentDate = 0;  // local ticks of the first start and of the last report

  // The newest requests in order, as "ShowBanner", "LevelStart FreeMode Start", ...
  TextRing calls{1024, 32 * 1024};
  bool bannerVisible = false;  // the screens want the banner (showBanner 1 and shown, not hidden)

  // Once per process, 3 s after start-up: copies newer remote ad settings into the
  // preference store for the next start; the running hub keeps its values.
  void RemoteRefresh();

 private:
  void Record(std::string call);
  Routine RefreshLater();
};

// The panel opened in place of an interstitial when the device was left without ads.
class ShowCrossPromotion_Vek : public Behaviour {
 public:
  static ShowCrossPromotion_Vek* instance() { return Engine::Current().InstanceOf<ShowCrossPromotion_Vek>(); }
  GameObject* promo = nullptr;
  void Awake() override;
  void ShowCrossPromo();
  void HideCrossPromo();
};

void RegisterAdBehaviours(Registry& r);

}  // namespace vel::game
