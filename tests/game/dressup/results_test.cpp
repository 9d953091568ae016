// Result panels: the congratulation panel with its still copy of the character and
// its late continue control, the failure panel, and the score display.
#include "game/dressup/result_panels.h"
#include "tests/game/dressup/velmira_fixture.h"

namespace vel::testing {
namespace {

// Opens the success and failure panels through real submissions or the controller's own call and
// checks what they do on opening: ask for an ad, report, hide the banner, copy the character and
// hold back the continue control. Submit returns with the panel already open for a moment, so
// timed checks must allow for that. WorldCentre gives the point at which a tap on a control is
// tried.
class ResultsTest : public VelmiraTest {
 protected:
  Vec2 WorldCentre(GameObject* g) {
    Vec3 p = g->transform.position();
    return {p.x, p.y};
  }
};

TEST_F(ResultsTest, TheCongratulationPanelAsksForAnAdReportsHidesTheBannerAndShowsAStillCopy) {
  PastDescription();
  d->DressChange(5);
  d->NecklaceChange(1);
  d->BlushChange(1);
  // Lets dress 5 finish its wear animation, so its back piece is showing when the panel copies the
  // character.
  Wait(1);
  int ads = Interstitials();
  Submit();
  ASSERT_TRUE(Shown("Congo"));
  EXPECT_EQ(Interstitials(), ads + 1);
  EXPECT_EQ(Hub().adCaller->requests.back(), "CallingAdsThroughAssignIds 2");
  EXPECT_TRUE(HubCalled("LevelComplete FreeMode"));
  EXPECT_FALSE(Hub().bannerVisible);
  EXPECT_TRUE(Find("CoinsParticle")->GetComponent<ParticleSystem>()->isPlaying());

  GameObject* copy = d->TempChar;
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), d->Congo->GetChild(0)->GetChild(0)->GetChild(0));
  EXPECT_EQ(copy->transform.localScale, (Vec3{0.62f, 0.62f, 0}));
  EXPECT_EQ(copy->transform.localPosition, (Vec3{4.3f, 7.7f, 0}));
  // Turning off the root animator alone would leave the animated children moving, so the copy is
  // still only when theirs are off as well.
  EXPECT_FALSE(copy->GetComponent<Animator>()->enabled());
  for (int k : {9, 10, 11}) EXPECT_FALSE(copy->GetChild(k)->GetComponent<Animator>()->enabled()) << "child " << k;
  EXPECT_TRUE(copy->transform.Find("DressBackParts/DressPart5")->gameObject()->activeSelf())
      << "the copy wears what the character wears";
}

TEST_F(ResultsTest, TheContinueControlCannotBeReachedDuringTheFirstFourSeconds) {
  PastDescription();
  d->TopChange(1);
  Submit();  // the panel opened about 0.2 s ago
  GameObject* next = Find("NextBtnCongo");
  // About 0.2 + 3.5 = 3.7 s after opening, just short of four; the later 0.6 s brings it to about
  // 4.3 s.
  Wait(3.5);
  GameObject* hit = engine.input.HitTest(WorldCentre(next));
  // A hit on the control's direct child counts as a hit on the control, so both are ruled out;
  // hitting nothing or something in front is fine.
  EXPECT_TRUE(hit != next && (!hit || hit->parent() != next)) << "nothing of the control takes the tap yet";
  Wait(0.6);
  EXPECT_EQ(Find("Continue")->transform.localScale, (Vec3{0.85172f, 0.85172f, 1}));
  hit = engine.input.HitTest(WorldCentre(next));
  EXPECT_TRUE(hit == next || (hit && hit->parent() == next));
}

TEST_F(ResultsTest, AFailurePanelHidesTheExitQuestionAndTheClockWhenItOpens) {
  Scene* s = engine.scenes.activeScene();
  GameObject* exitQuestion = s->CreateObject("WantToExitPanel");
  GameObject* clock = s->CreateObject("TimerPanel");
  auto* panel = Find("FailedPanel")->GetComponent<game::FailedPanel>();
  panel->WantToExitPanel = exitQuestion;
  panel->TimerPanel = clock;
  Frames(1);
  d->FailedPanelOn();
  Frames(1);
  EXPECT_TRUE(Shown("FailedPanel"));
  EXPECT_FALSE(exitQuestion->activeSelf());
  EXPECT_FALSE(clock->activeSelf());
}

TEST_F(ResultsTest, TheScoreDisplayShowsTheValueStoredUnderItsKeyWhenItStarts) {
  // Stored before the panel is activated, because the display reads its key when it starts.
  PlayerPrefs::SetInt("BrisoletDressScore", 7);
  Find("Congo")->SetActive(true);
  Frames(1);
  auto* best = game::ScoringScene::instance();
  ASSERT_NE(best, nullptr);
  EXPECT_EQ(best->SceneName, "BrisoletDressScore");
  EXPECT_EQ(best->ScoreValue, 7);
  EXPECT_EQ(best->Score->text, "7");
}

}  // namespace
}  // namespace vel::testing
