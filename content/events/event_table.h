// The game's events, one row each: the card of the event lists, the dress-up scene
// and its premium pieces. Event n's key opens its card; its scene unlocks event
// n + 1 (and the free scene "Velmira" event 2, as event 1 does). Every challenge is
// played in the one multi scene; challenge n opens with free event n, the first
// with the multi mode. What each event's lock controller holds is its row in
// game/locks/locking.cpp.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "content/dressup/wardrobe_table.h"
#include "game/locks/locking.h"

namespace vel::content {

// Item `item` (1-based) of its category, under the lock overlay `lock` (also its
// preference key) at `price` coins.
struct PremiumPiece {
  Category category;
  int item;
  std::string lock;
  int price;
};

struct EventEntry {
  int number;
  std::string title;
  std::string scene;        // every event scene's name contains "Velmira"
  std::string key;          // 1 under it opens the event's card
  std::string card;         // "event/n"
  std::string background;   // "bag/n"
  std::string description;  // the theme, on the description panel
  std::vector<PremiumPiece> premium;
};

// The game::kEventCount events, in order: event n is Events()[n - 1].
std::span<const EventEntry> Events();

}  // namespace vel::content
