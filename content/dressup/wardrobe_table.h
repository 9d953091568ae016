// Wardrobe tables: what one dress-up scene offers. The free scene and every event
// (and the multi scene) is the same builder fed by its own table: scene name and
// keys, background and description, the items of each category with their locks,
// and the tab bar.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "content/dressup/categories.h"

namespace vel::content {

struct WardrobeItem {
  std::string sprite;  // the layer's picture, also the grid icon
  std::string lock;    // name of the lock overlay (its preference key); empty: open
  int price = 0;       // coins, when locked
};

enum class TabRole : uint8_t {
  Grid,         // opens the grid of its category
  Background,   // the background cycle button (tab 15)
  Mangalsutra,  // the mangalsutra cycle button (tab 19)
};
enum class Half : uint8_t { Dress, MakeUp };

struct WardrobeTab {
  int number;  // index into the bar's tab list; 7, 15, 17 and 19 have fixed roles
  Half half;
  std::string icon;
  TabRole role = TabRole::Grid;
  Category grid = Category::Dress;
};

struct WardrobeTable {
  std::string sceneName;   // "Multi" in it makes a multi scene, "Velmira" a scored free one
  std::string nextLevel;   // free mode: event key set to 1 when the look is confirmed
  std::string background;  // the scene's own background until the player picks one
  std::string title, description;  // the description panel
  std::array<std::vector<WardrobeItem>, kCategories> items;
  // Per skin tone (same order as the skin-tone items): the wrist parts; the other four
  // hand pictures are found by number ("hands/ch<n>", ...).
  std::vector<std::string> handRightParts, handLeftParts;
  std::vector<std::string> lehngaDopatas, sariDopatas;  // the opponent's dupattas
  std::vector<WardrobeTab> tabs;  // numbers 0 .. tabs.size() - 1, each once
  int lockEvent = 0;  // the event whose lock controller opens the locked items; 0: none

  std::vector<WardrobeItem>& operator[](Category c) { return items[static_cast<size_t>(c)]; }
  const std::vector<WardrobeItem>& operator[](Category c) const { return items[static_cast<size_t>(c)]; }
};

// Open items prefix + "1" .. prefix + n.
std::vector<WardrobeItem> Numbered(const std::string& prefix, int n);
std::vector<std::string> NumberedNames(const std::string& prefix, int n);
// Locks item `num` (1-based) under the overlay name `lock` at `price` coins.
void Lock(std::vector<WardrobeItem>& items, int num, const std::string& lock, int price);

// The free dress-up scene "Velmira".
const WardrobeTable& VelmiraWardrobe();

}  // namespace vel::content
