// The events' dress-up scenes: the shared dress-up builder fed by each event's
// wardrobe table (made from its row in event_table.cpp), plus the event's lock
// controller, its unlock panels and the overlays' purchase bindings.
#pragma once
#include "content/dressup/dressup_scene.h"
#include "engine/engine.h"
#include "game/locks/locking.h"

namespace vel::content {

// The wardrobe table of event 1..game::kEventCount.
const WardrobeTable& EventWardrobe(int event);

// Adds the lock controller of `t.lockEvent` (none when 0) to a built dress-up
// scene: every locked item in its category arrays, each overlay's tap bound to
// `LockedItems` with its price, and the unlock panels.
game::Locking* AddEventLocks(Scene& s, DressUpSceneParts& parts, const WardrobeTable& t);

// A dress-up scene with its event's locks.
void BuildEventScene(Scene& s, const WardrobeTable& t);
// Design events on a dress-up scene's canvases, panels and buttons.
void TrackDressUpDesignEvents(Scene& s);

// The event scenes, in event order.
void AddEventScenes(SceneManager& scenes);

}  // namespace vel::content
