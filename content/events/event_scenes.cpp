/*
 * Turns the event rows into playable dress-up scenes. AddEventScenes registers a builder for each
 * row; when one runs, EventWardrobe supplies the event's table and BuildEventScene has the shared
 * builder create the scene, then adds locks, ad locks and design tracking. The shared builder must
 * run first, because the parts it returns carry the locked pieces to the later steps.
 * AddEventLocks hands each locked piece to the lock controller, binds its overlay to a purchase
 * and shows the piece in one of three catalogues.
 */
#include "content/analytics/design_tracking.h"
#include "content/events/event_scenes.h"

#include <algorithm>

#include "content/ads/reward_locks.h"
#include "content/events/event_table.h"
#include "content/navigation/nav_kit.h"
#include "game/dressup/dress_up.h"
#include "game/navigation/scene_glue.h"

namespace vel::content {

namespace {

using game::LockCategory;

GameObject* FindRoot(Scene& s, const std::string& name) {
  for (auto& r : s.roots())
    if (r->name == name) return r.get();
  return nullptr;
}

// The count is also the index of the next free slot, so a catalogue is passed on by reference; a
// copy would place later pieces over earlier ones.
struct Catalogue {
  GameObject* root;
  GameObject* items;  // the row the pieces go in
  int count = 0;
};

// A catalogue card of the locked pieces of one shelf: a picture and a price for each.
Catalogue CatalogueCard(SceneKit& kit, GameObject* canvas, const std::string& name, const std::string& title) {
  GameObject* body = nullptr;
  Vec2 size{960, 900};
  GameObject* root = nav::Popup(kit, canvas, name, size, title, &body);
  root->AddComponent<game::popupopen>();
  vel::Text* hint = kit.Label(body, "Hint", "Tap a lock in the wardrobe to buy it with coins.", {0, -330}, {820, 80}, 36);
  hint->color = nav::kInk;
  GameObject* close = nav::CloseCross(kit, body, name + "Close", size);
  kit.Bind(close, nav::Switch(body, root), "Hide");
  kit.ClosedByEscape(root, close);
  // AddEventLocks gives this object to the controller, which takes its parent's parent as the
  // panel, so no level may be added between it, the card and the root.
  GameObject* items = kit.Object(body, "Items", {0, 40}, {900, 500});
  return {root, items};
}

void AddToCatalogue(SceneKit& kit, Catalogue& c, const DressUpSceneParts::LockedItem& l) {
  int k = c.count++;
  // Four pieces to a row, 220 apart, with rows 260 apart: the sixth piece has k = 5, so column 1
  // of row 1, at x = -110, y = -130.
  Vec2 at{-330.f + 220.f * static_cast<float>(k % 4), 130.f - 260.f * static_cast<float>(k / 4)};
  GameObject* slot = kit.Image(c.items, "Piece" + std::to_string(k + 1), "ui/item_frame", at, {190, 190});
  slot->GetComponent<vel::Image>()->raycastTarget = false;
  // The grid's own icon, as the wardrobe shows it.
  if (GameObject* icon = l.item->transform.Find("Icon") ? l.item->transform.Find("Icon")->gameObject() : nullptr) {
    GameObject* copy = GameObject::Instantiate(icon, slot);
    // Fits the icon to the 190 frame: an item 95 wide gives 2. The floor of 1 avoids dividing by
    // zero, and the offset is scaled too so that the icon keeps its place in the frame.
    float k2 = 190.f / std::max(1.f, l.item->transform.size.x);
    copy->transform.localPosition = copy->transform.localPosition * k2;
    copy->transform.localScale = {k2, k2, 1};
  }
  GameObject* tag = kit.Image(slot, "PriceTag", "ui/coins_bar", {0, -110}, {170, 56});
  kit.Image(tag, "Coin", "ui/coin", {-62, 0}, {44, 44});
  vel::Text* price = kit.Label(tag, "Price", std::to_string(l.price), {18, 0}, {110, 48}, 32);
  price->color = nav::kWhite;
  price->bold = true;
}

// The free scene's wardrobe under the event's theme: all of it open but the event's
// own premium pieces.
WardrobeTable MakeEventWardrobe(const EventEntry& e) {
  WardrobeTable t = VelmiraWardrobe();
  // Drops the free scene's locks from the copy. This has to come before the event's own Lock
  // calls, or it would wipe them as well.
  for (auto& list : t.items)
    for (WardrobeItem& item : list) {
      item.lock.clear();
      item.price = 0;
    }
  t.sceneName = e.scene;
  // Numbers start at 1 and indices at 0, so an event's number is the index of the next row: event
  // 1 reads Events()[1], event 2's key. The last event has no next row and gets an empty key.
  t.nextLevel = static_cast<size_t>(e.number) < Events().size() ? Events()[static_cast<size_t>(e.number)].key : "";
  t.background = e.background;
  t.title = e.title;
  t.description = e.description;
  for (const PremiumPiece& p : e.premium) Lock(t[p.category], p.item, p.lock, p.price);
  t.lockEvent = e.number;
  return t;
}

}  // namespace

game::Locking* AddEventLocks(Scene& s, DressUpSceneParts& parts, const WardrobeTable& t) {
  game::Locking* lock = game::AddLockingController(s.CreateObject("Locking"), t.lockEvent);
  // Without a controller no panel is built, no overlay is bound, and the caller gets null.
  if (!lock) return nullptr;
  SceneKit kit(s);
  GameObject* panels = parts.panels;

  // Not enough coins: holds the clock until it is closed.
  GameObject* body = nullptr;
  GameObject* need = nav::Popup(kit, panels, "NeedMoreCoinsPanel", {860, 700}, "Not enough coins", &body);
  need->AddComponent<game::popupopen>();
  kit.Image(body, "Coin", "ui/coin", {0, 90}, {180, 180});
  vel::Text* msg = kit.Label(body, "Text", "Finish looks to earn more coins.", {0, -70}, {720, 90}, 42);
  msg->color = nav::kInk;
  GameObject* ok = nav::TextButton(kit, body, "NeedMoreCoinsOk", "ui/button", {0, -220}, {360, 120}, "OK", 52);
  kit.Bind(ok, nav::Switch(body, need), "Hide");
  kit.ClosedByEscape(need, ok);
  lock->NeedMoreCoinsPanel = need;

  // The catalogues: the dress one lets the clock run, the other two hold it.
  Catalogue dress = CatalogueCard(kit, panels, "UnlcokpanelDressItems", "Premium looks");
  Catalogue makeup = CatalogueCard(kit, panels, "UnlockMakeUpPanel", "Premium make-up");
  Catalogue access = CatalogueCard(kit, panels, "UnlockAccessPanel", "Premium jewels");
  lock->UnlockPanel = dress.root;
  lock->UnlockMakeUpPanel = makeup.root;
  lock->unlockAccess = access.items;  // its parent's parent is the panel
  GameObject* card = dress.root->GetChild(0);
  kit.Bind(nav::TextButton(kit, card, "ShowMakeUp", "ui/button", {-200, -200}, {340, 110}, "Make-up", 44),
           nav::Switch(card, makeup.root), "Show");
  kit.Bind(nav::TextButton(kit, card, "ShowJewels", "ui/button", {200, -200}, {340, 110}, "Jewels", 44),
           nav::Switch(card, access.root), "Show");

  for (int c = 0; c < kCategories; ++c) {
    const CategoryRow& category = CategoryOf(static_cast<Category>(c));
    LockCategory lc = category.lock;
    Catalogue& shelf = category.shelf == Shelf::Dress ? dress : category.shelf == Shelf::MakeUp ? makeup : access;
    for (const auto& l : parts.locked[static_cast<size_t>(c)]) {
      // A category the controller does not hold is only logged; the piece is still registered and
      // bound below.
      if (!lock->Holds(lc))
        Debug::LogError("Locks: " + t.sceneName + ": " + l.overlay->name + " is in a category Locking" +
                        std::to_string(t.lockEvent) + " does not restore");
      // The two lists grow together, so an item and its overlay share an index.
      lock->Category(lc).items.push_back(l.item);
      lock->Category(lc).locks.push_back(l.overlay);
      kit.Bind(l.overlay, lock, "LockedItems", l.price);
      AddToCatalogue(kit, shelf, l);
    }
  }

  if (GameObject* canvas = FindRoot(s, "Canvas")) {
    GameObject* premium = nav::RoundButton(kit, canvas, "PremiumBtn", "ui/lock", {180, 860}, 110);
    kit.Bind(premium, parts.controller, "SoundsPlay");
    kit.Bind(premium, nav::Switch(premium, dress.root), "Show");
  }
  return lock;
}

// NeedMoreCoinsPanel, UnlockMakeUpPanel and UnlockAccessPanel are names AddEventLocks gives its
// panels, so a rename has to be made in both places.
void TrackDressUpDesignEvents(Scene& s) {
  TrackDesignEvents(s, {"DescriptionPanel", "SimpleDescription", "PanelForImage", "Congo", "FailedPanel",
                        "NeedMoreCoinsPanel", "UnlockMakeUpPanel", "UnlockAccessPanel", "TimesUpPanel",
                        "FailedPanelOfMulti", "WantToSubmitPanelBeforeTime", "UndressedPanel", "PanelForWait",
                        "SubmittingPanel"});
}

void BuildEventScene(Scene& s, const WardrobeTable& t) {
  DressUpSceneParts parts = BuildDressUpScene(s, t);
  AddEventLocks(s, parts, t);
  AddAdLocks(s, parts, t);
  TrackDressUpDesignEvents(s);
}

const WardrobeTable& EventWardrobe(int event) {
  // All tables are built on the first call and kept, so the returned references stay valid. A
  // number out of range, such as 0 or 9, gets event 1's table.
  static const std::vector<WardrobeTable> tables = [] {
    std::vector<WardrobeTable> v;
    for (const EventEntry& e : Events()) v.push_back(MakeEventWardrobe(e));
    return v;
  }();
  return tables[static_cast<size_t>(event < 1 || event > game::kEventCount ? 0 : event - 1)];
}

void AddEventScenes(SceneManager& scenes) {
  // The builder keeps only the event's number and looks the wardrobe up when the scene is built.
  for (const EventEntry& e : Events())
    scenes.AddToBuild(e.scene, [n = e.number](Scene& s) { BuildEventScene(s, EventWardrobe(n)); });
}

}  // namespace vel::content
