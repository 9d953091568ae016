// The game's build list: every scene by name, in build-index order, and the
// registration of every behaviour type the scenes use.
#pragma once
#include "engine/engine.h"

namespace vel::content {

// Sets an engine up as the game: every behaviour registered, the build list, the
// device named from the settings and the run's services (the ad hub) made before any
// scene. The program, the simulation, the fuzzer and the tests all start here.
void SetUpGame(Engine& engine);

void RegisterAllBehaviours(Registry& r);
// Every behaviour type registered, once a process; SetUpGame's engines inherit it.
const Registry& GameTypes();
void AddScenes(SceneManager& scenes);
// The scene the program opens first.
const char* FirstScene();

}  // namespace vel::content
