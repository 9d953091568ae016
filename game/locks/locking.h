// Event item locks: a locked wardrobe item is a disabled button under an overlay;
// a tap on the overlay buys it with coins. The bought state is stored as 1 under
// the overlay's object name (one key space for the whole game), and every start of
// an event's dress-up scene re-opens what was bought before.
//
// One controller class per event ("Locking1", "Locking2", ...), all the same code,
// made from one template: they differ in the categories they hold, the names
// some events give them, whether a tap plays the click sound (not in event 5) and
// whether a tap closes the unlock panels (only event 7). All of it is one row per
// event in locking.cpp.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace vel::game {

// The game's events, numbered from 1. The content's event table has a row for each,
// and so has the lock table in locking.cpp (both checked when compiled).
inline constexpr int kEventCount = 8;

enum class LockCategory : uint8_t {
  Dresses, Skirts, Tops, Shoes, Necklaces, Earrings, Bracelets, SkinTones, Blushes, EyeShades,
  Lipsticks, Wigs, Glasses, Crowns, Jeans, Jackets, Bags, Sticks, Veils, Count
};
constexpr int kLockCategories = static_cast<int>(LockCategory::Count);

// A category as one event's controller names it: its restore operation and arrays.
struct LockCategoryInfo {
  LockCategory category;
  const char* restore;  // "UnlockDressUpItemPurchased", ...
  const char* items;    // "AllLockedDress", ...
  const char* locks;    // "AllDressLockedimages", ...
};

// The categories event 1..kEventCount holds, in restore order; empty for any other number.
const std::vector<LockCategoryInfo>& LockedCategoriesOf(int event);
const LockCategoryInfo* FindLockCategory(int event, LockCategory c);

class Locking : public Behaviour {
 public:
  // The items of a category and their overlays, in parallel: overlay i is a child of item i.
  struct Arrays {
    std::vector<GameObject*> items;
    std::vector<GameObject*> locks;
  };

  int count1 = 0;  // price of the purchase under way
  GameObject* Obj = nullptr;
  std::string ObjName;
  Button* Objbtn = nullptr;
  GameObject* NeedMoreCoinsPanel = nullptr;
  GameObject* UnlockPanel = nullptr;
  GameObject* UnlockMakeUpPanel = nullptr;
  GameObject* unlockAccess = nullptr;  // the accessories panel is its parent's parent

  int event() const { return event_; }
  bool Holds(LockCategory c) const { return FindLockCategory(event_, c) != nullptr; }
  // The arrays of a category (scene data fills those the event holds).
  Arrays& Category(LockCategory c) { return arrays_[static_cast<size_t>(c)]; }

  // Scene-start pass: every category the event holds is restored once.
  void Start() override;
  // Re-opens the items of `c` whose overlay's key holds 1; the rest stay locked.
  void Restore(LockCategory c);
  template <LockCategory C> void RestoreOp() { Restore(C); }
  // A tap on an overlay, with the price the scene binds to it.
  void LockedItems(int price);
  void BuyItems();

 protected:
  explicit Locking(int event) : event_(event) {}

 private:
  void HidePanels();
  int event_;
  std::array<Arrays, kLockCategories> arrays_;
};

// Event N's controller, registered as "Locking" and the number: "Locking1", ...
template <int N>
class EventLocking : public Locking {
  static_assert(N >= 1 && N <= kEventCount, "no such event");

 public:
  EventLocking() : Locking(N) {}
};

// Adds the controller of event 1..kEventCount to `obj`; nullptr for another number.
Locking* AddLockingController(GameObject* obj, int event);

// On an unlock panel: game time stands still while it is open, except for the
// panel named "UnlcokpanelDressItems".
class popupopen : public Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override { Time::SetTimeScale(1); }
  void DisablePop() { Time::SetTimeScale(1); }
  void TimeStop() { Time::SetTimeScale(0); }
};

class UnlockPanelOpen : public Behaviour {
 public:
  void TimeStop() { Time::SetTimeScale(0); }
  void OnDisable() override { Time::SetTimeScale(1); }
};

// Hides its panel 1.5 s of game time after each opening.
class PanelReward : public Behaviour {
 public:
  // A call left over from an earlier opening would close this one early.
  void OnEnable() override {
    CancelInvoke("OffPanel");
    Invoke("OffPanel", 1.5f);
  }
  void OffPanel() { gameObject()->SetActive(false); }
};

void RegisterLockBehaviours(Registry& r);

}  // namespace vel::game
