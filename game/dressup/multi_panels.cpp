// The challenge-mode panel behaviours and the registration of every challenge
// operation of DressUp.
#include "game/dressup/multi_panels.h"

#include "game/dressup/challenge_util.h"
#include "game/dressup/dress_up.h"
#include "game/state/game_manager.h"

namespace vel::game {

using namespace challenge;

// ---- time-up panel ----------------------------------------------------------------------------

void TimesUpPanel::OnEnable() {
  // Reset before the next frame's Update, which would otherwise still find the 0 left by an
  // earlier run and could fail the player at once.
  second = 10;
  // From here on SubmitPanelActive answers an undressed submission with the failure pop-up instead
  // of sending the player back to dressing.
  if (DressUp* d = DressUp::instance()) d->TimesUpPanelShow = true;
  Write(sec, TwoDigits(second));
  TimerStart();
}

// Call it once per show: a second Countdown would work on the same `second` and take two off each
// second.
void TimesUpPanel::TimerStart() { StartRoutine(Countdown()); }

Routine TimesUpPanel::Countdown() {
  while (true) {
    co_await Seconds(1);
    if (second > 0) {
      second -= 1;
      Write(sec, TwoDigits(second));
      continue;
    }
    // Ten steps bring 10 down to 0, so this is reached on the eleventh. Update normally sees the 0
    // first and stops this routine; a submission already made leaves the panel at 00 and the
    // routine just ends.
    if (mb && !GameManager::Instance().SubmitIsTrue) {
      second = 0;
      Write(sec, TwoDigits(second));
      StopAllRoutines();
      Fail();
    }
    co_return;
  }
}

void TimesUpPanel::Update() {
  // Clearing mb makes the failure fire once, and SubmitIsTrue holds it back as soon as
  // SubmitPanelActive has accepted a submission.
  if (second <= 0 && mb && !GameManager::Instance().SubmitIsTrue) {
    second = 0;
    mb = false;
    Write(sec, TwoDigits(second));
    StopAllRoutines();
    Fail();
    return;  // the panel is hidden now
  }
  Write(sec, TwoDigits(second));
}

// Both callers stop the routines first, so no countdown step follows the switch to FailedPanel.
void TimesUpPanel::Fail() {
  Debug::Log("PopUp Time Finish");
  Show(WantToModifyPanel, false);
  gameObject()->SetActive(false);
  Show(FailedPanel, true);
}

// ---- board --------------------------------------------------------------------------------------

void BoardScore::AfterFlip() {
  // The scoring step waits for the flip to end; the animator is then switched off so the board
  // keeps the pose it has reached.
  if (DressUp* d = DressUp::instance()) d->ScoringTypesCall();
  if (Animator* a = gameObject()->GetComponent<Animator>()) a->SetEnabled(false);
}

// ---- registration -----------------------------------------------------------------------------------

void RegisterChallengeBehaviours(Registry& r) {
  // Operations are registered under these strings, spelled exactly like the methods, odd spellings
  // included. Renaming a method does not change its string, and changing a string changes the name
  // the registry knows.
  r.Register<DressUp>("DressUp")
      .Op<&DressUp::CallIconCouroutin>("CallIconCouroutin")
      .Op<&DressUp::SetIconImageForScene>("SetIconImageForScene")
      .Op<&DressUp::TimeMechanismOfOpponent>("TimeMechanismOfOpponent")
      .Op<&DressUp::OtherCharacterGettingReady>("OtherCharacterGettingReady")
      .Op<&DressUp::SubmittedPanelFunction>("SubmittedPanelFunction")
      .Op<&DressUp::ScoringChecking>("ScoringChecking")
      .Op<&DressUp::WinningCheck>("WinningCheck")
      .Op<&DressUp::MovingTags>("MovingTags")
      .Op<&DressUp::BoardMoves>("BoardMoves")
      .Op<&DressUp::ScoringTypesCall>("ScoringTypesCall")
      .Op<&DressUp::DressScore>("DressScore")
      .Op<&DressUp::MakeUpScore>("MakeUpScore")
      .Op<&DressUp::JewllaryScore>("JewllaryScore")
      .Op<&DressUp::BoardReturn>("BoardReturn")
      .Op<&DressUp::ScoringAddingAfterSubmission>("ScoringAddingAfterSubmission")
      .Op<&DressUp::StyleScoreAddSaveOfMultiPlayer>("StyleScoreAddSaveOfMultiPlayer")
      .Op<&DressUp::WinnnigImageTrue>("WinnnigImageTrue")
      .Op<&DressUp::AfterWinning>("AfterWinning")
      .Op<&DressUp::ShowCharForMultiEvents>("ShowCharForMultiEvents")
      .Op<&DressUp::ShowCharForMultiEventsForConoPanel>("ShowCharForMultiEventsForConoPanel")
      .Op<&DressUp::NextbtnClicked>("NextbtnClicked")
      .Op<&DressUp::StartPractice>("StartPractice")
      .Op<&DressUp::Submitbtnclick>("Submitbtnclick")
      .Op<&DressUp::SubmitPanelActive>("SubmitPanelActive")
      .Op<&DressUp::RestyleClicked>("RestyleClicked")
      .Op<&DressUp::OkaybtnOfFailed>("OkaybtnOfFailed")
      .Op<&DressUp::GetMoreTimes>("GetMoreTimes")
      .Op<&DressUp::GetTimeByVideo>("GetTimeByVideo");
  r.Register<TimesUpPanel>("TimesUpPanel")
      .Op<&TimesUpPanel::TimerStart>("TimerStart")
      .Op<&TimesUpPanel::StopAll>("StopAll");
  r.Register<BoardScore>("BoardScore").Op<&BoardScore::AfterFlip>("AfterFlip");
}

}  // namespace vel::game
