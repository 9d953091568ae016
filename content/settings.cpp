#include "content/settings.h"

#include "game/ads/ad_hub.h"

namespace vel::content {

const AppSettings& Settings() {
  static const AppSettings s = [] {
    AppSettings a;
    a.productName = "Velmira";
    a.links.packageId = "com.velmira.dressup";
    a.links.developerId = "6718203945512807734";
    a.links.privacyPolicy = "https://velmira-games.com/privacy-policy.html";
    a.moreGames = a.links.Developer(true);
    a.rateUs = a.links.Details(false);
    a.privacyPolicy = a.links.privacyPolicy;
    return a;
  }();
  return s;
}

void AdHubSettings::Awake() {
  game::AssignAdIds_Vek& hub = game::AssignAdIds_Vek::Instance();
  const AppSettings& s = Settings();
  // Links the hub already holds (from the remote settings) win over the table.
  if (hub.moreGames.empty()) hub.moreGames = s.moreGames;
  if (hub.rates_us.empty()) hub.rates_us = s.rateUs;
  if (hub.privacypolicy.empty()) hub.privacypolicy = s.privacyPolicy;
}

void RegisterSettingsBehaviours(Registry& r) { r.Register<AdHubSettings>("AdHubSettings"); }

}  // namespace vel::content
