// The scenes around the dress-up: splash, mode selection hub, main menu, the two
// event lists and the two loading screens.
#pragma once
#include "engine/engine.h"

namespace vel::content {

void BuildSplashScene(Scene& s);
void BuildMainSelectionScene(Scene& s);
void BuildMainMenuScene(Scene& s);
void BuildSelectionFreeModeScene(Scene& s);
void BuildSelectionMultiEventsScene(Scene& s);
void BuildLoadingScene(Scene& s);   // "Loading": back to "MainSelection"
void BuildLoading2Scene(Scene& s);  // "Loading2": the game state's `ScenetoLoad`

// Every scene above, in build order, after the splash scene.
void AddNavigationScenes(SceneManager& scenes);

}  // namespace vel::content
