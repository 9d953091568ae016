// The free game's flow: the start, the description's own close, the time scale,
// interstitial pacing, confirmation and review, submission, photos, navigation.
#include "game/photo/general_script.h"
#include "tests/game/dressup/velmira_fixture.h"

namespace vel::testing {
namespace {

using FlowTest = VelmiraTest;

// Walks the free scene through one game, from the opening description to dressing, review, scoring
// and replay, and checks which panels show, what reaches the ad hub and photo component, and what
// is stored. The fixture loads the scene before each test, so waits count from that load, and a
// test that needs the dressing view first waits out the description. Some steps call the
// controller directly, while others tap the named control, which also covers whether the control
// still acts. Stored preferences and the shared game state carry the results that outlive the
// panels.
TEST_F(FlowTest, TheStartReportsTheLevelShowsTheBannerAndTheDescriptionClosesByItself) {
  EXPECT_TRUE(HubCalled("LevelStart FreeMode Start"));
  EXPECT_TRUE(Hub().bannerVisible);
  EXPECT_TRUE(Shown("DescriptionPanel"));
  EXPECT_FALSE(Shown("MainGrid"));
  // The description takes 0.6 + 1.5 + 0.6 = 2.7 s, so 2.5 s lands inside its closing animation and
  // the further 0.3 s lands just past its end.
  Wait(2.5);
  EXPECT_TRUE(Shown("DescriptionPanel")) << "still closing";
  Wait(0.3);
  EXPECT_FALSE(Shown("DescriptionPanel"));
  for (const char* g : {"MainGrid", "CoinsPanel", "Homebtn", "Scroller", "DressGrid"}) EXPECT_TRUE(Shown(g)) << g;
  EXPECT_EQ(d->MainGridGlows[17]->color, Color::FromBytes(251, 48, 170));
  EXPECT_TRUE(game::GameManager::Instance().PopOnHandler);
}

TEST_F(FlowTest, TimeScaleZeroFreezesTheDescriptionCloseAndTheWearAnimations) {
  Wait(1.0);  // the description is open and its close scheduled
  Time::SetTimeScale(0);
  Wait(10);
  EXPECT_TRUE(Shown("DescriptionPanel"));
  Time::SetTimeScale(1);
  // Only scaled time counts: 1.0 s before the freeze plus 1.9 s after it makes 2.9 s, past the 2.7
  // s the description needs. The ten frozen seconds add nothing.
  Wait(1.9);
  EXPECT_FALSE(Shown("DescriptionPanel"));

  d->DressChange(5);
  Time::SetTimeScale(0);
  Wait(5);
  // Dress 5 has a back piece that is switched on by the end of the wear animation, so a frozen
  // animation must keep it hidden however long the wait.
  EXPECT_FALSE(Shown("DressPart5"));
  EXPECT_EQ(d->Dress->GetComponent<Image>()->color.a, 0) << "the fade-in stands still";
  Time::SetTimeScale(1);
  Wait(0.9);
  EXPECT_TRUE(Shown("DressPart5"));
  EXPECT_EQ(d->Dress->GetComponent<Image>()->color.a, 1);
}

TEST_F(FlowTest, InterstitialsComeWithTheThirdTabAfterEachThirtySecondWait) {
  PastDescription();
  // Requests may already have been made when the scene opened, so the checks compare against this
  // starting count.
  int base = Interstitials();
  for (int i = 0; i < 6; ++i) d->MainSelectionButton(18);
  Wait(26.5);  // 29.3 s into the scene
  for (int i = 0; i < 3; ++i) d->MainSelectionButton(18);
  EXPECT_EQ(Interstitials(), base) << "nothing in the first 30 s";
  // Now 30.3 s into the scene. The nine earlier selections do not count towards the three: had
  // they counted, the first selection here would already bring the interstitial.
  Wait(1);
  d->MainSelectionButton(18);
  d->MainSelectionButton(20);
  EXPECT_EQ(Interstitials(), base);
  d->MainSelectionButton(17);
  EXPECT_EQ(Interstitials(), base + 1);
  EXPECT_EQ(Hub().adCaller->requests.back(), "CallingAdsThroughAssignIds 3");
  for (int i = 0; i < 5; ++i) d->MainSelectionButton(18);
  EXPECT_EQ(Interstitials(), base + 1) << "a new wait begins after each interstitial";
  // The five selections made during the new wait are dropped as well, so the count starts from
  // zero and again only the third one asks for an ad.
  Wait(30.1);
  d->MainSelectionButton(18);
  d->MainSelectionButton(18);
  EXPECT_EQ(Interstitials(), base + 1);
  d->MainSelectionButton(18);
  EXPECT_EQ(Interstitials(), base + 2);
}

TEST_F(FlowTest, ConfirmingUnlocksTheNextEventAtOnceThenReviewAndBackToDressing) {
  PastDescription();
  d->DressChange(2);
  d->DoneMyChar();
  d->OkBtnClickCameraOn();
  EXPECT_EQ(PlayerPrefs::GetInt("FreeModeEvent2"), 1) << "before any scoring";
  EXPECT_FALSE(Shown("MainGrid") || Shown("Scroller") || Shown("CoinsPanel") || Shown("Homebtn"));
  // The dressing view goes at once but the review screen follows after a delay, which is why
  // callers of OkBtnClickCameraOn wait about 0.7 s before using it.
  EXPECT_FALSE(Shown("SemiFinalGrid"));
  Wait(0.65);
  EXPECT_TRUE(Shown("SemiFinalGrid"));
  EXPECT_FALSE(Shown("Flying"));
  EXPECT_EQ(d->character->GetComponent<Animator>()->currentState(), "CharacterZoomOut");
  EXPECT_EQ(d->MyChar->GetComponent<Animator>()->currentState(), "FullCharShow") << "shown off when dressed";

  d->BackBtnClicked();
  EXPECT_FALSE(Shown("SemiFinalGrid"));
  for (const char* g : {"MainGrid", "Scroller", "CoinsPanel", "Homebtn"}) EXPECT_TRUE(Shown(g)) << g;
  EXPECT_EQ(d->MainGridGlows[17]->color, Color::FromBytes(251, 48, 170));
  EXPECT_TRUE(d->GameMusic->isPlaying());
}

TEST_F(FlowTest, DoneSubmitsOnceEvenWhenPressedAgainWhileScoring) {
  ConfirmCompleteLook();
  d->DoneBtn();
  // The presses come at 0 s, 0.5 s and 1.5 s, so they fall both before and after the submit flags
  // are seen set. A second award would push the play counters to 2 and TotalCoins above Score1.
  Wait(0.5);
  d->DoneBtn();
  Wait(1.0);
  EXPECT_TRUE(d->SubmitTrue && game::GameManager::Instance().SubmitIsTrue);
  d->DoneBtn();
  Wait(2);
  EXPECT_EQ(PlayerPrefs::GetInt("BrisoletDressLevelPlayed"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("LevelPlayed"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("TotalCoins"), d->Score1);
  EXPECT_EQ(game::GameManager::Instance().Scoring, d->Score1);
  EXPECT_FALSE(Shown("SemiFinalGrid") || Shown("MainGrid") || Shown("Homebtn"));
}

TEST_F(FlowTest, FromDoneUntilTheResultTheReviewControlsDoNotAct) {
  ConfirmCompleteLook();
  Tap("DoneButton");
  Wait(0.3);
  auto* photo = game::GeneralScript::_instance();
  Tap("BackBtn");
  EXPECT_FALSE(Shown("MainGrid")) << "Back does not reopen dressing while scoring";
  Tap("CameraBtn");
  Tap("ShareBtn");
  EXPECT_TRUE(photo->calls.empty()) << "no photo taken while scoring";
  Wait(1.5);
  EXPECT_TRUE(Shown("Congo")) << "the confirmed look is judged a success";
}

TEST_F(FlowTest, PhotoActionsGoToThePhotoComponentWithNothingToHideOrShow) {
  PastDescription();
  auto* photo = game::GeneralScript::_instance();
  ASSERT_NE(photo, nullptr);
  d->OkBtnClickCameraOn();
  Wait(0.7);
  d->GoForSS();
  EXPECT_FALSE(Shown("SemiFinalGrid") || Shown("MainGrid") || Shown("CoinsPanel"));
  d->ShareScreen();
  d->ShareAutoImage();
  EXPECT_EQ(photo->calls, (std::vector<std::string>{"TakeAutoScreenShot", "TakeScreenShot", "ShareAutoImage"}));
  // The preview panel is opened by hand, which gives CrossScreenShot something to close.
  Find("PanelForImage")->SetActive(true);
  d->CrossScreenShot();
  EXPECT_FALSE(Shown("PanelForImage"));
  // Back to the review it was taken from, not to the dressing view.
  EXPECT_TRUE(Shown("SemiFinalGrid"));
  EXPECT_FALSE(Shown("MainGrid"));
}

TEST_F(FlowTest, NextReplaysTheSceneNamedInTheGameStateFromAFreshStart) {
  PastDescription();
  d->DressChange(3);
  game::GameManager::Instance().ScenetoLoad = "Velmira";
  // Next leads to a scene load, so the test gives it a few frames and then asks for the instance
  // again; d was obtained from the scene being left.
  engine.Dispatch([&] { d->Next(); });
  Frames(3);
  game::DressUp* fresh = game::DressUp::instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(fresh->DressTrue);
  EXPECT_TRUE(Shown("DefaultDress"));
  EXPECT_TRUE(Shown("DescriptionPanel"));
}

}  // namespace
}  // namespace vel::testing
