// The achievements: the list (what each counts is advanced where it happens; the
// table is in docs/architecture.md), the services and notifications that survive
// scene loads, and the panel with its button and badge on the hub.
#pragma once
#include <vector>

#include "content/scene_kit.h"
#include "game/progress/achievements.h"

namespace vel::content {

std::vector<game::Achievement> AchievementList();
// The updater, the data service and the two notifications, in the persistent scene.
void CreateAchievementServices();
// The hub's achievements button with its badge, and the panel it opens (hidden),
// with one row per achievement and the claim's "celebration" and "CoinsParticle".
void BuildAchievementsPanel(SceneKit& kit, GameObject* canvas, Vec2 buttonAt);

}  // namespace vel::content
