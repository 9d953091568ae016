// The wardrobe categories, one row each: how the dress-up builder makes a
// category's grid (object names, the controller's wear and remove operations and
// arrays), the catalogue shelf and the lock category of its
// locked pieces, and its art. The rows are in categories.cpp, counted and in
// Category order when compiled.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/locks/locking.h"

namespace vel::game {
class DressUp;
}

namespace vel::content {

enum class Category : uint8_t {
  Dress, Sari, ShortDress, Top, Gloves,
  Shrug,  // the shrug grid; the mangalsutra button cycles through the same pictures
  Mala, Hair, Necklace, Bracelet, Earrings, Crown, Shoes, Bag, Bouquet, SkinTone, Blush, EyeShade, Lips,
  Count
};
constexpr int kCategories = static_cast<int>(Category::Count);

// Where the unlock catalogues show a category's locked pieces, as the tab bar groups
// its tabs: the dress half, the make-up half, and the jewels within the make-up half.
enum class Shelf : uint8_t { Dress, MakeUp, Accessories };

struct CategoryRow {
  Category category;
  const char* name;  // object names: "<name>_<n>" items, "<name>Remove", "<name>Grid"
  const char* wear;
  const char* remove;
  std::vector<Sprite*> game::DressUp::*sprites;
  std::vector<Image*> game::DressUp::*glows;
  Shelf shelf;
  game::LockCategory lock;  // the lock controllers' arrays its locked pieces go in
  const char* art;          // the pictures: art + "1" .. art + pictures
  int pictures;
};

const CategoryRow& CategoryOf(Category c);

// The tile picture of an item's layer sprite ("dress/3" -> "thumb/dress/3").
std::string ThumbnailOf(const std::string& sprite);

}  // namespace vel::content
