/*
 * Pairs six scene names with their builder functions in the scene manager's build list, in the
 * order written; the splash scene is not among them, so the caller adds it separately.
 */
#include "content/navigation/navigation_scenes.h"
#include "game/state/scene_names.h"

namespace vel::content {

void AddNavigationScenes(SceneManager& scenes) {
  scenes.AddToBuild(game::scenes::MainSelection, BuildMainSelectionScene);
  scenes.AddToBuild(game::scenes::MainMenu, BuildMainMenuScene);
  scenes.AddToBuild(game::scenes::SelectionFreeMode, BuildSelectionFreeModeScene);
  scenes.AddToBuild(game::scenes::SelectionMultiEvents, BuildSelectionMultiEventsScene);
  scenes.AddToBuild(game::scenes::Loading, BuildLoadingScene);
  scenes.AddToBuild(game::scenes::Loading2, BuildLoading2Scene);
}

}  // namespace vel::content
