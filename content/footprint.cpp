/*
 * Registers one callback through which the engine can ask how many records the game's lists hold.
 * The callback looks everything up afresh on each call, so an ad hub or achievement updater that
 * does not exist yet simply adds no row.
 */
#include "content/footprint.h"

#include "engine/engine.h"
#include "game/ads/ad_hub.h"
#include "game/crosspromo/gif_promotion.h"
#include "game/progress/achievements.h"
#include "platform/sim/ad_networks.h"

namespace vel::content {

void AddGameSizeSource(Engine& engine) {
  engine.AddSizeSource([&engine](Footprint& f) {
    if (auto* hub = game::AssignAdIds_Vek::instance()) {
      f.Add("ad hub calls", hub->calls.size(), hub->calls.capacity());
      if (auto* caller = hub->gameObject()->GetComponent<game::AdsCaller_Vek>())
        f.Add("ad hub requests", caller->requests.size(), caller->requests.capacity());
    }
    if (engine.Has<adsim::AdNetworks>()) {
      auto& ads = engine.Service<adsim::AdNetworks>();
      // The three logs share one row, so its capacity is three times the limit of one.
      f.Add("ad network calls", ads.a.calls.size() + ads.b.calls.size() + ads.c.calls.size(), 3 * adsim::kKeptCalls);
    }
    f.Add("interstitials remembered", engine.Service<game::InterstitialCap>().shownAt.size());
    if (auto* updater = game::AchievementUpdater::Instance())
      f.Add("achievement notices waiting", updater->dictionaryToQue.size());
    const auto& promo = engine.Service<game::GifPromotionState>();
    f.Add("promoted apps", promo.imagesList.size() + (promo.videoLinks ? promo.videoLinks->size() : 0));
  });
}

}  // namespace vel::content
