#include "content/navigation/navigation_scenes.h"
#include "content/settings.h"
#include "game/locks/locking.h"
#include "game/navigation/navigation.h"
#include "game/progress/profile_panel.h"

namespace vel::content {

void AddNavigationScenes(SceneManager& scenes) {
  scenes.AddToBuild("MainSelection", BuildMainSelectionScene);
  scenes.AddToBuild("MainMenu", BuildMainMenuScene);
  scenes.AddToBuild("SelectionFreeMode", BuildSelectionFreeModeScene);
  scenes.AddToBuild("SelectionMultiEvents", BuildSelectionMultiEventsScene);
  scenes.AddToBuild("Loading", BuildLoadingScene);
  scenes.AddToBuild("Loading2", BuildLoading2Scene);
}

void RegisterNavigationContent(Registry& r) {
  game::RegisterNavigationBehaviours(r);
  game::RegisterLockBehaviours(r);
  game::RegisterProfileBehaviours(r);
  RegisterSettingsBehaviours(r);
}

}  // namespace vel::content
