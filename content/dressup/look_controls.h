// The look controls of a dress-up scene: the column beside the character (undo,
// redo, reset, random look, my looks), the "My looks" panel with its 12 slots and
// the code buttons, and the "Why?" breakdown of a result.
#pragma once
#include "content/scene_kit.h"

namespace vel::game {
class DressUp;
}

namespace vel::content {

// The column, a child of the tab bar (it goes when the bar goes); the panels on
// `panels`.
void BuildLookControls(SceneKit& kit, game::DressUp* d, GameObject* bar, GameObject* panels);
// A "Why?" button on a result panel that opens the breakdown.
void AddWhyButton(SceneKit& kit, game::DressUp* d, GameObject* parent, Vec2 pos);

}  // namespace vel::content
