// The eight events' wardrobes: the full wardrobe of the free scene under each
// event's theme, with its own premium pieces locked in the categories its lock
// controller holds. "RoyalTiara" is one crown shared by the wedding and the
// palace ball: bought in one, it is open in both.
#include "content/events/event_scenes.h"
#include "content/navigation/nav_kit.h"

namespace vel::content {

namespace {

// One premium piece: the item number counts from 1 within its category, and the lock name points
// to a string literal, which Lock copies into the wardrobe.
struct Locked {
  Category category;
  int item;
  const char* lock;
  int price;
};

// Carries no event number; its position in kDesigns is what ties it to an event.
struct EventDesign {
  const char* description;
  std::vector<Locked> locks;
};

// Entry event - 1 belongs to that event, so the order must match Events(). The size is fixed at 8:
// a ninth entry does not compile, but a missing one would leave a null description, which Make
// cannot assign to a string. The vectors are filled during program start-up, so EventWardrobe is
// to be called after that and not from another file's static initialiser.
const EventDesign kDesigns[8] = {
    {"The royal wedding of the season! Dress the bride in her finest lehenga or sari, with gold jewels and a tiara.",
     {{Category::Dress, 21, "WeddingDress21", 300}, {Category::Dress, 22, "WeddingDress22", 400},
      {Category::Sari, 16, "WeddingSari16", 300}, {Category::Necklace, 10, "WeddingNecklace10", 200},
      {Category::Crown, 8, "RoyalTiara", 250}, {Category::EyeShade, 8, "WeddingEyeShade8", 100}}},
    {"Lamps glow all over town for the festival of lights. Pick a bright sari and sparkle like the night sky.",
     {{Category::Sari, 15, "FestivalSari15", 250}, {Category::Sari, 16, "FestivalSari16", 350},
      {Category::ShortDress, 12, "FestivalShort12", 200}, {Category::Bag, 8, "FestivalBag8", 150},
      {Category::Shrug, 10, "FestivalShrug10", 150}, {Category::Earrings, 10, "FestivalEarrings10", 150}}},
    {"Balloons, cake and music: your best friend's birthday party starts soon. Be the fun one in the room!",
     {{Category::Dress, 20, "PartyDress20", 300}, {Category::Top, 10, "PartyTop10", 150},
      {Category::Bouquet, 6, "PartyBouquet6", 120}, {Category::Shoes, 8, "PartyShoes8", 150},
      {Category::Lips, 8, "PartyLips8", 80}, {Category::Bracelet, 8, "PartyBracelet8", 120}}},
    {"Cameras flash on the red carpet. A gown, gloves and diamonds: walk it like a star.",
     {{Category::Dress, 22, "CarpetDress22", 450}, {Category::Gloves, 6, "CarpetGloves6", 150},
      {Category::Necklace, 9, "CarpetNecklace9", 250}, {Category::Shoes, 7, "CarpetShoes7", 200},
      {Category::Crown, 7, "CarpetCrown7", 300}, {Category::Bag, 7, "CarpetBag7", 200}}},
    {"Sun, sea and a breezy holiday look. Light colours, a flower in the hand and a bag for the sand.",
     {{Category::Top, 9, "BeachTop9", 120}, {Category::Mala, 6, "BeachMala6", 150},
      {Category::Bouquet, 5, "BeachBouquet5", 100}, {Category::Hair, 9, "BeachWig9", 200},
      {Category::Blush, 6, "BeachBlush6", 80}, {Category::Bag, 6, "BeachBag6", 150}}},
    {"Tea in the rose garden with the whole family. Soft, graceful and fresh as spring.",
     {{Category::Dress, 19, "GardenDress19", 300}, {Category::Top, 8, "GardenTop8", 150},
      {Category::Shrug, 9, "GardenShrug9", 150}, {Category::Gloves, 5, "GardenGloves5", 120},
      {Category::Bouquet, 4, "GardenBouquet4", 100}, {Category::SkinTone, 6, "GardenSkin6", 100}}},
    {"The city never sleeps. Dress for a night out on the rooftop, bold and shining under the lights.",
     {{Category::ShortDress, 11, "CityShort11", 250}, {Category::Top, 7, "CityTop7", 150},
      {Category::Shrug, 8, "CityShrug8", 200}, {Category::Gloves, 4, "CityGloves4", 150},
      {Category::Earrings, 9, "CityEarrings9", 180}, {Category::Shoes, 6, "CityShoes6", 200},
      {Category::EyeShade, 7, "CityEyeShade7", 100}}},
    {"The palace ball! Only the grandest gown, the richest jewels and a crown will do tonight.",
     {{Category::Dress, 21, "PalaceDress21", 450}, {Category::Sari, 14, "PalaceSari14", 400},
      {Category::Crown, 8, "RoyalTiara", 300}, {Category::Necklace, 10, "PalaceNecklace10", 300},
      {Category::Bracelet, 7, "PalaceBracelet7", 200}, {Category::Hair, 10, "PalaceWig10", 250}}},
};

// Expects event in 1..8 and does not check it; the loop in EventWardrobe keeps to that range. The
// scene name, title, background and next key come from the event's row, the description and locks
// from kDesigns.
WardrobeTable Make(int event) {
  const EventEntry& e = Events()[static_cast<size_t>(event - 1)];
  const EventDesign& d = kDesigns[event - 1];
  WardrobeTable t = VelmiraWardrobe();
  // Keeps only each item's picture, so the free scene's locks and prices do not carry over into
  // the event. The event's own locks have to be set after this.
  for (auto& list : t.items)
    for (WardrobeItem& item : list) item = WardrobeItem{item.sprite, {}, 0};
  t.sceneName = e.scene;
  // The event's number, used as an index, points at the next row: event 3 reads Events()[3], which
  // holds FreeModeEvent4. Event 8 has no next row, so the test also keeps the index in range.
  t.nextLevel = event < 8 ? Events()[static_cast<size_t>(event)].key : std::string();
  t.background = e.background;
  t.title = e.title;
  t.description = d.description;
  for (const Locked& l : d.locks) Lock(t[l.category], l.item, l.lock, l.price);
  // Has to name the same event as the locks set above, since it selects the controller they are
  // registered with.
  t.lockEvent = event;
  return t;
}

}  // namespace

// The tables are made together on the first call and only read afterwards, so a returned reference
// stays valid.
const WardrobeTable& EventWardrobe(int event) {
  static const std::vector<WardrobeTable> tables = [] {
    std::vector<WardrobeTable> v;
    // Goes up from 1 so that event e lands at index e - 1, where the lookup below expects it.
    for (int e = 1; e <= 8; ++e) v.push_back(Make(e));
    return v;
  }();
  // Event 8 reads index 7; anything outside 1..8, such as 0 or 9, falls back to index 0, the first
  // event's wardrobe.
  return tables[static_cast<size_t>(event < 1 || event > 8 ? 0 : event - 1)];
}

}  // namespace vel::content
