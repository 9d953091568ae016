#include "content/build_list.h"

#include "content/demo/demo_scene.h"
#include "content/dressup/dressup_scene.h"
#include "content/dressup/multi_scene.h"
#include "content/events/event_scenes.h"
#include "content/navigation/navigation_scenes.h"
#include "content/settings.h"
#include "game/ads/ad_hub.h"
#include "game/dressup/dress_up.h"
#include "game/photo/general_script.h"
#include "game/progress/description_panels.h"
#include "game/progress/emojie_handler.h"

namespace vel::content {

void RegisterAllBehaviours(Registry& r) {
  RegisterEngineTypes(r);
  RegisterDemoBehaviours(r);
  game::RegisterAdBehaviours(r);
  game::RegisterDressUpBehaviours(r);
  game::RegisterEmojiBehaviours(r);
  game::RegisterDescriptionBehaviours(r);
  game::RegisterPhotoBehaviours(r);
  RegisterNavigationContent(r);
}

void AddScenes(SceneManager& scenes) {
  scenes.AddToBuild(kSplashScene, BuildSplashScene);
  AddNavigationScenes(scenes);
  // The free scene is an event scene too: its premium pieces are bought through event 1's locks.
  scenes.AddToBuild("Velmira", [](Scene& s) { BuildEventScene(s, VelmiraWardrobe()); });
  AddEventScenes(scenes);
  // Every challenge event opens this one scene.
  scenes.AddToBuild("Multi-Velmira", BuildMultiVelmiraScene);
  scenes.AddToBuild("Demo", BuildDemoScene);
}

const char* FirstScene() { return kSplashScene; }

void SetUpGame(Engine& engine) {
  RegisterAllBehaviours(engine.registry);
  AddScenes(engine.scenes);
  engine.device->productName = Settings().productName;
  engine.device->packageId = Settings().links.packageId;
  // Made as the engine's current context, as any object is.
  engine.Dispatch([] { game::AssignAdIds_Vek::Create(); });
}

}  // namespace vel::content
