// The hub, the main menu, the event lists and their pop-ups, as a player meets them.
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
#include "tests/harness/harness.h"

namespace vel::game {
namespace {

using testing::GameTest;

// Walks through the hub, main menu, event lists and pop-ups with simulated taps, key presses and
// time. A test stores PlayerPrefs or run state, loads a scene, lets frames pass so its components
// start, acts, and reads objects, log lines, prefs or opened addresses. Stored values must be in
// place before the load that is to show them. Saved keys and the GameManager outlive a scene
// within one test, so repeated loads can check notices shown once, rating counts and reset pages.
// Scene objects do not, and are looked up anew after a load.
class HubTest : public GameTest {
 protected:
  MainSelection* Hub() { return MainSelection::Instance(); }
  bool Tappable(const std::string& name) { return engine.FindTappable(name) != nullptr; }
  // Press and release come before the frame, so that one frame sees a complete key stroke.
  void Back() {
    engine.input.KeyDown(Key::Escape);
    engine.input.KeyUp(Key::Escape);
    Frames(1);
  }
  int Count(const std::string& text) {
    auto& l = engine.log.lines();
    // Counts log lines that contain the text, not occurrences: a line holding it twice adds 1.
    return static_cast<int>(std::count_if(l.begin(), l.end(), [&](auto& s) { return s.find(text) != std::string::npos; }));
  }
};

TEST_F(HubTest, FreshInstallShowsLockedMultiFirstPictureAndNoCoins) {
  Load("MainSelection");
  Frames(2);
  // Coins are padded to two digits: 0 reads 00 and 7 reads 07, while 1234 is shown whole.
  EXPECT_EQ(Find("CoinsText")->GetComponent<Text>()->text, "00");
  EXPECT_FALSE(Tappable("MultiBtn"));
  EXPECT_TRUE(Find("MultiLock")->activeInHierarchy());
  EXPECT_FALSE(Find("CongoUnlockPanel")->activeSelf());
  EXPECT_EQ(Hub()->MyPic->sprite->path, "profile/1");
  EXPECT_TRUE(Hub()->MyPic->enabled());
  EXPECT_TRUE(Find("GDPRPanel")->activeSelf());
  // The rating pop-up waits until a mode or event was chosen in this run.
  EXPECT_FALSE(Find("MainSelection")->GetComponent<PopupHandler_Vek>()->enabled());
  EXPECT_FALSE(PlayerPrefs::HasKey("ratePopupCount"));
}

TEST_F(HubTest, ATapOnTheLockedChallengeSaysHowItOpens) {
  Load("MainSelection");
  Frames(1);
  Tap("MultiLock");
  EXPECT_TRUE(Logged("Toast: Win a Free Style game to open the Challenge (long)"));
  EXPECT_EQ(engine.scenes.activeSceneName(), "MainSelection");
  PlayerPrefs::SetInt("Multi-Velmira", 1);
  Load("MainSelection");
  Frames(1);
  EXPECT_FALSE(Find("MultiLock")->activeSelf());
  EXPECT_TRUE(Tappable("MultiBtn"));
}

TEST_F(HubTest, FirstWinOpensMultiAndAnnouncesItOnce) {
  PlayerPrefs::SetInt("Multi-Velmira", 1);
  // The unlock notice has a flag of its own, apart from the key that opens the mode. Showing it
  // resets the flag to 0, so the second load keeps the button and drops the notice.
  PlayerPrefs::SetInt("PopUpTrue", 1);
  PlayerPrefs::SetInt("PicTrue", 1);
  PlayerPrefs::SetInt("PicNo", 3);
  PlayerPrefs::SetInt("TotalCoins", 7);
  Load("MainSelection");
  Frames(2);
  EXPECT_TRUE(Tappable("MultiBtn"));
  EXPECT_FALSE(Find("MultiLock")->activeInHierarchy());
  EXPECT_TRUE(Find("CongoUnlockPanel")->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt("PopUpTrue"), 0);
  EXPECT_EQ(Hub()->MyPic->sprite->path, "profile/3");
  EXPECT_EQ(Find("CoinsText")->GetComponent<Text>()->text, "07");

  Load("MainSelection");
  Frames(2);
  EXPECT_TRUE(Tappable("MultiBtn"));
  EXPECT_FALSE(Find("CongoUnlockPanel")->activeSelf());
}

TEST_F(HubTest, ModeChoiceNamesTheSceneAndOpensLoading2AFrameLater) {
  struct Case {
    int mode;
    std::string scene, event;
  };
  for (const Case& c : {Case{1, "Velmira", "FreeMode Selected"}, Case{2, "Multi-Velmira", "MultiPlayerMode Selected"}}) {
    SCOPED_TRACE(c.scene);
    Load("MainSelection");
    Frames(1);
    // SceneSelection stores the target at once and changes the scene later, so the two checks
    // after it need no frame.
    engine.Dispatch([&] { Hub()->SceneSelection(c.mode); });
    EXPECT_EQ(GameManager::Instance().ScenetoLoad, c.scene);
    EXPECT_TRUE(GameManager::Instance().PopOnHandler);
    Frames(1);
    EXPECT_EQ(engine.scenes.activeSceneName(), "MainSelection");
    Frames(2);
    EXPECT_EQ(engine.scenes.activeSceneName(), "Loading2");
    EXPECT_EQ(Count("LevelStart " + c.event), 1);
  }
  // Any other number only sounds and arms the pop-up handler.
  Load("MainSelection");
  Frames(1);
  GameManager::Instance().ScenetoLoad = "MainMenu";
  // 3 is neither the free mode nor the multi mode, so no target is written and no load begins.
  engine.Dispatch([&] { Hub()->SceneSelection(3); });
  Frames(5);
  EXPECT_EQ(engine.scenes.activeSceneName(), "MainSelection");
  EXPECT_EQ(GameManager::Instance().ScenetoLoad, "MainMenu");
}

TEST_F(HubTest, SoundToggleTwiceReturnsToTheStart) {
  Load("MainSelection");
  Frames(1);
  // Searches afresh on each call: the hub and the menu's settings panel each have an object named
  // sound, and the load in between discards the first.
  auto icon = [&] { return Find("sound")->GetComponent<Image>()->sprite->path; };
  Tap("sound");
  EXPECT_FALSE(GameManager::Instance().SoundOn);
  EXPECT_EQ(engine.masterVolume(), 0);
  EXPECT_EQ(icon(), "bag/Off");
  Tap("sound");
  EXPECT_TRUE(GameManager::Instance().SoundOn);
  EXPECT_EQ(engine.masterVolume(), 1);
  EXPECT_EQ(icon(), "bag/On");
  // The settings panel of the menu shows the run's setting when it opens.
  GameManager::Instance().SoundOn = false;
  Load("MainMenu");
  Frames(1);
  Tap("SettingsBtn");
  EXPECT_EQ(icon(), "bag/Off");
}

TEST_F(HubTest, LinksOpenTheConfiguredStorePages) {
  Load("MainSelection");
  Frames(1);
  Tap("RateBtn");
  Tap("MoreGamesBtn");
  Tap("PrivacyBtn");
  auto& urls = engine.device->openedUrls;
  ASSERT_EQ(urls.size(), 3u);
  EXPECT_EQ(urls[0], "https://play.google.com/store/apps/details?id=com.velmira.dressup");
  EXPECT_EQ(urls[1].rfind("https://play.google.com/store/apps/dev?id=", 0), 0u);
  EXPECT_EQ(urls[1].substr(urls[1].size() - 6), "&hl=en");
  EXPECT_EQ(urls[2].rfind("https://", 0), 0u);
  EXPECT_TRUE(Logged("Rating Link"));
  EXPECT_TRUE(Logged("Privacy Link"));
}

TEST_F(HubTest, OnlyWebAddressesAreOpened) {
  // Refused are the empty text, schemes such as file or intent, and web addresses with a blank or
  // line break in them.
  for (std::string bad : {"", "javascript:alert(1)", "file:///etc/passwd", "intent://x", "https://a b", "http://x\n"})
    EXPECT_FALSE(OpenWebAddress(bad)) << bad;
  EXPECT_TRUE(OpenWebAddress("https://velmira-games.com/privacy-policy.html"));
  EXPECT_EQ(engine.device->openedUrls.size(), 1u);
}

TEST_F(HubTest, RatingPopupEveryThirdStartUntilRated) {
  // Set by hand in place of choosing a mode or event; the pop-up handler stays off without it.
  GameManager::Instance().PopOnHandler = true;
  std::vector<int> shownAt;
  for (int start = 1; start <= 7; ++start) {
    Load("MainSelection");
    Frames(2);
    if (Find("RateUsPanel")->activeSelf()) shownAt.push_back(start);
  }
  EXPECT_EQ(shownAt, (std::vector<int>{3, 6}));
  // The count stands one above the number of starts: it is 3 after two, so the third start shows
  // the panel, and 8 after seven.
  EXPECT_EQ(PlayerPrefs::GetInt("ratePopupCount"), 8);

  // The event list counts on with the same key, although its pop-up is another object.
  Load("SelectionFreeMode");
  Frames(2);  // the 8th start: nothing
  Load("SelectionFreeMode");
  Frames(2);  // the 9th
  ASSERT_TRUE(Find("RatePopup")->activeSelf());
  Tap("RateNow");
  EXPECT_EQ(PlayerPrefs::GetInt("AppRate"), 1);
  EXPECT_FALSE(Find("RatePopup")->activeSelf());
  EXPECT_EQ(engine.device->openedUrls.back(), "https://play.google.com/store/apps/details?id=com.velmira.dressup");
  // Starts 10 to 15 would include the 12th and 15th; with AppRate at 1 neither shows the panel and
  // the count stays at 10.
  for (int start = 0; start < 6; ++start) {
    Load("MainSelection");
    Frames(2);
    EXPECT_FALSE(Find("RateUsPanel")->activeSelf());
  }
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
  // Once a star is chosen the buttons are locked, so a second tap cannot change the rating while
  // the panel waits to close.
  EXPECT_TRUE(std::none_of(panel->All_StarsBtn.begin(), panel->All_StarsBtn.end(),
                           [](Button* b) { return b->interactable; }));
  EXPECT_EQ(PlayerPrefs::GetInt("AppRate"), 1);
  EXPECT_TRUE(Logged("RatesUs Link"));
  Wait(1.1);
  EXPECT_FALSE(Find("RateUsPanel")->activeSelf());
  // Closing restores the buttons and clears the stars; otherwise the next opening would show an
  // old rating that could not be changed.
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
  // GetChild counts from 0, so 7 is the eighth child; moving a sibling in the scene would make
  // another object pop.
  EXPECT_EQ(heart->parent()->GetChild(7), heart) << "the panel pops its eighth child";
  // 0.4 s beyond the three-second mark, by when the scale must have settled at 0.75.
  Wait(3.4);
  EXPECT_FLOAT_EQ(heart->transform.localScale.x, 0.75f);
  Tap("SuggestionBox");
  Wait(1.5);
  EXPECT_FALSE(root->activeSelf());
  // Only the root is switched on here, so the card's own state must have been put right by the
  // closing or by this opening.
  root->SetActive(true);
  Frames(1);
  EXPECT_TRUE(Find("RateUsPanel/Panel")->activeInHierarchy()) << "the card comes back with its root";
  EXPECT_TRUE(Find("SuggestionBox")->activeInHierarchy());
  EXPECT_FALSE(Find("RateUsPanel/Panel/ThankYou")->activeInHierarchy()) << "a fresh card, not the thank-you";
  Tap("CrossRate");
  Wait(1.5);
  EXPECT_FALSE(root->activeSelf());
}

TEST_F(HubTest, BackKeyAfterConsentFirstClearsThenOpensTheRatePanel) {
  Load("MainSelection");
  Frames(1);
  Tap("GDPRAccept");
  EXPECT_EQ(PlayerPrefs::GetInt("privacy"), 1);
  Back();
  EXPECT_FALSE(Find("RateUsPanel")->activeSelf());
  Back();
  EXPECT_TRUE(Find("RateUsPanel")->activeSelf());
  Back();
  EXPECT_FALSE(Find("RateUsPanel")->activeSelf());
  // Takes effect at the next key press, with no reload in between: Back now leads to the exit
  // panel.
  PlayerPrefs::SetInt("rateus", 1);
  Back();
  EXPECT_TRUE(Find("ExitPanel")->activeSelf());
}

TEST_F(HubTest, MainMenuPlayBarBackKeyAndPrivacy) {
  Load("MainMenu");
  Frames(1);
  EXPECT_TRUE(Find("PrivacyPanel")->activeSelf());
  Tap("AcceptPrivacy");
  EXPECT_EQ(PlayerPrefs::GetInt("PrivacyPolicy"), 1);
  EXPECT_FALSE(Find("PrivacyPanel")->activeSelf());

  Back();
  EXPECT_TRUE(Find("ExitDialog")->activeSelf());
  // A second press does not toggle the dialog; here NoExit closes it.
  Back();
  EXPECT_TRUE(Find("ExitDialog")->activeSelf());
  Tap("NoExit");
  EXPECT_FALSE(Find("ExitDialog")->activeSelf());

  Tap("PlayBtn");
  // The button is out of reach during the delay, so a second tap cannot start another load.
  EXPECT_FALSE(engine.FindTappable("PlayBtn"));
  // 2.4 s and then 2.6 s bracket a delay of about 2.5 s.
  Wait(2.4);
  EXPECT_EQ(engine.scenes.activeSceneName(), "MainMenu");
  Wait(0.2);
  EXPECT_EQ(engine.scenes.activeSceneName(), "MainSelection");

  // Accepted once, the notice stays away.
  Load("MainMenu");
  Frames(1);
  EXPECT_FALSE(Find("PrivacyPanel")->activeSelf());
}

class EventListTest : public HubTest {};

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
    // Cards 4 and up have no key stored, which counts as locked; the card itself must still exist.
    EXPECT_TRUE(Find("Event" + std::to_string(n)));
    EXPECT_FALSE(Tappable("Event" + std::to_string(n)));
  }
  EXPECT_FALSE(Find("Event" + std::to_string(kEventCount + 1)));  // a card for every event, no more
  EXPECT_FALSE(Logged("Resources: no sprite"));
  EXPECT_EQ(Find("CoinsText")->GetComponent<Text>()->text, "1234");
  EXPECT_FALSE(Find("CongoUnlockPanel")->activeSelf());
}

TEST_F(EventListTest, StripSlidesInThenScrolls) {
  Load("SelectionFreeMode");
  Frames(1);
  auto* scroll = Find("Scroll View")->GetComponent<ScrollView>();
  // Scrolling stays off while the strip slides in, so a drag cannot fight the slide.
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
  Find("Content")->transform.localPosition.x = -1e4f;  // dragged as far as it goes
  // Clamp pulls the far-off strip back to its limit, the same place a long drag would end.
  view->GetComponent<ScrollView>()->Clamp();
  GameObject* last = Find("Event" + std::to_string(kEventCount));
  // Takes the card's centre to world space and back into the view's own space, where the view
  // spans minus to plus half its width. The card's right edge is its centre plus half its width.
  Vec2 at = view->transform.WorldMatrix().Inverse().Apply(last->transform.WorldMatrix().Apply({0, 0}));
  EXPECT_LE(at.x + last->transform.size.x / 2, view->transform.size.x / 2);
}

TEST_F(EventListTest, PagingAllowsTwoStepsEachWay) {
  Load("SelectionFreeMode");
  Frames(1);
  auto x = [&](const char* n) { return Find(n)->transform.localPosition.x; };
  float c1 = x("Content1"), c2 = x("Content2");
  Tap("LeftBtn");  // already on the first page
  Wait(0.2);
  EXPECT_EQ(x("Content1"), c1);
  // Three taps, two steps: 2 times 550 is 1100 for each strip, in opposite directions.
  // RightCounter goes from 1 to 3 and stops there, while LeftCounter falls from 3 to 1.
  for (int i = 0; i < 3; ++i) {
    Tap("RightBtn");
    Wait(0.2);
  }
  EXPECT_FLOAT_EQ(x("Content1"), c1 - 1100);
  EXPECT_FLOAT_EQ(x("Content2"), c2 + 1100);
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

TEST_F(EventListTest, QuickPagingTapsStayOnThePageGrid) {
  Load("SelectionFreeMode");
  Frames(1);
  auto x = [&](const char* n) { return Find(n)->transform.localPosition.x; };
  float c1 = x("Content1"), c2 = x("Content2");
  Tap("RightBtn");
  Frames(2);  // the strips are mid-slide
  // The first slide is unfinished here, so the second target must come from the page being
  // reached, c1 - 550, and not from where the strip happens to be; otherwise it would miss c1 -
  // 1100.
  Tap("RightBtn");
  Wait(0.3);
  EXPECT_FLOAT_EQ(x("Content1"), c1 - 1100);
  EXPECT_FLOAT_EQ(x("Content2"), c2 + 1100);
  Tap("LeftBtn");
  Frames(1);
  Tap("LeftBtn");
  Wait(0.3);
  EXPECT_FLOAT_EQ(x("Content1"), c1);
  EXPECT_FLOAT_EQ(x("Content2"), c2);
}

TEST_F(EventListTest, UnlockAnnouncementOnlyOnTheFreeList) {
  PlayerPrefs::SetInt("PopUpTrue", 1);
  Load("SelectionMultiEvents");
  Frames(2);
  // The multi list leaves the flag alone, so the notice is still waiting when the free list opens.
  EXPECT_EQ(PlayerPrefs::GetInt("PopUpTrue"), 1);
  Load("SelectionFreeMode");
  Frames(2);
  EXPECT_TRUE(Find("CongoUnlockPanel")->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt("PopUpTrue"), 0);
  Load("SelectionFreeMode");
  Frames(2);
  EXPECT_FALSE(Find("CongoUnlockPanel")->activeSelf());
}

TEST_F(EventListTest, ChallengeListOpensWithTheMultiMode) {
  Load("SelectionMultiEvents");
  Frames(2);
  EXPECT_FALSE(Tappable("Event1"));
  // The first challenge card needs this key alone; Event2 also wants FreeModeEvent2, which is not
  // set here.
  PlayerPrefs::SetInt("Multi-Velmira", 1);
  Load("SelectionMultiEvents");
  Frames(2);
  EXPECT_TRUE(Tappable("Event1"));
  EXPECT_FALSE(Tappable("Event2"));
}

// Any confirmed look writes the free events' keys, even a failed one: the challenge
// cards must still wait for the challenge itself to be open (the hub's lock).
TEST_F(EventListTest, ChallengeCardsStayLockedUntilTheChallengeIsOpen) {
  // Starts at 2 because card 1 has no event key to wait for in these lists.
  for (int n = 2; n <= 8; ++n) PlayerPrefs::SetInt("FreeModeEvent" + std::to_string(n), 1);
  Load("SelectionMultiEvents");
  Frames(2);
  for (int n = 1; n <= 8; ++n) {
    EXPECT_FALSE(Tappable("Event" + std::to_string(n))) << "card " << n;
    EXPECT_TRUE(Find("Event" + std::to_string(n) + "/Event" + std::to_string(n) + "Lock")->activeSelf());
  }
  // The lock is an object of its own and takes the tap that the locked card does not.
  Tap("Event3/Event3Lock");
  EXPECT_EQ(Find("LockedPopup/Panel/Text")->GetComponent<Text>()->text, "Win a Free Style game to open the Challenge.")
      << "the locked card says what opens it";
  PlayerPrefs::SetInt("Multi-Velmira", 1);
  Load("SelectionMultiEvents");
  Frames(2);
  for (int n = 1; n <= 8; ++n) EXPECT_TRUE(Tappable("Event" + std::to_string(n))) << "card " << n;
}

TEST_F(EventListTest, EventCardNamesTheSceneAndLeavesAtOnce) {
  // A one-object scene under the expected name gives the card a valid target without building a
  // whole event.
  engine.scenes.AddToBuild("Velmira-Wedding", [](Scene& s) { s.CreateObject("Stage"); });
  Load("SelectionFreeMode");
  Frames(1);
  Tap("Event1");
  EXPECT_EQ(GameManager::Instance().ScenetoLoad, "Velmira-Wedding");
  EXPECT_TRUE(GameManager::Instance().PopOnHandler);
  // No frame passes after the tap: the card switches within it, unlike the hub's modes, which go
  // through Loading2 some frames later.
  EXPECT_EQ(engine.scenes.activeSceneName(), "Velmira-Wedding");
}

TEST_F(EventListTest, SixStarsCompleteTheBarAndTheSeventhStartsAgain) {
  Load("MainMenu");
  Frames(2);
  auto* bar = Find("star_bar");
  auto lit = [&] {
    int n = 0;
    for (int i = 1; i <= 6; ++i) n += Find("StarSlot" + std::to_string(i))->transform.localScale.x == 1;
    return n;
  };
  auto collect = [&](const std::string& star) {
    engine.Dispatch([&] { Find(star)->GetComponent<star_gotopos>()->star_press(); });
    Wait(0.7);
  };
  for (int i = 1; i <= 5; ++i) collect("Star" + std::to_string(i));
  EXPECT_EQ(lit(), 5);
  EXPECT_EQ(star_gotopos::counter(), 4);
  collect("FlyingStar");
  EXPECT_EQ(lit(), 6);
  // The sixth star completes the bar and resets the counter to -1, so the next one counts as 0
  // again.
  EXPECT_EQ(star_gotopos::counter(), -1);
  EXPECT_FALSE(bar->GetComponent<Button>()->enabled());
  EXPECT_TRUE(Find("star_submit")->GetComponent<AudioSource>()->isPlaying());
  collect("FlyingStar");
  EXPECT_EQ(star_gotopos::counter(), 0);
}

TEST_F(EventListTest, FlyingStarLoopIsNeverDoubled) {
  Load("MainMenu");
  Frames(1);
  GameObject* fly = Find("FlyingStar");
  auto* f = fly->GetComponent<flying_star>();
  // Counted after the scene has started its own routines; strt() may not add one, whether it keeps
  // or replaces the loop.
  int routines = engine.scheduler.RunningCount();
  engine.Dispatch([&] { f->strt(); });
  EXPECT_EQ(engine.scheduler.RunningCount(), routines);
  Wait(9.1);
  EXPECT_TRUE(engine.tweens.IsMovingOnPath(fly));
  // Tapped in flight it leaves the path and restarts one loop 4 s after the sparkle lands.
  engine.Dispatch([&] { fly->GetComponent<star_gotopos>()->flyingstar_press(); });
  EXPECT_FALSE(engine.tweens.IsMovingOnPath(fly));
  Wait(0.6 + 4 + 9.1);
  EXPECT_TRUE(engine.tweens.IsMovingOnPath(fly));
}

}  // namespace
}  // namespace vel::game
