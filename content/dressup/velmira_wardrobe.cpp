// The free dress-up scene "Velmira": the whole wardrobe, a few premium pieces
// locked, and the tab bar of both halves.
#include "content/dressup/wardrobe_table.h"
#include "content/events/event_table.h"
#include "game/state/scene_names.h"

namespace vel::content {

// Counts from 1, so picture i sits at index i - 1; Lock relies on that when it turns a piece's
// number into an index. An n of 0 gives an empty list.
std::vector<WardrobeItem> Numbered(const std::string& prefix, int n) {
  std::vector<WardrobeItem> v;
  for (int i = 1; i <= n; ++i) v.push_back({prefix + std::to_string(i), {}, 0});
  return v;
}

std::vector<std::string> NumberedNames(const std::string& prefix, int n) {
  std::vector<std::string> v;
  for (int i = 1; i <= n; ++i) v.push_back(prefix + std::to_string(i));
  return v;
}

// A number outside the list is ignored without a message, and the piece stays open. Number 21
// changes index 20. A second call on the same piece replaces its lock name and price.
void Lock(std::vector<WardrobeItem>& items, int num, const std::string& lock, int price) {
  if (num < 1 || num > static_cast<int>(items.size())) return;
  items[static_cast<size_t>(num - 1)].lock = lock;
  items[static_cast<size_t>(num - 1)].price = price;
}

static WardrobeTable MakeVelmira() {
  WardrobeTable t;
  t.sceneName = game::scenes::Velmira;
  t.nextLevel = Events()[1].key;  // as event 1's scene does
  t.background = "bag/0";
  t.title = "Velmira";
  t.description =
      "Tonight is the grand wedding ball! Choose a dress, a sari or a short dress, add jewels and "
      "make-up, and show the judges your most dazzling look.";
  using C = Category;
  // The lists have to be filled before the Lock calls below, because Lock does nothing on an empty
  // list.
  for (int c = 0; c < kCategories; ++c) {
    const CategoryRow& row = CategoryOf(static_cast<C>(c));
    t[row.category] = Numbered(row.art, row.pictures);
  }
  t.handRightParts = NumberedNames("handpart/right/", 6);
  t.handLeftParts = NumberedNames("handpart/left/", 6);
  t.lehngaDopatas = NumberedNames("dopata/lehnga/", 6);
  t.sariDopatas = NumberedNames("dopata/sari/", 6);

  // Premium pieces: bought with coins once the event's lock controller is in place.
  Lock(t[C::Dress], 21, "VelmiraDressLock21", 300);
  Lock(t[C::Dress], 22, "VelmiraDressLock22", 400);
  Lock(t[C::Sari], 16, "VelmiraSariLock16", 300);
  Lock(t[C::Necklace], 10, "VelmiraNecklaceLock10", 200);
  Lock(t[C::Crown], 8, "VelmiraCrownLock8", 250);
  Lock(t[C::Hair], 10, "VelmiraWigLock10", 200);
  // A copy of this table keeps the value unless it is overwritten, as MakeEventWardrobe does with
  // its own event's number.
  t.lockEvent = 1;

  auto icon = [](int n) { return "ui/tab_icon/" + std::to_string(n); };
  using H = Half;
  // List order is bar order, while the first field is the tab's own number; the 21 entries use 0
  // to 20 once each, so a new tab would take 21. Icon numbers are separate from both. Tabs 19 and
  // 15 name no category and keep the default, Category::Dress.
  t.tabs = {
      // dress half, in bar order
      {17, H::Dress, icon(1), TabRole::Grid, C::Dress},
      {18, H::Dress, icon(2), TabRole::Grid, C::Sari},
      {20, H::Dress, icon(3), TabRole::Grid, C::ShortDress},
      {16, H::Dress, icon(4), TabRole::Grid, C::Top},
      {0, H::Dress, icon(6), TabRole::Grid, C::Shrug},
      {19, H::Dress, icon(22), TabRole::Mangalsutra},
      {1, H::Dress, icon(7), TabRole::Grid, C::Mala},
      {2, H::Dress, icon(5), TabRole::Grid, C::Gloves},
      {3, H::Dress, icon(18), TabRole::Grid, C::Shoes},
      {4, H::Dress, icon(19), TabRole::Grid, C::Bag},
      {5, H::Dress, icon(20), TabRole::Grid, C::Bouquet},
      {15, H::Dress, icon(21), TabRole::Background},
      // make-up half
      {7, H::MakeUp, icon(12), TabRole::Grid, C::SkinTone},
      {8, H::MakeUp, icon(9), TabRole::Grid, C::EyeShade},
      {9, H::MakeUp, icon(10), TabRole::Grid, C::Lips},
      {10, H::MakeUp, icon(11), TabRole::Grid, C::Blush},
      {11, H::MakeUp, icon(13), TabRole::Grid, C::Hair},
      {12, H::MakeUp, icon(14), TabRole::Grid, C::Necklace},
      {13, H::MakeUp, icon(16), TabRole::Grid, C::Earrings},
      {14, H::MakeUp, icon(15), TabRole::Grid, C::Bracelet},
      {6, H::MakeUp, icon(17), TabRole::Grid, C::Crown},
  };
  return t;
}

// Built on the first call and shared from then on, so code that needs a variant, such as the event
// wardrobes, copies the table and changes the copy.
const WardrobeTable& VelmiraWardrobe() {
  static const WardrobeTable t = MakeVelmira();
  return t;
}

}  // namespace vel::content
