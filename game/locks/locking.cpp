/*
 * Turns one table row per event into a lock controller that sells items for coins and remembers
 * the sale. The event rows are merged with the usual names once, and that merged list drives both
 * the restore pass at scene start and the operations registered under each event's type. A
 * purchase runs from LockedItems, which notes the tapped overlay and the price, into BuyItems,
 * which charges and stores 1 under the overlay's name. Restore later reads that same key, so the
 * overlay's object name is the link between the two and must stay stable.
 */
#include "game/locks/locking.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "game/dressup/dress_up.h"
#include "game/progress/achievements.h"
#include "game/state/keys.h"

namespace vel::game {

namespace {

using C = LockCategory;

// The names most events give each category, in LockCategory order.
constexpr LockCategoryInfo kUsualNames[] = {
    {C::Dresses, "UnlockDressUpItemPurchased", "AllLockedDress", "AllDressLockedimages"},
    {C::Skirts, "AllSkirtsUnlocked", "AllLockedSkirts", "AllLockedSkirtImage"},
    {C::Tops, "AllTopsUnlock", "AllLockedTops", "AllLockedTopImage"},
    {C::Shoes, "AllShoesUnlocked", "AllLockedShoes", "AllLockedShoesImage"},
    {C::Necklaces, "UnlockNeclaces", "AllLockedNeclace", "AllLockedNeclaceImage"},
    {C::Earrings, "UnlockEarings", "AllLockedEaring", "AllLockedEaringImage"},
    {C::Bracelets, "UnlockBraclets", "AllLockedBraclet", "AllLockedBracletImage"},
    {C::SkinTones, "UnlockSkintone", "AllSkinTone", "AllLockedSkinTone"},
    {C::Blushes, "UnlockBlushes", "AllLockedBlush", "AllLockedBlushImages"},
    {C::EyeShades, "UnlockEyeShades", "AllEyeShade", "AllShadeLockedimage"},
    {C::Lipsticks, "UnlockLipsStick", "AllLipsStick", "AllLockedLipsstick"},
    {C::Wigs, "UnlockWigs", "AllLockedWigs", "AllLockedWigsImage"},
    {C::Glasses, "UnlockGlasses", "Allglasses", "AllLockedGlasses"},
    {C::Crowns, "AllCrownUnlocked", "AllCrowns", "AllLockedCrowns"},
    {C::Jeans, "AllJeanUnlocked", "AllJeans", "AllLockedJeans"},
    {C::Jackets, "AllJacketsUnlocked", "AllJackets", "AllLockedJackets"},
    {C::Bags, "AllBagsUnlocked", "AllBags", "AllLockedBags"},
    {C::Sticks, "AllSticksUnlocked", "AllSticks", "AllLockedSticks"},
    {C::Veils, "UnlockVeil", "AllVeil", "AllLockedVeil"},
};
static_assert(std::size(kUsualNames) == kLockCategories, "a row for every lock category");
static_assert(
    [] {
      // Equal length would not reveal two swapped rows. HeldBy walks this table from top to
      // bottom, so its order becomes the restore order.
      for (int c = 0; c < kLockCategories; ++c)
        if (kUsualNames[c].category != static_cast<C>(c)) return false;
      return true;
    }(),
    "rows in LockCategory order");

// What one event's controller holds (every category but `without`, in restore order),
// the names of its own where they are not the usual ones, and its answer to a tap.
struct EventLocks {
  // Lists what the event lacks, so a category added to the usual names is held by every event
  // until it is named here.
  std::vector<C> without{};
  std::vector<LockCategoryInfo> ownNames{};
  bool clickOnTap = true;
  bool tapClosesPanels = false;
};

// Used by events 1 and 2. Only the restore name differs from the usual row; the array names are
// the same.
constexpr LockCategoryInfo kEarlyGlasses{C::Glasses, "AllGlassesUnlocked", "Allglasses", "AllLockedGlasses"};
// Used by events 6 and 7, again with only the restore name changed.
constexpr LockCategoryInfo kLateJackets{C::Jackets, "UnlockJacketPurchased", "AllJackets", "AllLockedJackets"};

// Row n - 1 is event n.
const EventLocks kEventLocks[] = {
    {.without = {C::Jackets, C::Bags, C::Sticks, C::Veils},
     .ownNames = {kEarlyGlasses, {C::Jeans, "AllJeansUnlocked", "AllJeansbtn", "AllLockedjean"}}},
    {.without = {C::Crowns, C::Sticks, C::Veils},
     .ownNames = {kEarlyGlasses, {C::Jeans, "AllJeansUnlocked", "AllJeansShort", "AllLockedJeans"}}},
    {.without = {C::Glasses, C::Jeans, C::Veils}},
    {.without = {C::Tops, C::Jeans, C::Sticks, C::Veils}},
    {.without = {C::Glasses, C::Jeans}, .clickOnTap = false},
    {.without = {C::Skirts, C::Jeans, C::Veils}, .ownNames = {kLateJackets}},
    {.without = {C::Veils}, .ownNames = {kLateJackets}, .tapClosesPanels = true},
    {.without = {C::Jeans, C::Veils}},
};
static_assert(std::size(kEventLocks) == kEventCount, "a lock row for every event");

const EventLocks& LocksOf(int event) {
  // The assertion is gone in builds with NDEBUG, so callers must stay in range themselves.
  // EventLocking's static_assert does this for controllers, and the loop bounds do it for the
  // table.
  assert(event >= 1 && event <= kEventCount);
  return kEventLocks[event - 1];
}

// Event 1, for example, leaves out four of the 19 categories and so gets 15 rows, two of them,
// glasses and jeans, under its own names.
std::vector<LockCategoryInfo> HeldBy(const EventLocks& e) {
  std::vector<LockCategoryInfo> held;
  for (const LockCategoryInfo& usual : kUsualNames) {
    if (std::find(e.without.begin(), e.without.end(), usual.category) != e.without.end()) continue;
    auto own = std::find_if(e.ownNames.begin(), e.ownNames.end(),
                            [&](const LockCategoryInfo& i) { return i.category == usual.category; });
    // An own row replaces the usual one whole, so it has to repeat the names that do not differ.
    held.push_back(own != e.ownNames.end() ? *own : usual);
  }
  return held;
}

void Hide(GameObject* g) {
  if (g) g->SetActive(false);
}

void ClickSound() {
  if (DressUp* d = DressUp::instance()) d->SoundsPlay();
}
void ItemSound() {
  if (DressUp* d = DressUp::instance()) d->TaskPlay();
}

}  // namespace

const std::vector<LockCategoryInfo>& LockedCategoriesOf(int event) {
  // Built on the first call and never changed afterwards, so references to the lists, and the
  // pointers FindLockCategory returns into them, stay valid while the program runs.
  static const auto table = [] {
    std::array<std::vector<LockCategoryInfo>, kEventCount + 1> t;  // 0: no event
    for (int e = 1; e <= kEventCount; ++e) t[static_cast<size_t>(e)] = HeldBy(LocksOf(e));
    return t;
  }();
  // Numbers outside 1 to 8 are sent to slot 0, which the loop above leaves empty.
  return table[static_cast<size_t>(event >= 1 && event <= kEventCount ? event : 0)];
}

const LockCategoryInfo* FindLockCategory(int event, LockCategory c) {
  for (const LockCategoryInfo& i : LockedCategoriesOf(event))
    if (i.category == c) return &i;
  return nullptr;
}

void Locking::Start() {
  for (const LockCategoryInfo& i : LockedCategoriesOf(event_)) Restore(i.category);
}

void Locking::Restore(LockCategory c) {
  // The overlays lead the loop, since the key is the overlay's name. An overlay with a stored 1 is
  // hidden even if its item is missing.
  Arrays& a = Category(c);
  for (size_t i = 0; i < a.locks.size(); ++i) {
    GameObject* lock = a.locks[i];
    if (!lock || PlayerPrefs::GetInt(lock->name) != 1) continue;
    if (i < a.items.size() && a.items[i])
      if (auto* b = a.items[i]->GetComponent<Button>()) b->SetEnabled(true);
    lock->SetActive(false);
  }
}

void Locking::LockedItems(int price) {
  Obj = Engine::Current().selectedObject;
  Objbtn = Obj ? Obj->GetComponent<Button>() : nullptr;
  ObjName = Obj ? Obj->name : std::string();
  Debug::Log("selected obj is" + ObjName);
  // BuyItems takes the price from this field and has no parameter for it, so it must be set before
  // the call.
  count1 = price;
  BuyItems();
  // Both answers to the tap come after BuyItems whatever its result, so in event 7 the unlock
  // panels close even when the coins were too few.
  if (LocksOf(event_).clickOnTap) ClickSound();
  if (LocksOf(event_).tapClosesPanels) HidePanels();
}

void Locking::BuyItems() {
  int balance = PlayerPrefs::GetInt(keys::TotalCoins);
  // An exact balance is enough: 500 coins buy an item at 500 and leave 0, while 499 open the panel
  // and change nothing stored.
  if (balance < count1) {
    Debug::Log("Not enough coins");
    if (NeedMoreCoinsPanel) NeedMoreCoinsPanel->SetActive(true);
    Engine::Current().device->Vibrate(50);
    return;
  }
  // Without a tapped overlay there is nothing to open, so nothing is charged.
  if (!Obj) {
    Debug::LogWarning("Locking" + std::to_string(event_) + ": no overlay selected");
    return;
  }
  PlayerPrefs::SetInt(keys::TotalCoins, PlayerPrefs::GetInt(keys::TotalCoins) - count1);
  Debug::Log("PlayerPref coins wala = " + std::to_string(PlayerPrefs::GetInt(keys::TotalCoins)));
  // The overlay is a child of its item, so the parent's button is the one to open. This saves a
  // search through the category arrays.
  Button* bought = Obj->parent() ? Obj->parent()->GetComponent<Button>() : nullptr;
  if (bought) bought->SetEnabled(true);
  // The same key and value that Restore looks for at the next scene start; without it the item
  // would be locked again.
  PlayerPrefs::SetInt(ObjName, 1);
  Debug::Log("Item Purchased by Coin");
  AchievementUpdater::Progress(achievement_keys::ItemsBought, 1);
  Obj->SetActive(false);
  HidePanels();
  ItemSound();
  // What the player paid for goes on at once, as a tap on it would put it on.
  if (bought && bought->IsTappable()) bought->Click();
}

void Locking::HidePanels() {
  Hide(UnlockPanel);
  // The parent is checked here because it is followed; the grandparent may be null, as Hide
  // accepts that.
  if (unlockAccess && unlockAccess->parent()) Hide(unlockAccess->parent()->parent());
  Hide(UnlockMakeUpPanel);
}

void popupopen::OnEnable() {
  if (gameObject()->name != "UnlcokpanelDressItems") Time::SetTimeScale(0);
}

namespace {

template <class T, size_t... I>
void RegisterRestores(TypeBuilder<T>& t, int event, std::index_sequence<I...>) {
  // RestoreOp needs its category as a compile-time constant, so the call is made for every
  // category and the lookup drops those the event lacks. Event 1 holds no jackets and so gets no
  // jackets operation.
  auto one = [&]<size_t K>() {
    constexpr LockCategory c = static_cast<LockCategory>(K);
    if (const LockCategoryInfo* info = FindLockCategory(event, c)) t.template Op<&Locking::RestoreOp<c>>(info->restore);
  };
  (one.template operator()<I>(), ...);
}

// The controller types exist only as template arguments: one entry per event
// adds or registers its own.
template <int N>
struct EventType {
  static Locking* Add(GameObject* obj) { return obj->AddComponent<EventLocking<N>>(); }
  static void Register(Registry& r) {
    auto t = r.Register<EventLocking<N>>("Locking" + std::to_string(N));
    t.template Op<&Locking::LockedItems>("LockedItems").template Op<&Locking::BuyItems>("BuyItems");
    // The held categories are found by event number, so N here must match the number in the
    // registered name.
    RegisterRestores(t, N, std::make_index_sequence<kLockCategories>{});
  }
};

struct EventTypeEntry {
  Locking* (*add)(GameObject*);
  void (*registerType)(Registry&);
};

template <size_t... I>
constexpr std::array<EventTypeEntry, sizeof...(I)> EventTypes(std::index_sequence<I...>) {
  // The index starts at 0 and events at 1, hence I + 1: entry 0 adds and registers "Locking1", and
  // entry 7 "Locking8".
  return {EventTypeEntry{&EventType<I + 1>::Add, &EventType<I + 1>::Register}...};
}
constexpr auto kEventTypes = EventTypes(std::make_index_sequence<kEventCount>{});

}  // namespace

Locking* AddLockingController(GameObject* obj, int event) {
  // The range is tested before the subtraction is used as an index: 0 and 9 both give nullptr, and
  // nothing is added to the object.
  return event >= 1 && event <= kEventCount ? kEventTypes[static_cast<size_t>(event - 1)].add(obj) : nullptr;
}

void RegisterLockBehaviours(Registry& r) {
  // Walking the same table that AddLockingController uses means that every controller it can add
  // is also registered.
  for (const EventTypeEntry& e : kEventTypes) e.registerType(r);
  r.Register<popupopen>("popupopen").Op<&popupopen::DisablePop>("DisablePop").Op<&popupopen::TimeStop>("TimeStop");
  r.Register<UnlockPanelOpen>("UnlockPanelOpen").Op<&UnlockPanelOpen::TimeStop>("TimeStop");
  r.Register<PanelReward>("PanelReward").Op<&PanelReward::OffPanel>("OffPanel");
}

}  // namespace vel::game
