// The game's build list: every scene by name, in build-index order, and the
// registration of every behaviour type the scenes use.
#pragma once
#include "engine/engine.h"

namespace vel::content {

void RegisterAllBehaviours(Registry& r);
void AddScenes(SceneManager& scenes);
// The scene the program opens first.
const char* FirstScene();

}  // namespace vel::content
