// Challenge mode: the search, the clock and time-up, extra time, the submission
// paths and the single comparison, the scores drawn to fit the winner, the
// opponent's outfit, and the chance of a partly dressed look.
#include <cmath>
#include <set>

#include "content/dressup/multi_scene.h"
#include "content/simulate.h"
#include "game/dressup/challenge_util.h"
#include "game/dressup/multi_panels.h"
#include "tests/game/dressup/challenge_fixture.h"

namespace vel::testing {
namespace {

// ---- search ----------------------------------------------------------------------------------

TEST_F(ChallengeTest, TheSearchFlipsThroughTheFirstEightIdsAndFlagsThenSettles) {
  // Both lists take a value only when it differs from the last one kept, so a picture that stays
  // up for many frames counts once and the lists hold the sequence of flips.
  std::vector<std::string> ids, flags;
  // The five-second limit ends the loop if the search does not settle, and the assertion on the
  // start button then fails instead of the test hanging.
  while (!Shown("Startbtn") && engine.time.time() < 5) {
    Frames(1);
    if (ids.empty() || ids.back() != d->Id->text) ids.push_back(d->Id->text);
    std::string f = SpriteOf(d->countryIcon);
    if (flags.empty() || flags.back() != f) flags.push_back(f);
    // The blank is the first entry, so a size of 8 means the seventh flip is on show. The portrait
    // check stops there, clear of the moment when the search settles and the portrait appears.
    if (ids.size() <= 8) {
      EXPECT_FALSE(d->Icon->enabled()) << "no portrait while searching";
    }
  }
  ASSERT_TRUE(Shown("Startbtn"));
  // "" before the first flip, eight flips, then possibly the pick.
  ASSERT_GE(ids.size(), 9u);
  // The blank at entry 0 shifts both lists by one, and flag names count from 1: for i = 0, entry 1
  // must be the first id beside "flag/1".
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(ids[static_cast<size_t>(i + 1)], d->Id_Array[static_cast<size_t>(i)]);
    EXPECT_EQ(flags[static_cast<size_t>(i + 1)], "flag/" + std::to_string(i + 1));
  }
  // One index picks everything about the rival. It counts from 0 in Id_Array but the pictures
  // count from 1, so a pick of 13 reads the fourteenth id and shows "opponent/square/14" and
  // "flag/14".
  const int a = d->valurofrr;
  EXPECT_TRUE(a >= 0 && a <= 13);
  EXPECT_EQ(d->Id->text, d->Id_Array[static_cast<size_t>(a)]);
  EXPECT_EQ(SpriteOf(d->Icon), "opponent/square/" + std::to_string(a + 1));
  EXPECT_TRUE(d->Icon->enabled());
  EXPECT_EQ(SpriteOf(d->countryIcon), "flag/" + std::to_string(a + 1));
  EXPECT_NE(SpriteOf(d->OtherBackbgImage), "bag/0") << "entry 0 is never drawn";
  EXPECT_TRUE(Shown("Found"));
  EXPECT_FALSE(Shown("Looking"));
  EXPECT_FALSE(Shown("Searching"));
  EXPECT_EQ(SpriteOf(d->SceneOtherIcon->GetComponent<Image>()), "opponent/round/" + std::to_string(a + 1));
  EXPECT_TRUE(d->LoadingAnim->GetComponent<Animator>()->enabled());
  EXPECT_FALSE(game::GameManager::Instance().DescriptionBool) << "the search took the one shot";
}

// ---- clock -------------------------------------------------------------------------------------

TEST_F(ChallengeTest, TheClockRunsFromOneSixtyAndTimeIsUpOnTheHundredAndTwentySecondStep) {
  // The steps of StartDressing are written out here because its fixed 0.7 s wait would run past
  // the frame in which the description closes, and that frame is the zero of this measurement.
  Wait(3);
  Tap("Startbtn");
  while (Shown("DescriptionPanel")) Frames(1);
  const double closed = engine.time.time();
  // Starts with the display as the description closes, so the first expected entry, 01:60, is
  // there before the clock has changed at all.
  std::vector<std::string> seen{Clock()};
  double up = -1;
  // Eight seconds more than the expected 122, so a late time-up is still measured and one that
  // never comes ends the loop with up at -1.
  while (engine.time.time() - closed < 130 && up < 0) {
    Frames(1);
    if (Clock() != seen.back()) seen.push_back(Clock());
    if (Shown("TimesUpPanel")) up = engine.time.time() - closed;
  }
  // Each minute runs from 60 down to 0, which is 61 displays, and 01:00 is followed by 00:60. The
  // 122 displays have 121 changes between them; the step after 00:00 is the 122nd and brings the
  // panel.
  std::vector<std::string> want;
  for (int s = 60; s >= 0; --s) want.push_back("01:" + game::TwoDigits(s));
  for (int s = 60; s >= 0; --s) want.push_back("00:" + game::TwoDigits(s));
  EXPECT_EQ(seen, want) << "122 displays, 122 steps, never a negative minute";
  EXPECT_NEAR(up, 122, 0.1);
  EXPECT_EQ(Clock(), "00:00");
  EXPECT_TRUE(Logged("Times Upppppppp"));
  EXPECT_EQ(d->TimesUpPanel->GetComponent<game::TimesUpPanel>()->second, 10);
}

TEST_F(ChallengeTest, AtOneMinuteTimeStillRemainsSoAnEarlyLookWaitsForTheRival) {
  StartDressing();
  // Sixty steps lead from 01:60 to 01:00. The wait has to end before the next step turns the
  // display to 00:60.
  Wait(60.05);
  ASSERT_EQ(Clock(), "01:00");
  // An oppotime above zero means the rival is not ready yet, which is what makes an early
  // submission ask first.
  d->oppotime = 10;
  PartialOutfit();
  Submit();
  EXPECT_TRUE(Shown("WantToSubmitPanelBeforeTime")) << "not the time-over path";
  EXPECT_FALSE(d->ComparisonStarted);
}

TEST_F(ChallengeTest, ExtraTimeForExactlyThreeHundredCoinsThenTimeUpAgainWithTenSeconds) {
  // The balance equals the price, so the purchase must be accepted at equality. It also leaves 0
  // coins, which sets up the refused second purchase below.
  PlayerPrefs::SetInt("TotalCoins", 300);
  StartDressing();
  // The panel comes on the 122nd step; the extra 0.2 s carries the wait past it. The other tests
  // that let the time run out use the same figure.
  Wait(122.2);
  ASSERT_TRUE(Shown("TimesUpPanel"));
  // Lets part of the panel's ten seconds pass, so the 10 read at the second time-up can only come
  // from a fresh start of the countdown.
  Wait(4);
  Tap("GetMoreTimes");
  EXPECT_EQ(PlayerPrefs::GetInt("TotalCoins"), 0);
  Frames(1);
  EXPECT_EQ(Clock(), "00:20");
  EXPECT_FALSE(Shown("TimesUpPanel"));
  // By the same rule as the main clock, 00:20 down to 00:00 is 21 displays, so time runs out on
  // the 21st step and not the 20th.
  Wait(21.1);
  EXPECT_TRUE(Logged("Times Up of More"));
  ASSERT_TRUE(Shown("TimesUpPanel"));
  EXPECT_EQ(d->TimesUpPanel->GetComponent<game::TimesUpPanel>()->second, 10) << "ten seconds again";
  Tap("GetMoreTimes");
  EXPECT_TRUE(Shown("TimesUpPanel")) << "too few coins: nothing happens";
  // Sends the button the message directly in place of playing a video. The balance is 0 at this
  // point, so the time given cannot have been paid for in coins.
  SendMessage(Find("GetTimeByVideo"), "VideoWatches");
  EXPECT_FALSE(Shown("TimesUpPanel")) << "a watched video gives the time";
  Frames(1);
  EXPECT_EQ(Clock(), "00:20");
}

TEST_F(ChallengeTest, ALookSubmittedAtTimeUpBeatsTheCountdownAndOnlyACompleteOneWins) {
  struct Case {
    bool complete;
    bool wins;
  };
  for (Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.complete ? "complete" : "partial");
    // SetUp has loaded the scene only once. Loading it again gives each case a game with no
    // comparison started, and points d at the new scene's controller.
    Open();
    StartDressing();
    c.complete ? FullOutfit() : PartialOutfit();
    Wait(122.2);
    ASSERT_TRUE(Shown("TimesUpPanel"));
    Tap("TimesUpSubmit");
    EXPECT_TRUE(d->ComparisonStarted);
    // The winner is already settled when the comparison starts, so it can be read straight after
    // the tap, before the reveal has played.
    EXPECT_EQ(d->Winner, c.wins);
    // Longer than the panel's ten seconds: a countdown still running would have reached its end,
    // and the failure, within this wait.
    Wait(12);
    EXPECT_FALSE(Shown("FailedPanelOfMulti")) << "the submission keeps the countdown from failing";
  }
}

TEST_F(ChallengeTest, ANotDressedLookAtTheLastSecondGoesBackToDressingAndTimeUpStillComes) {
  StartDressing();
  // 00:00 appears on step 121 and time is up on step 122, so the wait must end inside the one
  // second between them.
  Wait(121.5);
  ASSERT_EQ(Clock(), "00:00");
  ASSERT_FALSE(Shown("TimesUpPanel"));
  // Calls the controller directly because the Submit helper waits 0.7 s between its two taps,
  // which would run past time-up. Nothing has been put on, so the look counts as undressed.
  d->Submitbtnclick();
  EXPECT_TRUE(Shown("UndressedPanel"));
  EXPECT_FALSE(Shown("SubmittingPanel"));
  Tap("UndressedOk");
  EXPECT_TRUE(Shown("MainGrid"));
  Wait(1);
  EXPECT_TRUE(Shown("TimesUpPanel"));
}

// Restyle after an early look, undress, let time run out, submit undressed from the
// time-up panel: the game must end in the failure, not hand back unlimited time.
TEST_F(ChallengeTest, AnUndressedSubmissionAfterTimeUpFailsWhateverCameBefore) {
  StartDressing();
  // Far more than the 122 s of the clock, so the rival cannot become ready during this test and
  // start the comparison by that route.
  d->oppotime = 500;
  PartialOutfit();
  Submit();
  ASSERT_TRUE(Shown("WantToSubmitPanelBeforeTime"));
  Tap("RestyleBtn");
  // PartialOutfit put on a top and a necklace. With the top gone only the necklace is left, and
  // that does not count as dressed.
  d->DeleteTop();
  ASSERT_FALSE(d->Dressed());
  Wait(122.2);
  ASSERT_TRUE(Shown("TimesUpPanel"));
  Tap("TimesUpSubmit");
  EXPECT_TRUE(Shown("FailedPopUpAfterTime"));
  EXPECT_FALSE(Shown("SubmittingPanel"));
  EXPECT_FALSE(Shown("UndressedPanel")) << "no notice leading back to dressing";
  // With a full outfit on, being undressed no longer holds the comparison back; only the failure
  // itself can. The 30 s give a delayed start time to show itself.
  FullOutfit();
  Wait(30);
  EXPECT_FALSE(d->ComparisonStarted) << "a look dressed after the failure is never judged";
}

TEST_F(ChallengeTest, TheTimeUpCountdownShowsTwoDigitsEveryFrame) {
  StartDressing();
  Wait(122.2);
  ASSERT_TRUE(Shown("TimesUpPanel"));
  Text* shown = d->TimesUpPanel->GetComponent<game::TimesUpPanel>()->sec;
  std::set<std::string> seen;
  // Eleven seconds at 60 frames each, one more than the countdown needs. The text is read on every
  // frame because an unpadded "9" could show for a single frame and be missed by coarser sampling.
  for (int i = 0; i < 60 * 11 && Shown("TimesUpPanel"); ++i) {
    Frames(1);
    seen.insert(shown->text);
  }
  for (const std::string& t : seen) EXPECT_EQ(t.size(), 2u) << "\"" << t << "\" flickers beside its padded form";
  // The length check alone would pass if only "10" had been seen. These two prove that the
  // countdown got below ten and reached its end.
  EXPECT_TRUE(seen.count("09") && seen.count("00"));
}

TEST_F(ChallengeTest, APhotoFromTheReviewBringsBackExactlyWhatItHid) {
  StartDressing();
  PartialOutfit();
  // The first half of Submit. Stopping before DoneButton leaves the review open with its camera
  // button.
  Tap("OkButton");
  Wait(0.7);
  ASSERT_TRUE(Shown("SemiFinalGrid"));
  ASSERT_TRUE(Shown("TimerObj") && Shown("SceneOtherIcon"));
  // Noted and not assumed, since the last check is that closing the photo restores the earlier
  // state, whichever it was.
  const bool grid = Shown("MainGrid");
  Tap("CameraBtn");
  EXPECT_FALSE(Shown("TimerObj") || Shown("SceneOtherIcon") || Shown("SemiFinalGrid"));
  Frames(2);
  ASSERT_TRUE(Shown("PanelForImage"));
  Tap("CrossShotBtn");
  EXPECT_FALSE(Shown("PanelForImage"));
  EXPECT_TRUE(Shown("TimerObj")) << "the clock comes back";
  EXPECT_TRUE(Shown("SceneOtherIcon")) << "the rival's portrait comes back";
  EXPECT_TRUE(Shown("SemiFinalGrid")) << "the review controls come back";
  EXPECT_EQ(Shown("MainGrid"), grid) << "and nothing that was not shown before";
}

TEST_F(ChallengeTest, AQuestionLeftOpenUntilTimeUpIsClosedByIt) {
  StartDressing();
  d->oppotime = 500;
  FullOutfit();
  Submit();
  ASSERT_TRUE(Shown("WantToSubmitPanelBeforeTime"));
  Wait(122.2);
  EXPECT_TRUE(Shown("TimesUpPanel"));
  EXPECT_FALSE(Shown("WantToSubmitPanelBeforeTime")) << "the question no longer applies";
  // The rival still has most of its 500 s to go, yet no question is asked: once time is up, a
  // submission goes straight to the comparison.
  Tap("TimesUpSubmit");
  EXPECT_TRUE(d->ComparisonStarted);
  EXPECT_FALSE(Shown("WantToSubmitPanelBeforeTime"));
}

// A pop-up is drawn above what opened it: the preview from the result screen's
// camera must not open under the result.
TEST_F(ChallengeTest, ThePreviewFromTheResultScreenIsDrawnAboveTheResult) {
  StartDressing();
  FullOutfit();
  // Zero makes the rival ready at once, so Submit leads into the comparison without the question
  // or the wait.
  d->oppotime = 0;
  Submit();
  RunResult();
  ASSERT_TRUE(Shown("ResultCamera"));
  Tap("ResultCamera");
  Frames(2);
  ASSERT_TRUE(Shown("PanelForImage"));
  // Objects are visited in the order they are drawn, and what is drawn later covers what came
  // before, so the higher position is the one on top.
  int order = 0, preview = -1, result = -1;
  engine.ForEachDrawn([&](GameObject* g, int) {
    if (g->name == "PanelForImage") preview = order;
    if (g->name == "SubmittingPanel") result = order;
    ++order;
  });
  EXPECT_GT(preview, result) << "the preview is drawn after (above) the result";
  Tap("CrossShotBtn");
  EXPECT_FALSE(Shown("PanelForImage"));
}

// ---- submission paths: the comparison starts once -------------------------------------------------

TEST_F(ChallengeTest, EarlySubmissionAsksThenWaitsThreeToFiveSecondsForTheRival) {
  StartDressing();
  d->oppotime = 50;
  PartialOutfit();
  Submit();
  ASSERT_TRUE(Shown("WantToSubmitPanelBeforeTime"));
  EXPECT_FALSE(Shown("SemiFinalGrid"));
  Tap("SubmitNowBtn");
  const double confirmed = engine.time.time();
  EXPECT_FALSE(Shown("WantToSubmitPanelBeforeTime"));
  EXPECT_TRUE(Shown("PanelForWait"));
  EXPECT_TRUE(Shown("WaitOtherIcon"));
  EXPECT_EQ(SpriteOf(d->WaitOtherIcon->GetComponent<Image>()), "opponent/round/" + std::to_string(d->valurofrr + 1));
  // Confirming replaces the 50 s set above with a short wait, so the player does not sit through
  // all that the rival had left.
  EXPECT_TRUE(d->oppotime >= 3 && d->oppotime <= 5);
  EXPECT_TRUE(Logged("time is remaining so wait "));
  while (!d->ComparisonStarted && engine.time.time() - confirmed < 8) Frames(1);
  const double after = engine.time.time() - confirmed;
  // The start is noticed only between frames, so the measured wait may miss the drawn number of
  // seconds slightly; 0.05 s allows for that on both sides.
  EXPECT_GE(after, 3 - 0.05);
  EXPECT_LE(after, 5 + 0.05);
  EXPECT_TRUE(Logged("Call Charcter To Compare"));
  EXPECT_FALSE(Shown("PanelForWait"));
  RunResult();
  EXPECT_EQ(LogCount("coming for total plyd"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("MultiLevelPlayed"), 1);
}

TEST_F(ChallengeTest, RestyleReturnsToDressingAndTheClockGoesOn) {
  StartDressing();
  d->oppotime = 50;
  PartialOutfit();
  Submit();
  Tap("RestyleBtn");
  EXPECT_FALSE(Shown("WantToSubmitPanelBeforeTime"));
  EXPECT_TRUE(Shown("MainGrid"));
  // SubmitTrue with oppotime at zero is one of the ways into the comparison tried in the next
  // test. Restyling has to clear it, or the rival's finish could submit a look that is still being
  // changed.
  EXPECT_FALSE(d->SubmitTrue);
  std::string before = Clock();
  Wait(2);
  EXPECT_NE(Clock(), before);
}

// Every way into the comparison, then every entry point pressed again: one count,
// one decision, one reveal.
TEST_F(ChallengeTest, TheComparisonStartsExactlyOnceWhicheverPathStartsIt) {
  enum Path { RivalReady, EarlyThenRivalReady, FromTimeUp, ExtraTimeRunsOut };
  for (Path path : {RivalReady, EarlyThenRivalReady, FromTimeUp, ExtraTimeRunsOut}) {
    SCOPED_TRACE(path);
    // Stored values outlive a reload of the scene, so the count is removed before each path;
    // otherwise the second path would end at 2. The coins are refilled because the extra-time path
    // spends all 300, and the log is cleared so that its lines are counted per path.
    PlayerPrefs::DeleteKey("MultiLevelPlayed");
    PlayerPrefs::SetInt("TotalCoins", 300);
    engine.log.Clear();
    Open();
    StartDressing();
    FullOutfit();
    switch (path) {
      case RivalReady:
        // oppotime is left as the game drew it, and after 61 s the rival is ready, so Submit
        // starts the comparison without asking.
        Wait(61);
        Submit();
        break;
      case EarlyThenRivalReady:
        Submit();
        Tap("SubmitNowBtn");
        // The rival's wait after confirming is at most five seconds, so six are enough for the
        // comparison to have started.
        Wait(6);
        break;
      case FromTimeUp:
        Wait(122.2);
        Tap("TimesUpSubmit");
        break;
      case ExtraTimeRunsOut:
        Wait(122.2);
        Tap("GetMoreTimes");
        d->SubmitPanelActive();  // submitted during the extra time: the comparison starts at once
        // The extra time needs 21 steps to run out. It does so with the comparison already under
        // way, and must not start another.
        Wait(21);
        break;
    }
    ASSERT_TRUE(d->ComparisonStarted);
    EXPECT_FALSE(d->mb) << "the clock latch is cleared with the start";
    // Tries the remaining ways in: two direct calls, then a ready rival with a submission pending,
    // which needs frames to be noticed. Each must find the comparison already started and leave
    // the count, the decision and the reveal alone.
    d->SubmittedPanelFunction();
    d->SubmitPanelActive();
    d->oppotime = 0;
    d->SubmitTrue = true;
    Frames(2);
    RunResult();
    EXPECT_EQ(LogCount("coming for total plyd"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("MultiLevelPlayed"), 1);
    EXPECT_EQ(d->moveno, 4) << "three reveals and the finish";
    EXPECT_TRUE(Shown("WinnerRibbon"));
    // Integer division drops the remainder: scores of 8, 9 and 9 add up to 26 and give 8.
    EXPECT_EQ(d->MyStyleScoreValue, (d->MyDressScore + d->MyMakeUpScore + d->MyJewlryScore) / 3);
  }
}

// ---- the result --------------------------------------------------------------------------------------

TEST_F(ChallengeTest, ScoresAreDrawnToFitTheWinnerAndTheStarsGoToTheWinner) {
  struct Case {
    const char* name;
    bool complete, late;
  };
  // Both cases have a certain outcome, so the winner can be asserted. A partial look handed in on
  // time is left to chance and is measured over many games further down.
  for (Case c : {Case{"complete wins", true, false}, Case{"after time-up loses", false, true}}) {
    SCOPED_TRACE(c.name);
    Open();
    StartDressing();
    c.complete ? FullOutfit() : PartialOutfit();
    if (c.late) {
      Wait(122.2);
      Tap("TimesUpSubmit");
    } else {
      Wait(61);
      Submit();
    }
    const bool won = d->Winner;
    EXPECT_EQ(won, c.complete);
    // Stops inside the 24 s that RunResult allows for the whole reveal: the scores are final, but
    // the loser has not yet left.
    Wait(16.5);  // three reveals; the final scores are up
    const int mine[] = {d->MyDressScore, d->MyMakeUpScore, d->MyJewlryScore};
    const int theirs[] = {d->OtherDressScore, d->OtherMakeUpScore, d->OtherJewlryScore};
    // Index k means dress, make-up and jewellery in that order, in both arrays and in both rows of
    // stars.
    for (int k = 0; k < 3; ++k) {
      // The ranges do not overlap: the winner's lowest score is 8 and the loser's highest is 6, so
      // no single category can contradict the result.
      if (won) {
        EXPECT_TRUE(mine[k] == 8 || mine[k] == 9) << k;
        EXPECT_EQ(theirs[k], 6) << k;
      } else {
        EXPECT_TRUE(mine[k] == 5 || mine[k] == 6) << k;
        EXPECT_TRUE(theirs[k] == 8 || theirs[k] == 9) << k;
      }
      EXPECT_EQ(d->YourStars->GetChild(k)->GetChild(0)->activeSelf(), won) << k;
      EXPECT_EQ(d->OtherStars->GetChild(k)->GetChild(0)->activeSelf(), !won) << k;
    }
    if (won) {
      // The truncated mean of three scores of 8 or 9 is again 8 or 9, and that of three sixes is
      // 6, so the overall score keeps the same gap.
      EXPECT_TRUE(d->MyStyleScoreValue == 8 || d->MyStyleScoreValue == 9);
      EXPECT_EQ(d->OtherStyleScoreValue, 6);
    } else {
      EXPECT_TRUE(d->MyStyleScoreValue == 5 || d->MyStyleScoreValue == 6);
      EXPECT_TRUE(d->OtherStyleScoreValue == 8 || d->OtherStyleScoreValue == 9);
    }
    EXPECT_EQ(d->Board->GetChild(5)->activeSelf(), !won) << "sparkles for the rival's make-up";
    EXPECT_TRUE(Shown("NextbtnMultiEvent"));
    EXPECT_EQ(d->MyScore->text, std::to_string(d->MyStyleScoreValue));
    // With the 16.5 s above this makes 24.5 s, just past the length of the whole reveal.
    Wait(8);
    // The loser has slid off; the winner stands in the middle.
    GameObject* winner = won ? d->TempChar : d->OtherCharacter;
    GameObject* loser = won ? d->OtherCharacter : d->TempChar;
    EXPECT_NEAR(winner->transform.position().x, 0, 0.05);
    EXPECT_GT(std::abs(loser->transform.position().x), 5) << "off the screen";
    EXPECT_TRUE(Shown("WinnerRibbon"));
    EXPECT_TRUE(Shown("ResultCamera"));
    EXPECT_FALSE(Shown("YouWinningImg") || Shown("OtherWinnerImg"));
    // Read before the tap because that is what pays. Both totals carry over from the first case to
    // the second, so only the differences mean anything.
    int coins = PlayerPrefs::GetInt("TotalCoins"), wins = PlayerPrefs::GetInt("TotalWins");
    Tap("NextbtnMultiEvent");
    int paid = PlayerPrefs::GetInt("TotalCoins") - coins;
    // Multiples of 3 from 3 x 15 to 3 x 29, for a loser as well as a winner. That is 15 possible
    // amounts with their middle at 66.
    EXPECT_TRUE(paid >= 45 && paid <= 87 && paid % 3 == 0) << paid;
    EXPECT_EQ(PlayerPrefs::GetInt("TotalWins"), wins + (won ? 1 : 0));
    EXPECT_TRUE(Shown("Congo"));
    EXPECT_EQ(d->StyleScoreTxt->text, std::to_string(d->MyStyleScoreValue));
    EXPECT_NE(d->Tempcongo, nullptr);
  }
}

TEST_F(ChallengeTest, TheOpponentNeverGetsTheLastItemOfATrimmedList) {
  StartDressing();
  // Pairs the object the rival wears with the list its picture is drawn from. Pointers to members
  // allow one loop to check all the slots on whichever controller d points to.
  struct Slot {
    GameObject* game::DressUp::*slot;
    std::vector<Sprite*> game::DressUp::*list;
    int usable;  // items the opponent may get; 0: all but the last
  };
  using D = game::DressUp;
  const Slot slots[] = {{&D::OtherShoes, &D::ShoesAssign, 0},       {&D::OtherNeclace, &D::NeclaceAssign, 0},
                        {&D::OtherEarings, &D::EaringAssign, 0},    {&D::OtherBraclet, &D::BracletAssign, 0},
                        {&D::OtherCrown, &D::CrownAssign, 0},       {&D::OtherBlushOn, &D::BlushAssign, 0},
                        {&D::OtherEyeShade, &D::EyeshadeAssign, 0}, {&D::OtherLips, &D::LipsAssign, 0},
                        {&D::OtherWigs, &D::HairsAssign, 0},        {&D::OtherGlasses, &D::GlovesAssign, 0},
                        {&D::OtherBindiya, &D::BouquetsAssign, 0},  {&D::OtherNosePin, &D::TopAssign, 0},
                        {&D::OtherManglsutr, &D::MaglsutrRange, 0}, {&D::OtherSkinTone, &D::SkinToneAssign, 0},
                        {&D::OtherBag, &D::BagsAssign, 7}};
  std::vector<std::set<std::string>> got(std::size(slots));
  std::set<std::string> dresses, saris, shorts;
  // The picks are random, so showing that every usable item comes up takes many repeats. If 20
  // dresses were equally likely and a dress were worn in a third of the rounds, a given one would
  // be missed about 3.5 times in 100,000.
  for (int i = 0; i < 600; ++i) {
    d->OtherCharacterGettingReady();
    for (size_t s = 0; s < std::size(slots); ++s) got[s].insert(SpriteOf((d->*slots[s].slot)->GetComponent<Image>()));
    // Only the garment that is switched on is worn; the picture on an inactive one says nothing
    // about this round, so it is not recorded.
    if (d->OtherDress->activeSelf()) dresses.insert(SpriteOf(d->OtherDress->GetComponent<Image>()));
    if (d->otherShortFrok->activeSelf()) saris.insert(SpriteOf(d->otherShortFrok->GetComponent<Image>()));
    if (d->OtherShortDress->activeSelf()) shorts.insert(SpriteOf(d->OtherShortDress->GetComponent<Image>()));
    // The three flags add up as 0 or 1, so a sum of 1 means exactly one garment: neither an
    // undressed rival nor two outfits on top of each other.
    EXPECT_EQ(d->OtherDress->activeSelf() + d->otherShortFrok->activeSelf() + d->OtherShortDress->activeSelf(), 1);
  }
  for (size_t s = 0; s < std::size(slots); ++s) {
    const auto& list = d->*slots[s].list;
    // A zero in the table stands for the list's length less one. Bags have a limit of their own,
    // so exactly seven different ones must turn up.
    size_t usable = slots[s].usable ? static_cast<size_t>(slots[s].usable) : list.size() - 1;
    SCOPED_TRACE(list.back()->path);
    // Items are told apart by picture path, so this relies on the last item not sharing its
    // picture with an earlier one in the list.
    EXPECT_EQ(got[s].count(list.back()->path), 0u) << "the last item";
    EXPECT_EQ(got[s].size(), usable) << "every other item comes up";
  }
  EXPECT_EQ(dresses.size(), 20u) << "one of the first 20 dresses";
  EXPECT_EQ(dresses.count("dress/21") + dresses.count("dress/22"), 0u);
  EXPECT_EQ(saris.count(d->MexiAssign.back()->path), 0u);
  EXPECT_EQ(shorts.count(d->ShortFrokAssign.back()->path), 0u);
  // One skin tone for the body and all six hand pictures.
  const std::string n = SpriteOf(d->OtherSkinTone->GetComponent<Image>()).substr(5);
  EXPECT_EQ(SpriteOf(d->OtherRightHand->GetComponent<Image>()), "hands/ch" + n);
  EXPECT_EQ(SpriteOf(d->OtherHandLeftFront->GetComponent<Image>()), "frontLeft/" + n);
  EXPECT_EQ(SpriteOf(d->OtherHandRightFront2->GetComponent<Image>()), "handpart/right/" + n);
}

// ---- scenes --------------------------------------------------------------------------------------------

TEST_F(ChallengeTest, EveryChallengeEventOpensTheChallengeScene) {
  for (int e = 1; e <= 8; ++e) {
    SCOPED_TRACE(e);
    // The previous click has left this scene, so it is loaded again and the card looked up afresh
    // for every event.
    Load("SelectionMultiEvents");
    Frames(2);
    GameObject* card = Find("Event" + std::to_string(e));
    ASSERT_NE(card, nullptr);
    auto* b = card->GetComponent<Button>();
    b->SetEnabled(true);  // as if its event were open
    engine.Dispatch([b] { b->Click(); });
    Frames(2);
    EXPECT_EQ(engine.scenes.activeSceneName(), "Multi-Velmira");
  }
}

// A challenge scene under another name still decides a winner (so it can be won)
// but leaves the counts of "Multi-Velmira" alone.
TEST_F(ChallengeTest, AnotherChallengeSceneCanBeWonButIsNotCounted) {
  // The scene is built from the same table with only its name changed, so any difference in what
  // gets counted comes from the name.
  AddScene("Multi-Garden", [](Scene& s) {
    content::ChallengeTable t = content::MultiVelmiraTable();
    t.wardrobe.sceneName = "Multi-Garden";
    content::BuildChallengeScene(s, t);
  });
  // SetUp has already opened the usual scene; this replaces it and points d at the controller of
  // the new one.
  Open("Multi-Garden");
  StartDressing();
  FullOutfit();
  Wait(61);
  Submit();
  EXPECT_TRUE(d->Winner);
  EXPECT_TRUE(d->OtherCharacter->activeSelf()) << "the rival is dressed";
  RunResult();
  EXPECT_TRUE(d->winingtrue);
  // Checks that the keys are absent, which is stricter than reading zero: a count written as 0
  // would fail here too.
  EXPECT_FALSE(PlayerPrefs::HasKey("MultiLevelPlayed"));
  EXPECT_FALSE(PlayerPrefs::HasKey("Multi-BrisoletPlayed"));
  EXPECT_FALSE(PlayerPrefs::HasKey("Multi-VelmiraScore"));
}

// ---- chance ---------------------------------------------------------------------------------------------

// 900 seeded games of a partly dressed player submitting in time. At p = 7/9 the
// standard error is 0.0139; the tolerance of 0.05 is 3.6 of them.
TEST(ChallengeChance, APartlyDressedLookSubmittedInTimeWinsSevenTimesInNine) {
  // The fixed seed makes the 900 games the same on every run, so the test does not fail now and
  // then by chance.
  content::SimulationConfig cfg;
  cfg.games = 900;
  cfg.seed = 2024;
  cfg.only = content::Outfit::Partial;
  cfg.untilDecision = true;
  auto games = content::SimulateChallenges(cfg);
  int decided = 0, wins = 0;
  for (const auto& g : games) {
    decided += g.decided;
    wins += g.won;
  }
  // Every partial look has to reach a decision; an undecided game would drop out of the divisor
  // below and shift the rate unnoticed.
  ASSERT_EQ(decided, cfg.games);
  // In whole games, 700 wins of 900 are expected and roughly 655 to 745 are accepted.
  EXPECT_NEAR(static_cast<double>(wins) / decided, 7.0 / 9.0, 0.05);
}


// The outcome of 60 seeded games of the default mix, recorded from the game as it
// played before the engine's frame was made cheaper: a faster frame must play the
// same games, to the coin and the tenth of a second.
TEST(ChallengeChance, SeededGamesPlayTheSameAsRecorded) {
  content::SimulationConfig cfg;
  cfg.games = 60;
  cfg.seed = 1;
  // The report is compared as one string, so a change in its layout or rounding fails as surely as
  // a change in play. Its figures hang together: 12 + 6 + 24 + 12 + 6 = 60 games, the 6 unpaid
  // ones match the undressed group, and 17 wins of 24 give the 0.7083, below the predicted 0.7778
  // in so small a sample.
  EXPECT_EQ(content::SimulationReport(cfg, content::SimulateChallenges(cfg)),
            R"({
  "mode": "multi",
  "games": 60,
  "seed": 1,
  "fps": 10,
  "win_rate_by_outfit": {
    "complete_in_time": {"games": 12, "reached_comparison": 12, "wins": 12, "win_rate": 1.0000, "predicted": 1.0000, "mean_length_s": 70.3667},
    "complete_after_time_up": {"games": 6, "reached_comparison": 6, "wins": 6, "win_rate": 1.0000, "predicted": 1.0000, "mean_length_s": 146.7667},
    "partial_in_time": {"games": 24, "reached_comparison": 24, "wins": 17, "win_rate": 0.7083, "predicted": 0.7778, "mean_length_s": 83.2333},
    "partial_after_time_up": {"games": 12, "reached_comparison": 12, "wins": 0, "win_rate": 0.0000, "predicted": 0.0000, "mean_length_s": 146.7500},
    "undressed": {"games": 6, "reached_comparison": 0, "wins": 0, "win_rate": 0.0000, "predicted": 0.0000, "mean_length_s": 135.9000}
  },
  "coins": {"paid_games": 54, "unpaid_games": 6, "mean_paid": 67.3889, "predicted_mean_paid": 66.0000, "min": 45, "max": 87, "not_divisible_by_3": 0,
    "histogram": {"45": 3, "48": 1, "51": 8, "57": 2, "60": 2, "63": 6, "66": 5, "69": 4, "72": 2, "75": 4, "78": 6, "81": 5, "84": 3, "87": 3}},
  "mean_game_length_s": 104.9833
}
)");
}

}  // namespace
}  // namespace vel::testing
