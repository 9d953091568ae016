// A small scene that exercises the engine: a button that counts taps into the
// preferences, a blinking routine, a pulsing tween, a delayed call.
#pragma once
#include "engine/engine.h"

namespace vel::content {

void RegisterDemoBehaviours(Registry& r);
void BuildDemoScene(Scene& s);

}  // namespace vel::content
