// The rating pop-up and the star-rating panel.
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

// Drives the hub and the free list through scene loads, taps and waits, and checks when the rating
// prompts appear, what an answer stores and how the star panel closes. The prompts are governed by
// two stored values: ratePopupCount moves on with each unrated start, and AppRate set to 1 ends
// both the prompts and the counting. The star panel is also switched on by hand, so its stars,
// buttons and closing can be tested without waiting for a third start.
TEST_F(HubTest, RatingPopupEveryThirdStartUntilRated) {
  GameManager::Instance().PopOnHandler = true;
  std::vector<int> shownAt;
  for (int start = 1; start <= 7; ++start) {
    Load("MainSelection");
    Frames(2);
    if (Find("RateUsPanel")->activeSelf()) shownAt.push_back(start);
  }
  EXPECT_EQ(shownAt, (std::vector<int>{3, 6}));
  // The stored count runs one ahead of the starts: 8 after seven loads, 10 after nine.
  EXPECT_EQ(PlayerPrefs::GetInt("ratePopupCount"), 8);

  // Both scenes share one counter, so the prompt due on the ninth start appears on the free list
  // although the first seven starts were on the hub.
  Load("SelectionFreeMode");
  Frames(2);  // the 8th start: nothing
  Load("SelectionFreeMode");
  Frames(2);  // the 9th
  ASSERT_TRUE(Find("RatePopup")->activeSelf());
  Tap("RateNow");
  EXPECT_EQ(PlayerPrefs::GetInt("AppRate"), 1);
  EXPECT_FALSE(Find("RatePopup")->activeSelf());
  EXPECT_EQ(engine.device->openedUrls.back(), "https://play.google.com/store/apps/details?id=com.velmira.dressup");
  // Starts 10 to 15 include 12 and 15, where an unrated player would be asked again.
  for (int start = 0; start < 6; ++start) {
    Load("MainSelection");
    Frames(2);
    EXPECT_FALSE(Find("RateUsPanel")->activeSelf());
  }
  // Still the value left by the ninth start: once rated, a start no longer advances the count.
  EXPECT_EQ(PlayerPrefs::GetInt("ratePopupCount"), 10);
}

TEST_F(HubTest, StarPanelLightsUpToTheTappedStarThenCloses) {
  Load("MainSelection");
  Frames(1);
  Find("RateUsPanel")->SetActive(true);
  Frames(1);
  auto* panel = Find("RateUsPanel/Panel")->GetComponent<RateUsCheckObj>();
  Tap("Star3");
  int lit = 0;
  for (GameObject* s : panel->SelectedStars_Img) lit += s->activeSelf();
  EXPECT_EQ(lit, 3);
  // The buttons go dead on the first tap, so a second tap during the closing delay cannot change
  // the rating.
  EXPECT_TRUE(std::none_of(panel->All_StarsBtn.begin(), panel->All_StarsBtn.end(),
                           [](Button* b) { return b->interactable; }));
  EXPECT_EQ(PlayerPrefs::GetInt("AppRate"), 1);
  EXPECT_TRUE(Logged("RatesUs Link"));
  Wait(1.1);
  EXPECT_FALSE(Find("RateUsPanel")->activeSelf());
  // Closing also resets the panel, with live buttons and no lit stars, because the same object is
  // shown again later.
  EXPECT_TRUE(std::all_of(panel->All_StarsBtn.begin(), panel->All_StarsBtn.end(),
                          [](Button* b) { return b->interactable; }));
  for (GameObject* s : panel->SelectedStars_Img) EXPECT_FALSE(s->activeSelf());
}

// "Not now" closes the panel; shown again, it must be whole (an empty root left
// over the hub ate every tap), and its heart pops three seconds after it opens.
TEST_F(HubTest, TheStarPanelShowsWholeOrNotAtAllAndItsHeartPops) {
  Load("MainSelection");
  Frames(1);
  GameObject* root = Find("RateUsPanel");
  root->SetActive(true);
  Frames(1);
  GameObject* heart = Find("RateUsPanel/Panel/Heart");
  ASSERT_NE(heart, nullptr);
  EXPECT_EQ(heart->parent()->GetChild(7), heart) << "the panel pops its eighth child";
  // Three seconds of delay plus time for the scaling itself to finish.
  Wait(3.4);
  EXPECT_FLOAT_EQ(heart->transform.localScale.x, 0.75f);
  Tap("SuggestionBox");
  Wait(1.5);
  EXPECT_FALSE(root->activeSelf());
  // Only the root is switched on, so a card left inactive by the close would be caught by the next
  // checks.
  root->SetActive(true);
  Frames(1);
  EXPECT_TRUE(Find("RateUsPanel/Panel")->activeInHierarchy()) << "the card comes back with its root";
  EXPECT_TRUE(Find("SuggestionBox")->activeInHierarchy());
  EXPECT_FALSE(Find("RateUsPanel/Panel/ThankYou")->activeInHierarchy()) << "a fresh card, not the thank-you";
  Tap("CrossRate");
  Wait(1.5);
  EXPECT_FALSE(root->activeSelf());
}

}  // namespace
}  // namespace vel::game
