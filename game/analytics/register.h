#pragma once
#include "engine/registry.h"

namespace vel::game {

// The analytics and reminder behaviours and their operations.
void RegisterAnalyticsBehaviours(Registry& r);

}  // namespace vel::game
