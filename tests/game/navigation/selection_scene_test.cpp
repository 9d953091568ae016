// The event lists: locks, the sliding strip, paging and the cards.
#include <algorithm>
#include <string>

#include "game/ads/ad_hub.h"
#include "game/locks/locking.h"
#include "game/navigation/common.h"
#include "game/navigation/flying_star.h"
#include "game/navigation/main_menu.h"
#include "game/navigation/main_selection.h"
#include "game/navigation/rating.h"
#include "game/state/game_manager.h"
#include "tests/game/navigation/menus_fixture.h"

namespace vel::game {
namespace {

// Loads the free and the challenge event lists with chosen stored keys and checks which cards can
// be tapped, how the strip and the pages move, and what a tap on a card or its lock does. Stored
// keys decide the locks when a list loads, so a test writes them first and loads the scene again
// after changing one. Paging keeps its position in two counters on the GameManager, which outlives
// the scene, and a new visit has to reset them. Tests that touch the strip first wait for its
// slide-in to end, as scrolling is off until then.
TEST_F(EventListTest, EventsOpenByTheirKeyAndTheFirstIsOpenFromTheStart) {
  PlayerPrefs::SetInt("FreeModeEvent2", 1);
  PlayerPrefs::SetInt("FreeModeEvent3", 2);  // anything but 1 stays locked
  PlayerPrefs::SetInt("TotalCoins", 1234);
  Load("SelectionFreeMode");
  Frames(2);
  EXPECT_TRUE(Tappable("Event1"));
  EXPECT_TRUE(Tappable("Event2"));
  EXPECT_FALSE(Find("Event2/Event2Lock")->activeSelf());
  EXPECT_FALSE(Tappable("Event3"));
  EXPECT_TRUE(Find("Event3/Event3Lock")->activeSelf());
  for (int n = 4; n <= kEventCount; ++n) {
    EXPECT_TRUE(Find("Event" + std::to_string(n)));
    EXPECT_FALSE(Tappable("Event" + std::to_string(n)));
  }
  // Find gives a null result for a missing object, so this fails if the list ever builds one card
  // too many.
  EXPECT_FALSE(Find("Event" + std::to_string(kEventCount + 1)));  // a card for every event, no more
  EXPECT_FALSE(Logged("Resources: no sprite"));
  EXPECT_EQ(Find("CoinsText")->GetComponent<Text>()->text, "1234");
  EXPECT_FALSE(Find("CongoUnlockPanel")->activeSelf());
}

TEST_F(EventListTest, StripSlidesInThenScrolls) {
  Load("SelectionFreeMode");
  Frames(1);
  auto* scroll = Find("Scroll View")->GetComponent<ScrollView>();
  // Scrolling stays disabled while the strip slides in, so that a drag and the slide do not both
  // move the content.
  EXPECT_FALSE(scroll->enabled());
  Wait(1.1);
  EXPECT_TRUE(scroll->enabled());
  Vec3 p = Find("Content")->transform.localPosition;
  EXPECT_NEAR(p.x, 3.5022f, 1e-3);
  EXPECT_NEAR(p.y, -1690.276f, 1e-2);
}

TEST_F(EventListTest, TheStripDragsFarEnoughToShowTheLastCard) {
  Load("SelectionFreeMode");
  Wait(1.1);
  GameObject* view = Find("Scroll View");
  // The position is written directly, far beyond any real drag, and Clamp then pulls it back to
  // the furthest place the strip may rest.
  Find("Content")->transform.localPosition.x = -1e4f;  // dragged as far as it goes
  view->GetComponent<ScrollView>()->Clamp();
  GameObject* last = Find("Event" + std::to_string(kEventCount));
  // Takes the card's centre to world space and from there into the view's own space, so that both
  // can be compared whatever their parents and scales.
  Vec2 at = view->transform.WorldMatrix().Inverse().Apply(last->transform.WorldMatrix().Apply({0, 0}));
  // Positions count from the view's centre, so the card's right edge, its centre plus half its
  // width, must not pass half the view's width.
  EXPECT_LE(at.x + last->transform.size.x / 2, view->transform.size.x / 2);
}

TEST_F(EventListTest, PagingAllowsTwoStepsEachWay) {
  Load("SelectionFreeMode");
  Frames(1);
  // Looks the object up by name on each call, so the value read is the current one.
  auto x = [&](const char* n) { return Find(n)->transform.localPosition.x; };
  float c1 = x("Content1"), c2 = x("Content2");
  Tap("LeftBtn");  // already on the first page
  Wait(0.2);
  EXPECT_EQ(x("Content1"), c1);
  // Three taps but only two steps: a page is 550 wide, so the strips stop at 1100, and Content2
  // travels the opposite way to Content1.
  for (int i = 0; i < 3; ++i) {
    Tap("RightBtn");
    Wait(0.2);
  }
  EXPECT_FLOAT_EQ(x("Content1"), c1 - 1100);
  EXPECT_FLOAT_EQ(x("Content2"), c2 + 1100);
  // The counters mirror each other: 1 and 3 on the first page, 3 and 1 on the last. The ignored
  // third tap must not push them beyond that.
  EXPECT_EQ(GameManager::Instance().RightCounter, 3);
  EXPECT_EQ(GameManager::Instance().LeftCounter, 1);
  Tap("LeftBtn");
  Wait(0.2);
  EXPECT_FLOAT_EQ(x("Content1"), c1 - 550);
  EXPECT_TRUE(Logged("Current Content 1 Position is  =  "));
  EXPECT_TRUE(Logged("Current Content2 Position is  =  "));
  // A new visit starts on the first page again.
  Load("SelectionFreeMode");
  Frames(1);
  EXPECT_EQ(GameManager::Instance().RightCounter, 1);
  EXPECT_EQ(GameManager::Instance().LeftCounter, 3);
}

// A tap during a slide has to count from the page the strip is heading for. If it started from the
// strip's momentary position, each quick tap would leave the pages a little off the 550 grid, and
// the error would stay.
TEST_F(EventListTest, QuickPagingTapsStayOnThePageGrid) {
  Load("SelectionFreeMode");
  Frames(1);
  auto x = [&](const char* n) { return Find(n)->transform.localPosition.x; };
  float c1 = x("Content1"), c2 = x("Content2");
  Tap("RightBtn");
  // Two frames are too few for the slide to end; the other paging tests allow 0.2 s.
  Frames(2);  // the strips are mid-slide
  Tap("RightBtn");
  Wait(0.3);
  EXPECT_FLOAT_EQ(x("Content1"), c1 - 1100);
  EXPECT_FLOAT_EQ(x("Content2"), c2 + 1100);
  Tap("LeftBtn");
  Frames(1);
  Tap("LeftBtn");
  Wait(0.3);
  // Two quick steps back must land exactly on the starting positions, which shows that nothing was
  // lost on the way out either.
  EXPECT_FLOAT_EQ(x("Content1"), c1);
  EXPECT_FLOAT_EQ(x("Content2"), c2);
}

TEST_F(EventListTest, UnlockAnnouncementOnlyOnTheFreeList) {
  PlayerPrefs::SetInt("PopUpTrue", 1);
  Load("SelectionMultiEvents");
  Frames(2);
  // The challenge list leaves the flag set, so the announcement is still waiting when the free
  // list opens.
  EXPECT_EQ(PlayerPrefs::GetInt("PopUpTrue"), 1);
  Load("SelectionFreeMode");
  Frames(2);
  EXPECT_TRUE(Find("CongoUnlockPanel")->activeSelf());
  // Showing the announcement uses up the flag, which is why the next visit stays quiet.
  EXPECT_EQ(PlayerPrefs::GetInt("PopUpTrue"), 0);
  Load("SelectionFreeMode");
  Frames(2);
  EXPECT_FALSE(Find("CongoUnlockPanel")->activeSelf());
}

TEST_F(EventListTest, ChallengeListOpensWithTheMultiMode) {
  Load("SelectionMultiEvents");
  Frames(2);
  EXPECT_FALSE(Tappable("Event1"));
  PlayerPrefs::SetInt("Multi-Velmira", 1);
  Load("SelectionMultiEvents");
  Frames(2);
  EXPECT_TRUE(Tappable("Event1"));
  // Opening the mode frees the first card only; the second still needs its own key.
  EXPECT_FALSE(Tappable("Event2"));
}

// Any confirmed look writes the free events' keys, even a failed one: the challenge
// cards must still wait for the challenge itself to be open (the hub's lock).
TEST_F(EventListTest, ChallengeCardsStayLockedUntilTheChallengeIsOpen) {
  // Event 1 gets no key here, as it depends on the challenge alone.
  for (int n = 2; n <= 8; ++n) PlayerPrefs::SetInt("FreeModeEvent" + std::to_string(n), 1);
  Load("SelectionMultiEvents");
  Frames(2);
  for (int n = 1; n <= 8; ++n) {
    EXPECT_FALSE(Tappable("Event" + std::to_string(n))) << "card " << n;
    EXPECT_TRUE(Find("Event" + std::to_string(n) + "/Event" + std::to_string(n) + "Lock")->activeSelf());
  }
  Tap("Event3/Event3Lock");
  EXPECT_EQ(Find("LockedPopup/Panel/Text")->GetComponent<Text>()->text, "Win a Free Style game to open the Challenge.")
      << "the locked card says what opens it";
  PlayerPrefs::SetInt("Multi-Velmira", 1);
  Load("SelectionMultiEvents");
  Frames(2);
  // With the challenge open, the keys written at the start now count, so cards 2 to 8 open without
  // any further change.
  for (int n = 1; n <= 8; ++n) EXPECT_TRUE(Tappable("Event" + std::to_string(n))) << "card " << n;
}

TEST_F(EventListTest, EventCardNamesTheSceneAndLeavesAtOnce) {
  engine.scenes.AddToBuild("Velmira-Wedding", [](Scene& s) { s.CreateObject("Stage"); });
  Load("SelectionFreeMode");
  Frames(1);
  Tap("Event1");
  EXPECT_EQ(GameManager::Instance().ScenetoLoad, "Velmira-Wedding");
  EXPECT_TRUE(GameManager::Instance().PopOnHandler);
  // Checked with no frame or wait after the tap, so the load has to happen within the tap itself.
  EXPECT_EQ(engine.scenes.activeSceneName(), "Velmira-Wedding");
}

TEST_F(EventListTest, ALockedCardsPopUpIsDrawnAboveTheListsControls) {
  Load("SelectionFreeMode");
  Wait(1.2);
  Tap("Event4/Event4Lock");
  ASSERT_TRUE(Shown("LockedPopup"));
  int order = 0, popup = -1, arrows = -1;
  // The walk follows draw order, so a higher index means drawn later and therefore on top. For the
  // arrows the later of the two counts. A pop-up that is never drawn keeps -1 and fails the
  // comparison.
  engine.ForEachDrawn([&](GameObject* g, int) {
    if (g->name == "LockedPopup") popup = order;
    if (g->name == "RightBtn" || g->name == "LeftBtn") arrows = std::max(arrows, order);
    ++order;
  });
  EXPECT_GT(popup, arrows) << "the paging arrows showed through the pop-up";
}

}  // namespace
}  // namespace vel::game
