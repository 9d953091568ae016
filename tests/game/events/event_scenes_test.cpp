// The event scenes: their tables, their lock controllers and unlock panels.
#include <set>
#include <string>

#include "content/dressup/wardrobe_table.h"
#include "content/events/event_scenes.h"
#include "content/events/event_table.h"
#include "game/dressup/dress_up.h"
#include "tests/harness/harness.h"

namespace vel::content {
namespace {

class EventScenesTest : public testing::GameTest {};

TEST_F(EventScenesTest, EveryEventSceneBuildsWithAllItsLocksRestorable) {
  constexpr size_t kEvents = game::kEventCount;
  ASSERT_EQ(Events().size(), kEvents);
  std::set<std::string> names, keys;
  for (int e = 1; e <= game::kEventCount; ++e) {
    const EventEntry& row = Events()[static_cast<size_t>(e - 1)];
    const WardrobeTable& t = EventWardrobe(e);
    SCOPED_TRACE(t.sceneName);
    EXPECT_EQ(row.number, e);
    EXPECT_NE(t.sceneName.find("Velmira"), std::string::npos);
    EXPECT_EQ(t.sceneName, row.scene);
    EXPECT_EQ(t.nextLevel, e < game::kEventCount ? Events()[static_cast<size_t>(e)].key : "");
    EXPECT_EQ(t.lockEvent, e);
    names.insert(t.sceneName);
    keys.insert(row.key);
    size_t locked = 0;
    for (int c = 0; c < kCategories; ++c)
      for (const WardrobeItem& i : t.items[static_cast<size_t>(c)])
        if (!i.lock.empty()) {
          ++locked;
          EXPECT_GT(i.price, 0) << i.lock;
        }
    EXPECT_GE(locked, 5u);
    EXPECT_EQ(locked, row.premium.size()) << "a premium piece past its category's items";
    Load(t.sceneName);
    Frames(1);
    auto* lock = static_cast<game::Locking*>(engine.FindBehaviour("Locking" + std::to_string(e)));
    ASSERT_NE(lock, nullptr);
    size_t held = 0;
    for (int c = 0; c < game::kLockCategories; ++c) held += lock->Category(static_cast<game::LockCategory>(c)).locks.size();
    EXPECT_EQ(held, locked);
  }
  EXPECT_EQ(names.size(), kEvents);
  EXPECT_EQ(keys.size(), kEvents);
  EXPECT_FALSE(Logged("Locks: ")) << "a locked item no scene start would re-open";
  EXPECT_FALSE(Logged("Resources: no sprite"));
  // The free scene opens the second event, as the first event's scene does.
  EXPECT_EQ(VelmiraWardrobe().nextLevel, Events()[1].key);
}

// The category table against the free wardrobe's tab bar: the catalogues shelve a
// category's locked pieces where its tab is.
TEST(CategoryTable, EachCategoryHasOneTabInItsShelfsHalfAndALockCategoryOfItsOwn) {
  std::set<game::LockCategory> locks;
  for (int c = 0; c < kCategories; ++c) {
    const CategoryRow& row = CategoryOf(static_cast<Category>(c));
    SCOPED_TRACE(row.name);
    int tabs = 0;
    for (const WardrobeTab& tab : VelmiraWardrobe().tabs)
      if (tab.role == TabRole::Grid && tab.grid == row.category) {
        ++tabs;
        EXPECT_EQ(tab.half == Half::MakeUp, row.shelf != Shelf::Dress);
      }
    EXPECT_EQ(tabs, 1);
    locks.insert(row.lock);
  }
  EXPECT_EQ(locks.size(), static_cast<size_t>(kCategories));
}

TEST_F(EventScenesTest, TappingAnOverlayBuysAtItsBoundPrice) {
  PlayerPrefs::SetInt("TotalCoins", 260);
  Load("Velmira-Palace");
  Wait(3);
  Tap("MakeUpHalfBtn");
  Tap("Tab6");  // crowns
  Tap("RoyalTiara");
  EXPECT_EQ(PlayerPrefs::GetInt("TotalCoins"), 260);  // 300 coins
  EXPECT_TRUE(Find("NeedMoreCoinsPanel")->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0);
  Tap("NeedMoreCoinsOk");
  EXPECT_EQ(Time::timeScale(), 1);
  PlayerPrefs::SetInt("TotalCoins", 300);
  Tap("RoyalTiara");
  EXPECT_EQ(PlayerPrefs::GetInt("TotalCoins"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("RoyalTiara"), 1);
  // The wedding's tiara carries the same name: it is open there too.
  Load("Velmira-Wedding");
  Frames(1);
  EXPECT_FALSE(Find("RoyalTiara")->activeSelf());
}

TEST_F(EventScenesTest, APieceBoughtWithCoinsIsPutOnAtOnce) {
  PlayerPrefs::SetInt("TotalCoins", 299);
  Load("Velmira-Palace");
  Wait(3);
  Tap("MakeUpHalfBtn");
  Tap("Tab6");  // crowns
  game::DressUp* d = game::DressUp::instance();
  Tap("RoyalTiara");
  Tap("NeedMoreCoinsOk");
  EXPECT_FALSE(d->CrownCheck);  // not bought, not worn
  PlayerPrefs::SetInt("TotalCoins", 300);
  Tap("RoyalTiara");
  ASSERT_EQ(PlayerPrefs::GetInt("RoyalTiara"), 1);
  EXPECT_TRUE(d->CrownCheck);
  ASSERT_TRUE(d->Crown->activeSelf());
  EXPECT_EQ(d->Crown->GetComponent<Image>()->sprite, d->CrownAssign[7]);  // the tiara is crown 8
}

TEST_F(EventScenesTest, UnlockPanelsHoldTheDressUpClockExceptTheDressItemsOne) {
  // The description closes by itself after its pop-in and 1.5 s of game time.
  struct Case {
    const char* panel;
    bool holds;
  };
  for (Case c : {Case{"UnlockMakeUpPanel", true}, Case{"UnlockAccessPanel", true}, Case{"UnlcokpanelDressItems", false}}) {
    SCOPED_TRACE(c.panel);
    Load("Velmira-Garden");
    Frames(1);
    Find(c.panel)->SetActive(true);
    Wait(4);
    EXPECT_EQ(Find("DescriptionPanel")->activeSelf(), c.holds);
    Find(c.panel)->SetActive(false);
    Wait(4);
    EXPECT_FALSE(Find("DescriptionPanel")->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1);
  }
}

TEST_F(EventScenesTest, PremiumButtonOpensTheCataloguesOfTheLockedPieces) {
  Load("Velmira-NightCity");
  Wait(3);
  Tap("PremiumBtn");
  EXPECT_TRUE(Find("UnlcokpanelDressItems")->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1);
  Tap("ShowJewels");
  EXPECT_TRUE(Find("UnlockAccessPanel")->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_EQ(Find("UnlockAccessPanel/Panel/Items")->childCount(), 1);  // the earrings
  // each catalogue piece shows the item's tile picture, as its wardrobe cell does
  GameObject* icon = Find("UnlockAccessPanel/Panel/Items/Piece1/Icon(Clone)");
  ASSERT_NE(icon, nullptr);
  ASSERT_NE(icon->GetComponent<Image>()->sprite, nullptr);
  EXPECT_EQ(icon->GetComponent<Image>()->sprite->path, "thumb/earring/9");
  // Event 7: any tap on a lock closes every unlock panel, bought or not.
  Tap("MakeUpHalfBtn");
  Tap("Tab13");  // earrings
  Tap("CityEarrings9");
  EXPECT_FALSE(Find("UnlcokpanelDressItems")->activeSelf());
  EXPECT_FALSE(Find("UnlockAccessPanel")->activeSelf());
  EXPECT_TRUE(Find("NeedMoreCoinsPanel")->activeSelf());
}

}  // namespace
}  // namespace vel::content
