#include "content/build_list.h"

#include "content/demo/demo_scene.h"
#include "game/ads/ad_hub.h"

namespace vel::content {

void RegisterAllBehaviours(Registry& r) {
  RegisterEngineTypes(r);
  RegisterDemoBehaviours(r);
  game::RegisterAdBehaviours(r);
}

void AddScenes(SceneManager& scenes) { scenes.AddToBuild("Demo", BuildDemoScene); }

const char* FirstScene() { return "Demo"; }

}  // namespace vel::content
