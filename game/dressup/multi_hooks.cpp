// Multi-mode branches of the shared DressUp steps. The opponent match and the
// multi clock come with the challenge mode, which fills these in; until then a
// multi scene dresses and confirms like a free one without a clock or opponent.
#include "game/dressup/dress_up.h"

namespace vel::game {

// Scene start, multi only: the player's id and the background chosen earlier in the run.
void DressUp::MultiSceneStart() {}

// The description has closed with an opponent found: start the opponent's dressing
// time and the clock.
void DressUp::MultiDescriptionClosed() {}

// Every frame, multi only: the time-up and opponent-ready checks and the clock displays.
void DressUp::MultiUpdate() {}

}  // namespace vel::game
