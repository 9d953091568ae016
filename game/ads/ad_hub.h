// The ad hub: one object for the whole run that the screens ask for banners,
// interstitials and analytics. The ad networks and analytics sinks are not wired
// in yet: for now the hub and its interstitial caller record each request (and log
// it), so screens call them exactly as they will and tests can assert the calls.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ring.h"

namespace vel::game {

enum class Adspref { Menu = 0, Selection = 1, GameEnd = 2, GamePause = 3, JustStatic = 4 };
enum class BannerType { Simple_Banner = 1, Smart_Banner = 2 };
enum class ShowBannerEnum { hideBanner = 0, showBanner = 1 };

class AdsCaller_Vek : public Behaviour {
 public:
  Adspref AdsType = Adspref::Menu;
  bool isSplash = false;
  // An explicit interstitial request; both arguments are accepted and ignored.
  void CallingAdsThroughAssignIds(Adspref adspref, bool tempOneToOne);
  Ring<std::string> requests{1024};  // the newest, oldest first
};

class AssignAdIds_Vek : public Behaviour {
 public:
  // Makes the hub of this run, surviving scene loads; the game's set-up does, once.
  static AssignAdIds_Vek& Create();
  // The hub of this run. Without one (an engine not set up as the game), a stand-in
  // that belongs to no scene takes the requests, and that is logged once.
  static AssignAdIds_Vek& Instance();
  static AssignAdIds_Vek* instance() { return Engine::Current().InstanceOf<AssignAdIds_Vek>(); }

  AdsCaller_Vek* adCaller = nullptr;
  ShowBannerEnum showBanner = ShowBannerEnum::showBanner;
  BannerType bannerType = BannerType::Simple_Banner;
  std::string moreGames, privacypolicy, rates_us, textToShare;
  // Descriptor links of the promotion lists (empty: that list is not fetched).
  std::string nativeAdsLink, loadingScreenLink, gifAdsDropboxLink, moreAppsLink;
  bool TestingInEditor = false;  // the self promotion and native ads load even when "showAds" is off

  void Awake() override;

  void ShowBanner();
  void HideBanner();
  void LevelStart(const std::string& levelName, std::optional<int> levelNum = std::nullopt);
  void LevelComplete(const std::string& levelName, float timeInLevel = 0, std::optional<int> levelNum = std::nullopt);
  void LevelFail(const std::string& levelName, const std::string& failReason = {}, std::optional<int> levelNum = std::nullopt);
  void SendAnalytics(const std::string& eventName, const std::string& callingFrom, const std::string& anyValue);
  void SendAnalytics(const std::string& eventName);

  // The newest requests in order, as "ShowBanner", "LevelStart FreeMode Start", ...
  Ring<std::string> calls{1024};
  bool bannerVisible = false;

 private:
  void Record(std::string call);
};

void RegisterAdBehaviours(Registry& r);

}  // namespace vel::game
