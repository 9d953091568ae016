// The game's part of the engine's footprint (Engine::Sizes): the ad hub's and the
// networks' records, the interstitial cap, the achievement queue, the promotion lists.
#pragma once

namespace vel {
class Engine;
}

namespace vel::content {

// Called once by SetUpGame.
void AddGameSizeSource(Engine& engine);

}  // namespace vel::content
