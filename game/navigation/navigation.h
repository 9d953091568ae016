// Registration of the navigation behaviours and their operations.
#pragma once
#include "engine/engine.h"

namespace vel::game {

void RegisterNavigationBehaviours(Registry& r);

}  // namespace vel::game
