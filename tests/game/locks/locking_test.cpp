// Event item locks: buying with coins, re-opening at scene start, the two
// per-event differences, and the panels that hold game time still.
#include <string>
#include <typeindex>

#include "game/dressup/dress_up.h"
#include "game/locks/locking.h"
#include "tests/harness/harness.h"

namespace vel::game {
namespace {

using testing::EngineTest;

// A dress-up controller with its sounds, and one lock controller with two
// categories of locked items: two dresses and a necklace.
class LockTest : public EngineTest {
 protected:
  // Registration has to come before a scene adds these behaviours. The registry tests rely on it
  // alone, since they look types up without calling Build().
  LockTest() {
    RegisterLockBehaviours(engine.registry);
    RegisterDressUpBehaviours(engine.registry);
  }

  // These pointers belong to the loaded scene and are null until Build() has run. The builder sets
  // them, so use them only after that call.
  struct Scene {
    Locking* lock = nullptr;
    DressUp* dress = nullptr;
  } made;
  // The scene builder reads event and dressLocks, so a test that changes either must do so before
  // Build().
  int event = 1;
  std::vector<std::string> dressLocks{"DressLock1", "DressLock2"};

  void Build() {
    // The parameter needs the full name vel::Scene, because the fixture's own Scene struct hides
    // it here.
    AddScene("Event", [this](vel::Scene& s) {
      GameObject* d = s.CreateObject("DressUp");
      made.dress = d->AddComponent<DressUp>();
      // Each source carries the same clip, so a test tells click sounds from item sounds by the
      // array that holds them, not by what they play.
      auto sound = [&](const char* name) {
        auto* a = s.CreateObject(name, d)->AddComponent<AudioSource>();
        a->clip = engine.resources.LoadClip("click1");
        return a;
      };
      for (int i = 0; i < 4; ++i) made.dress->SoundsArray.push_back(sound("Click"));
      for (int i = 0; i < 5; ++i) made.dress->TaskArray.push_back(sound("Task"));
      GameObject* ctl = s.CreateObject("Locks");
      made.lock = AddLockingController(ctl, event);
      // Items and locks are pushed as a pair, so one index in both lists means one piece. The
      // item's button starts disabled, and the overlay is its child, which is what makes a path
      // such as "Dress2/SharedLock" work.
      auto item = [&](LockCategory c, const std::string& name, const std::string& lockName) {
        GameObject* it = s.CreateObject(name);
        it->AddComponent<Button>()->SetEnabled(false);
        GameObject* ov = s.CreateObject(lockName, it);
        ov->AddComponent<Button>();
        made.lock->Category(c).items.push_back(it);
        made.lock->Category(c).locks.push_back(ov);
      };
      for (size_t i = 0; i < dressLocks.size(); ++i)
        item(LockCategory::Dresses, "Dress" + std::to_string(i + 1), dressLocks[i]);
      item(LockCategory::Necklaces, "Necklace1", "NecklaceLock1");
      made.lock->NeedMoreCoinsPanel = s.CreateObject("NeedMoreCoinsPanel");
      made.lock->NeedMoreCoinsPanel->SetActive(false);
      // Unlike NeedMoreCoinsPanel, the unlock panels stay active from the start, so a test can see
      // whether a tap closed them.
      made.lock->UnlockPanel = s.CreateObject("UnlockPanel");
      made.lock->UnlockMakeUpPanel = s.CreateObject("UnlockMakeUpPanel");
      GameObject* access = s.CreateObject("AccessPanel");
      // unlockAccess is the innermost object of AccessPanel/Card/Items, while PanelsOpen() looks
      // at AccessPanel, two levels up.
      made.lock->unlockAccess = s.CreateObject("Items", s.CreateObject("Card", access));
    });
    Load("Event");
    // The frame lets the scene's start code run, so bought items are already open when Build()
    // returns.
    Frames(1);
  }
  // A purchase has two visible effects: the item's button becomes enabled and the overlay goes
  // away. Open() and Overlay() check them separately.
  bool Open(const std::string& item) { return Find(item)->GetComponent<Button>()->enabled(); }
  bool Overlay(const std::string& lock) { return Find(lock)->activeSelf(); }
  bool AnyPlaying(const std::vector<AudioSource*>& v) {
    for (AudioSource* a : v)
      if (a->isPlaying()) return true;
    return false;
  }
  // One open panel is enough for true. A false result therefore proves that all three are closed,
  // but a true one does not say which is open.
  bool PanelsOpen() {
    return Find("UnlockPanel")->activeSelf() || Find("UnlockMakeUpPanel")->activeSelf() ||
           Find("AccessPanel")->activeSelf();
  }
};

// The upper side of the price boundary: 300 coins against a price of 300 leaves 0, so the
// comparison must accept equality.
TEST_F(LockTest, BalanceEqualToThePriceBuysAndLeavesZero) {
  PlayerPrefs::SetInt("TotalCoins", 300);
  Build();
  Tap("DressLock1");  // the scene binds the price; here the test passes it
  // LockedItems gets only the price as an argument. The piece comes from engine.selectedObject,
  // which the tap has left on DressLock1.
  engine.Dispatch([&] { made.lock->LockedItems(300); });
  EXPECT_EQ(PlayerPrefs::GetInt("TotalCoins"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("DressLock1"), 1);
  EXPECT_TRUE(Open("Dress1"));
  EXPECT_FALSE(Overlay("DressLock1"));
  EXPECT_FALSE(Open("Dress2"));
  EXPECT_FALSE(PanelsOpen());
  EXPECT_TRUE(AnyPlaying(made.dress->TaskArray));
  EXPECT_TRUE(AnyPlaying(made.dress->SoundsArray));
  EXPECT_TRUE(Logged("selected obj isDressLock1"));
  // The logged balance is the one after the price was taken.
  EXPECT_TRUE(Logged("PlayerPref coins wala = 0"));
  EXPECT_TRUE(Logged("Item Purchased by Coin"));
  EXPECT_TRUE(engine.device->vibrations.empty());
}

// The lower side of the boundary: 299 coins against 300. The overlay is selected directly, without
// a tap.
TEST_F(LockTest, OneCoinShortChangesNothingButPanelBuzzAndLog) {
  PlayerPrefs::SetInt("TotalCoins", 299);
  Build();
  engine.Dispatch([&] {
    engine.selectedObject = Find("DressLock1");
    made.lock->LockedItems(300);
  });
  EXPECT_EQ(PlayerPrefs::GetInt("TotalCoins"), 299);
  // HasKey is stricter than reading the value: a refused purchase must not even store a 0 under
  // the lock's name.
  EXPECT_FALSE(PlayerPrefs::HasKey("DressLock1"));
  EXPECT_FALSE(Open("Dress1"));
  EXPECT_TRUE(Overlay("DressLock1"));
  EXPECT_TRUE(Find("NeedMoreCoinsPanel")->activeSelf());
  EXPECT_EQ(engine.device->vibrations, std::vector<int>{50});
  EXPECT_TRUE(Logged("Not enough coins"));
  EXPECT_FALSE(AnyPlaying(made.dress->TaskArray));
  EXPECT_TRUE(PanelsOpen());  // only event 7 closes them on a failed tap
}

// The price of 1 is the smallest that a missing balance, read as 0, cannot pay. The check must
// also not create the TotalCoins key.
TEST_F(LockTest, NoCoinsAtAllCountAsZero) {
  Build();
  engine.Dispatch([&] {
    engine.selectedObject = Find("NecklaceLock1");
    made.lock->LockedItems(1);
  });
  EXPECT_FALSE(PlayerPrefs::HasKey("TotalCoins"));
  EXPECT_TRUE(Find("NeedMoreCoinsPanel")->activeSelf());
}

// The saved value must be exactly 1, so the 2 under DressLock2 leaves that dress locked although
// it is not zero. The values are stored before Build() because the restore happens at scene start.
TEST_F(LockTest, BoughtItemsReopenAtSceneStartOnlyForTheValueOne) {
  PlayerPrefs::SetInt("DressLock1", 1);
  PlayerPrefs::SetInt("DressLock2", 2);
  PlayerPrefs::SetInt("NecklaceLock1", 1);
  Build();
  EXPECT_TRUE(Open("Dress1"));
  EXPECT_FALSE(Overlay("DressLock1"));
  EXPECT_FALSE(Open("Dress2"));
  EXPECT_TRUE(Overlay("DressLock2"));
  EXPECT_TRUE(Open("Necklace1"));
}

// The overlay's name is also the key of the purchase, so two overlays with one name share one
// saved 1. The tap opens only the selected piece, and the restore at the next start finds the key
// for both.
TEST_F(LockTest, TwoOverlaysWithOneNameOpenTogether) {
  dressLocks = {"SharedLock", "SharedLock"};
  PlayerPrefs::SetInt("TotalCoins", 500);
  Build();
  engine.Dispatch([&] {
    // The path picks the second overlay, since the bare name would fit either.
    engine.selectedObject = Find("Dress2/SharedLock");
    made.lock->LockedItems(100);
  });
  EXPECT_TRUE(Open("Dress2"));
  EXPECT_FALSE(Open("Dress1"));  // the other one opens with the next start
  Load("Event");
  Frames(1);
  EXPECT_TRUE(Open("Dress1"));
  EXPECT_TRUE(Open("Dress2"));
  // One charge covers both pieces: 500 - 100 = 400, and the reload takes nothing more.
  EXPECT_EQ(PlayerPrefs::GetInt("TotalCoins"), 400);
}

// With nothing selected there is no piece to open, so the call must return before it touches the
// balance.
TEST_F(LockTest, ATapWithoutAnOverlayChargesNothing) {
  PlayerPrefs::SetInt("TotalCoins", 500);
  Build();
  engine.Dispatch([&] {
    engine.selectedObject = nullptr;
    made.lock->LockedItems(100);
  });
  EXPECT_EQ(PlayerPrefs::GetInt("TotalCoins"), 500);
}

TEST_F(LockTest, EventFivePlaysNoClickButStillTheItemSound) {
  event = 5;
  PlayerPrefs::SetInt("TotalCoins", 100);
  Build();
  engine.Dispatch([&] {
    engine.selectedObject = Find("DressLock1");
    made.lock->LockedItems(100);
  });
  EXPECT_FALSE(AnyPlaying(made.dress->SoundsArray));
  EXPECT_TRUE(AnyPlaying(made.dress->TaskArray));
  EXPECT_TRUE(Open("Dress1"));
}

// TotalCoins is never set here, so the price of 100 cannot be paid and the closing is seen on the
// failing path.
TEST_F(LockTest, EventSevenClosesItsUnlockPanelsEvenWhenThePurchaseFails) {
  event = 7;
  Build();
  engine.Dispatch([&] {
    engine.selectedObject = Find("DressLock1");
    made.lock->LockedItems(100);
  });
  EXPECT_TRUE(Find("NeedMoreCoinsPanel")->activeSelf());
  EXPECT_FALSE(PanelsOpen());
  EXPECT_TRUE(Find("AccessPanel/Card")->activeSelf());  // the grandparent goes, not the parent
  EXPECT_TRUE(AnyPlaying(made.dress->SoundsArray));
}

// Which categories each controller holds, as the events' wardrobes were designed.
TEST(LockCategories, EachEventHoldsItsSetUnderItsOwnNames) {
  using C = LockCategory;
  // Rows follow the order of LockCategory, and column e - 1 is event e. In the third row,
  // "xxx.xxxx", the dot says that event 4 has no category 2.
  const char* rows[] = {
      // E1..E8 as x / .
      "xxxxxxxx", "xxxxx.xx", "xxx.xxxx", "xxxxxxxx", "xxxxxxxx", "xxxxxxxx", "xxxxxxxx", "xxxxxxxx",
      "xxxxxxxx", "xxxxxxxx", "xxxxxxxx", "xxxxxxxx", "xx.x.xxx", "x.xxxxxx", "xx....x.", ".xxxxxxx",
      ".xxxxxxx", "..x.xxxx", "....x...",
  };
  static_assert(std::size(rows) == kLockCategories, "a row for every lock category");
  // The inner loop ends at the string's terminating zero, so the row's length decides how many
  // events are checked. Keep each row at one mark per event.
  for (int c = 0; c < kLockCategories; ++c)
    for (int e = 1; rows[c][e - 1]; ++e)
      EXPECT_EQ(FindLockCategory(e, static_cast<C>(c)) != nullptr, rows[c][e - 1] == 'x')
          << "category " << c << " event " << e;
  // The names differ between events even for one category, so each controller must be looked up by
  // its own event's spelling.
  EXPECT_STREQ(FindLockCategory(2, C::Glasses)->restore, "AllGlassesUnlocked");
  EXPECT_STREQ(FindLockCategory(4, C::Glasses)->restore, "UnlockGlasses");
  EXPECT_STREQ(FindLockCategory(1, C::Jeans)->items, "AllJeansbtn");
  EXPECT_STREQ(FindLockCategory(1, C::Jeans)->locks, "AllLockedjean");
  EXPECT_STREQ(FindLockCategory(2, C::Jeans)->items, "AllJeansShort");
  EXPECT_STREQ(FindLockCategory(7, C::Jeans)->restore, "AllJeanUnlocked");
  EXPECT_STREQ(FindLockCategory(6, C::Jackets)->restore, "UnlockJacketPurchased");
  EXPECT_STREQ(FindLockCategory(8, C::Jackets)->restore, "AllJacketsUnlocked");
  // Numbers just outside 1 to kEventCount give an empty list.
  EXPECT_TRUE(LockedCategoriesOf(0).empty());
  EXPECT_TRUE(LockedCategoriesOf(kEventCount + 1).empty());
}

TEST_F(LockTest, RestoreOperationsAreRegisteredByTheirEventsNames) {
  const TypeInfo* t2 = engine.registry.FindByName("Locking2");
  const TypeInfo* t6 = engine.registry.FindByName("Locking6");
  ASSERT_TRUE(t2 && t6);
  EXPECT_TRUE(t2->FindOp("AllGlassesUnlocked"));
  EXPECT_FALSE(t2->FindOp("AllCrownUnlocked"));
  EXPECT_TRUE(t6->FindOp("UnlockJacketPurchased"));
  EXPECT_FALSE(t6->FindOp("AllSkirtsUnlocked"));
  EXPECT_TRUE(t6->FindOp("LockedItems"));
}

TEST_F(LockTest, EveryEventHasAControllerTypeOfItsOwnWithOnlyItsOperations) {
  AddScene("Controllers", [](vel::Scene& s) {
    // The loop runs one past each end, so 0 and kEventCount + 1 show that no controller is added
    // for them.
    for (int e = 0; e <= kEventCount + 1; ++e) {
      SCOPED_TRACE(e);
      Locking* lock = AddLockingController(s.CreateObject("Locks"), e);
      // A failed ASSERT leaves only this lambda, not the test. The lookup by name after the load
      // catches a controller that was not made.
      ASSERT_EQ(lock != nullptr, e >= 1 && e <= kEventCount);
      if (lock) {
        EXPECT_EQ(lock->event(), e);
      }
    }
  });
  Load("Controllers");
  for (int e = 1; e <= kEventCount; ++e) {
    SCOPED_TRACE(e);
    const std::string name = "Locking" + std::to_string(e);
    const TypeInfo* t = engine.registry.FindByName(name);
    auto* lock = static_cast<Locking*>(engine.FindBehaviour(name));
    ASSERT_TRUE(t && lock);
    EXPECT_EQ(lock->event(), e);
    // typeid(*lock) gives the type of the object itself, not of the Locking pointer, so a
    // controller registered under another event's type would fail.
    EXPECT_EQ(t->type, std::type_index(typeid(*lock)));
    const auto& held = LockedCategoriesOf(e);
    // Event 6 has 16 marks in the category table, which makes 18 operations. The exact count rules
    // out a restore for a category the event lacks.
    EXPECT_EQ(t->ops.size(), 2 + held.size());  // LockedItems, BuyItems and a restore each
    for (const LockCategoryInfo& i : held) EXPECT_TRUE(t->FindOp(i.restore)) << i.restore;
  }
}

class PanelTimeTest : public EngineTest {
 protected:
  PanelTimeTest() { RegisterLockBehaviours(engine.registry); }
};

TEST_F(PanelTimeTest, UnlockPanelsHoldGameTimeExceptTheDressItemsOne) {
  AddScene("Panels", [](vel::Scene& s) {
    for (const char* n : {"UnlockMakeUpPanel", "UnlcokpanelDressItems"}) {
      GameObject* p = s.CreateObject(n);
      // Both panels carry the same component, so the object's name alone decides which one holds
      // time. The odd spelling must stay as it is.
      p->AddComponent<popupopen>();
      p->SetActive(false);
    }
  });
  Load("Panels");
  Frames(1);
  Find("UnlcokpanelDressItems")->SetActive(true);
  EXPECT_EQ(Time::timeScale(), 1);
  Find("UnlcokpanelDressItems")->SetActive(false);
  Find("UnlockMakeUpPanel")->SetActive(true);
  EXPECT_EQ(Time::timeScale(), 0);
  double t = engine.time.time();
  Frames(30);
  // Exact equality is right for a double here: at time scale 0 the 30 frames add nothing.
  EXPECT_EQ(engine.time.time(), t);
  Find("UnlockMakeUpPanel")->SetActive(false);
  EXPECT_EQ(Time::timeScale(), 1);
}

// The second opening is checked 1.0 s in, which is 2.0 s after the first. A timer left over from
// the first would have hidden the panel by then. At 1.6 s the panel's own 1.5 s have passed.
TEST_F(PanelTimeTest, RewardPanelHidesAfterOneAndAHalfSecondsOfEachOpening) {
  AddScene("Reward", [](vel::Scene& s) {
    GameObject* p = s.CreateObject("RewardPanel");
    p->AddComponent<PanelReward>();
    p->SetActive(false);
  });
  Load("Reward");
  GameObject* p = Find("RewardPanel");
  p->SetActive(true);
  Wait(1.0);
  p->SetActive(false);
  p->SetActive(true);  // opened again: its own 1.5 s
  Wait(1.0);
  EXPECT_TRUE(p->activeSelf());
  Wait(0.6);
  EXPECT_FALSE(p->activeSelf());
}

}  // namespace
}  // namespace vel::game
