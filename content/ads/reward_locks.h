// Items of some event scenes opened by ads instead of coins: rewarded-video lock
// overlays of the three kinds and one interstitial lock, each on an open item, with
// the confirmation pop-up where a row asks for it. One row per lock.
#pragma once
#include "content/dressup/dressup_scene.h"
#include "content/dressup/wardrobe_table.h"
#include "content/scene_kit.h"

namespace vel::content {

// Adds the ad locks of the table's scene (none for most scenes).
void AddAdLocks(Scene& s, DressUpSceneParts& parts, const WardrobeTable& t);

// Adds a watch-a-video button's confirmation pop-up to `panels` (hidden at its start).
GameObject* VideoConfirmationPopup(SceneKit& kit, GameObject* panels);

}  // namespace vel::content
