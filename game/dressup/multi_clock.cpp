// Challenge mode of DressUp: the clock (01:60 down; `minute` reaching -1 ends it),
// extra time for coins or a video, and the submission paths into the comparison.
#include "game/dressup/challenge_util.h"
#include "game/dressup/dress_up.h"
#include "game/progress/emojie_handler.h"
#include "game/state/game_manager.h"
#include "game/state/keys.h"

namespace vel::game {

using namespace challenge;

namespace {
constexpr int kExtraTimeCost = 300;

void Sad() {
  if (EmojieHandler* e = EmojieHandler::instance()) e->SadMood();
}
}  // namespace

// ---- the clock --------------------------------------------------------------------------

// From 1:60 the display runs 01:60 ... 01:00, 00:60 ... 00:00; the 122nd step takes
// `minute` to -1 and the per-frame check calls time-up.
Routine DressUp::TimerStart() {
  while (true) {
    co_await Seconds(1);
    if (second > 0) {
      second -= 1;
      Write(sec, TwoDigits(second));
    } else if (minute < 0) {
      second = minute = 0;
      Write(sec, TwoDigits(second));
      Write(Min, TwoDigits(minute));
      StopAllRoutines();
      co_return;
    } else {
      minute -= 1;
      second = 60;
      // Both halves at once, so no frame shows 00:00 between 01:00 and 00:60.
      Write(Min, TwoDigits(std::max(minute, 0)));
      if (minute >= 0) Write(sec, TwoDigits(second));
    }
  }
}

// ---- extra time ---------------------------------------------------------------------------

void DressUp::GetMoreTimes() {
  SoundsPlay();
  int coins = PlayerPrefs::GetInt(keys::TotalCoins);
  if (coins < kExtraTimeCost) return;
  PlayerPrefs::SetInt(keys::TotalCoins, coins - kExtraTimeCost);
  GetTimeByVideo();
}

void DressUp::GetTimeByVideo() {
  minute = 0;
  second = 20;
  StartRoutine(MoreTimerStart());
  Show(TimesUpPanel, false);
  TaskPlay();
  AlreadyGetTime = true;
}

Routine DressUp::MoreTimerStart() {
  while (true) {
    co_await Seconds(1);
    if (second > 0) {
      second -= 1;
      Write(sec, TwoDigits(second));
      continue;
    }
    if (SubmitTrue) {
      SubmitTrue = false;
      second = minute = 0;
      Write(sec, TwoDigits(second));
      Write(Min, TwoDigits(minute));
      StopAllRoutines();
      Debug::Log("Call Charcter To Compare");
      Show(PanelForWait, false);
      StartComparison();
    } else {
      second = 0;
      Write(sec, TwoDigits(second));
      StopAllRoutines();
      Debug::Log("Times Up of More");
      Show(TimesUpPanel, true);
    }
    co_return;
  }
}

// ---- submission ---------------------------------------------------------------------------

void DressUp::Submitbtnclick() {
  SoundsPlay();
  if (TimeLeft()) {
    for (GameObject* g : {SemiFinalGrid, MainGrid, Scroller, Flying, CoinsPanel}) Show(g, false);
    if (Dressed()) {
      Undressed = false;
      if (oppotime > 0) {
        Show(WantToSubmitPanelBeforeTime, true);
        return;
      }
    } else {
      Show(UndressedPanel, true);
      Sad();
      return;
    }
  }
  SubmitPanelActive();
}

void DressUp::SubmitPanelActive() {
  if (ComparisonStarted) return;  // a second confirm while the result runs changes nothing
  SubmitTrue = true;
  GameManager::Instance().SubmitIsTrue = true;
  Show(SubmittingPanel, true);
  Show(TimesUpPanel, false);
  SoundsPlay();
  if (!TimeLeft()) {
    if (Dressed()) {
      Undressed = false;
      StartComparison();
    } else {
      // Once time-up has come, an undressed look fails, whatever came before: an
      // earlier dressed submission (declined with Restyle) must not reopen dressing.
      if (TimesUpPanelShow) {
        Show(SubmittingPanel, false);
        Show(FailedPopUpAfterTime, true);
      } else {
        // Back to dressing from the notice: the result panel must not stay over it,
        // and a look that was not dressed is no submission, so time-up can still come.
        Show(UndressedPanel, true);
        Show(SubmittingPanel, false);
        SubmitTrue = false;
        GameManager::Instance().SubmitIsTrue = false;
      }
      Sad();
    }
  } else if (AlreadyGetTime) {
    if (Dressed()) {
      Undressed = false;
      StartComparison();
    } else {
      Show(UndressedPanel, true);
      Show(SubmittingPanel, false);
      Sad();
    }
  } else {
    Debug::Log("time is remaining so wait ");
    if (Othercheck) {
      Show(PanelForWait, false);
      StartComparison();
      Show(TimerObj, false);
    } else {
      Show(PanelForWait, true);
      Show(WaitOtherIcon, true);
      SetSprite(WaitOtherIcon, Entry(Icon_ArrayRound, valurofrr, "Icon_ArrayRound"));
      SetFlag(WaitOtherFlag, Entry(CountryIcon_Array, valurofrr, "CountryIcon_Array"));
      if (Animator* a = AnimatorOf(WaitLoading)) a->SetEnabled(true);
      Show(TimerObj, false);
      int soon = Random::Range(3, 5);
      if (oppotime > 6) oppotime = soon;
    }
  }
  ShowCharForMultiEvents();
  if (OtherIcon) OtherIcon->sprite = Entry(Icon_ArrayRound, valurofrr, "Icon_ArrayRound");
  if (MyIcon) {
    bool chosen = PlayerPrefs::GetInt(keys::PicTrue) == 1;
    MyIcon->sprite = Entry(MyIcon_ArrayRound, chosen ? PlayerPrefs::GetInt(keys::PicNo) - 1 : 0, "MyIcon_ArrayRound");
    MyIcon->SetEnabled(true);
  }
}

void DressUp::StartComparison() {
  mb = false;
  Show(WantToSubmitPanelBeforeTime, false);
  SubmittedPanelFunction();
}

void DressUp::RestyleClicked() {
  SoundsPlay();
  Show(MainGrid, true);
  Show(CoinsPanel, true);
  Show(Homebtn, true);
  Show(WantToSubmitPanelBeforeTime, false);
  MainSelectionButton(17);
}

void DressUp::OkaybtnOfFailed() {
  Show(MainGrid, true);
  Show(CoinsPanel, true);
  Show(Homebtn, true);
  MainSelectionButton(DressGridCheck ? 17 : 7);
}

}  // namespace vel::game
