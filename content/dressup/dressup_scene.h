// The dress-up scene builder, shared by the free scene, the events and the multi
// scene: one wardrobe table in, one scene out (character layers, tab bar,
// item grids, review controls, description and result panels, emoji reactions).
#pragma once
#include <array>
#include <vector>

#include "content/dressup/wardrobe_table.h"
#include "engine/engine.h"

namespace vel::game {
class DressUp;
}

namespace vel::content {

// What the builder made that later builders wire up further (lock controllers,
// multi panels).
struct DressUpSceneParts {
  game::DressUp* controller = nullptr;
  GameObject* panels = nullptr;  // the canvas of the pop-up panels
  GameObject* canvas = nullptr;  // the dressing view's canvas
  // The description's card; a multi scene's comes empty for the challenge builder.
  GameObject* descriptionCard = nullptr;
  // Per category, in item order: the item buttons, and for each locked item its
  // overlay (a child of its item, named by the item's lock, button enabled) paired
  // with the price.
  std::array<std::vector<GameObject*>, kCategories> itemButtons;
  struct LockedItem {
    GameObject* item;
    GameObject* overlay;
    int price;
  };
  std::array<std::vector<LockedItem>, kCategories> locked;
};

DressUpSceneParts BuildDressUpScene(Scene& s, const WardrobeTable& t);

// "Velmira", the free dress-up scene.

}  // namespace vel::content
