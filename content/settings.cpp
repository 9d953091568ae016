/*
 * Merges the run's optional overrides with built-in defaults into one table, kept per engine, and
 * hands its links to the ad hub. The table is built on the first request and reused after that, so
 * later changes to the run's settings do not reach it. The hub's promotion links skip the table
 * and are read from the run's settings at each fill.
 */
#include "content/settings.h"

#include "game/ads/ad_hub.h"

namespace vel::content {

AppSettings TableWith(const RunSettings& s) {
  AppSettings a;
  a.links.packageId = s.package_id.value_or("com.velmira.dressup");
  a.links.developerId = s.developer_id.value_or("6718203945512807734");
  a.links.privacyPolicy = s.privacy_policy_url.value_or("https://velmira-games.com/privacy-policy.html");
  if (s.store_details_url) a.links.storeDetails = *s.store_details_url;
  if (s.store_developer_url) a.links.storeDeveloper = *s.store_developer_url;
  a.productName = s.product_name.value_or("Velmira");
  // value_or works out its argument even when an override exists, and both addresses are built
  // from links, so the ids and store addresses above must be set first.
  a.moreGames = s.more_games_url.value_or(a.links.Developer(true));
  a.rateUs = s.rate_us_url.value_or(a.links.Details(false));
  a.privacyPolicy = a.links.privacyPolicy;
  return a;
}

namespace {
struct RunTable {
  std::optional<AppSettings> table;
};
}  // namespace

const AppSettings& Settings() {
  Engine& e = Engine::Current();
  auto& run = e.Service<RunTable>();
  if (!run.table) run.table = TableWith(e.Service<RunSettings>());
  return *run.table;
}

void AdHubSettings::Awake() { FillHubLinks(game::AssignAdIds_Vek::Instance()); }

void FillHubLinks(game::AssignAdIds_Vek& hub) {
  const AppSettings& s = Settings();
  // Links the hub already holds (from the remote settings) win over the table.
  if (hub.moreGames.empty()) hub.moreGames = s.moreGames;
  // The hub makes its rate address from the package id; a settings file's own address wins.
  if (hub.rates_us.empty() || Engine::Current().Service<RunSettings>().rate_us_url) hub.rates_us = s.rateUs;
  if (hub.privacypolicy.empty()) hub.privacypolicy = s.privacyPolicy;
  const RunSettings& run = Engine::Current().Service<RunSettings>();
  // A link the run does not set stays empty here, so a later fill can still supply it.
  if (hub.gifAdsDropboxLink.empty()) hub.gifAdsDropboxLink = run.gif_promo_url.value_or("");
  if (hub.loadingScreenLink.empty()) hub.loadingScreenLink = run.self_promo_url.value_or("");
  if (hub.nativeAdsLink.empty()) hub.nativeAdsLink = run.native_ads_url.value_or("");
  if (hub.moreAppsLink.empty()) hub.moreAppsLink = run.more_apps_url.value_or("");
}

void RegisterSettingsBehaviours(Registry& r) { r.Register<AdHubSettings>("AdHubSettings"); }

}  // namespace vel::content
