#include "content/build_list.h"
#include "content/crosspromo/promo_scenes.h"
#include "content/footprint.h"

#include "content/ads/ad_hub_content.h"
#include "content/ads/ads_test_scene.h"
#include "content/analytics/reminders.h"
#include "content/demo/demo_scene.h"
#include "content/dressup/dressup_scene.h"
#include "content/dressup/multi_scene.h"
#include "content/events/event_scenes.h"
#include "content/navigation/navigation_scenes.h"
#include "content/progress/achievements_content.h"
#include "content/settings.h"
#include "game/ads/ad_hub.h"
#include "game/analytics/register.h"
#include "game/crosspromo/promo_pieces.h"
#include "game/dressup/dress_up.h"
#include "game/locks/locking.h"
#include "game/navigation/comfort_settings.h"
#include "game/navigation/navigation.h"
#include "game/photo/general_script.h"
#include "game/progress/achievements.h"
#include "game/progress/description_panels.h"
#include "game/progress/emojie_handler.h"
#include "game/progress/profile_panel.h"
#include "game/state/rank_ladder.h"
#include "game/state/scene_names.h"
#include "game/ui_effects/ui_effects.h"
#include "platform/settings/settings.h"
#include "platform/sim/ad_networks.h"

namespace vel::content {

// One line per subsystem; each function lists its types and their operations.
void RegisterAllBehaviours(Registry& r) {
  RegisterEngineTypes(r);                  // engine: the built-in components
  game::RegisterAdBehaviours(r);           // game/ads
  game::RegisterAnalyticsBehaviours(r);    // game/analytics: design events, level panel, reminders
  game::RegisterDressUpBehaviours(r);      // game/dressup, free and challenge
  game::RegisterLockBehaviours(r);         // game/locks: Locking1.. and the unlock panels
  game::RegisterNavigationBehaviours(r);   // game/navigation
  game::RegisterComfortBehaviours(r);      // game/navigation: the settings panel's comfort entries
  game::RegisterPhotoBehaviours(r);        // game/photo
  game::RegisterAchievementBehaviours(r);  // game/progress: achievements
  game::RegisterDescriptionBehaviours(r);  // game/progress: description panels
  game::RegisterEmojiBehaviours(r);        // game/progress: emoji reactions
  game::RegisterProfileBehaviours(r);      // game/progress: profile and picture chooser
  game::RegisterUiEffectBehaviours(r);     // game/ui_effects
  game::RegisterCrossPromoBehaviours(r);   // game/crosspromo
  RegisterSettingsBehaviours(r);           // content/settings
  RegisterDemoBehaviours(r);               // content/demo
  RegisterAdsTestBehaviours(r);            // content/ads: the ads test screen
}

void AddScenes(SceneManager& scenes) {
  scenes.AddToBuild(game::scenes::Splash, BuildSplashScene);
  AddNavigationScenes(scenes);
  // The free scene is an event scene too: its premium pieces are bought through event 1's locks.
  scenes.AddToBuild(game::scenes::Velmira, [](Scene& s) { BuildEventScene(s, VelmiraWardrobe()); });
  AddEventScenes(scenes);
  // Every challenge event opens this one scene.
  scenes.AddToBuild(game::scenes::MultiVelmira, BuildMultiVelmiraScene);
  scenes.AddToBuild(game::scenes::Demo, BuildDemoScene);
  scenes.AddToBuild(game::scenes::AdsTest, BuildAdsTestScene);
}

const char* FirstScene() { return game::scenes::Splash; }

const Registry& GameTypes() {
  // Made once a process and never destroyed: engines (one an input under the
  // fuzzer, one a test) only read it, and none may outlive it.
  static const Registry* types = [] {
    auto* r = new Registry;
    RegisterAllBehaviours(*r);
    return r;
  }();
  return *types;
}

void SetUpGame(Engine& engine) {
  engine.registry.Inherit(GameTypes());
  AddScenes(engine.scenes);
  engine.device->productName = Settings().productName;
  engine.device->packageId = Settings().links.packageId;
  game::ComfortSettings::ApplyStoredMix(engine);
  // The rank titles keep their stored text; the window's title labels add the meaning.
  for (size_t i = 0; i < game::RankLadder().size(); ++i) {
    const std::string& title = game::RankLadder()[i];
    engine.textGlosses[title.substr(0, title.find_last_not_of('\n') + 1)] = game::RankMeanings()[i];
  }
  // The simulated ad networks of the run's settings, unless the program or a test gave its own.
  if (!engine.Has<adsim::AdNetworks>()) {
    adsim::AdsSettings ads;
    if (std::string e = adsim::ReadAdsSettings(engine.Service<RunSettings>().ads, ads); !e.empty())
      engine.log.Write("Ads: " + e + "; the default networks stand in", LogLevel::Error);
    adsim::ProvideAdNetworks(engine, ads);
  }
  // Made as the engine's current context, as any object is.
  engine.Dispatch([] {
    MakeAdHub();
    CreateAchievementServices();
    AddReminderScheduler();
    AddPromotionLoader();
  });
  AddGameSizeSource(engine);
}

}  // namespace vel::content
