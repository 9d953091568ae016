// Multi-mode branches of the shared DressUp steps: the player's id and backgrounds
// at scene start, the start of both clocks when the description closes, and the
// per-frame time-up and opponent-ready checks with the clock displays.
#include "game/dressup/challenge_util.h"
#include "game/dressup/dress_up.h"
#include "game/state/game_manager.h"
#include "game/state/keys.h"

namespace vel::game {

using namespace challenge;

void DressUp::MultiSceneStart() {
  // The id is drawn once and kept: the player is the same person in every challenge.
  if (PlayerPrefs::HasKey(keys::MyId)) {
    Write(MyId, PlayerPrefs::GetString(keys::MyId));
  } else {
    int index = Random::Range(0, 14);
    std::string id;
    if (index < static_cast<int>(MyId_Array.size())) id = MyId_Array[static_cast<size_t>(index)];
    else Debug::LogWarning("DressUp: MyId_Array has no entry " + std::to_string(index));
    Write(MyId, id);
    PlayerPrefs::SetString(keys::MyId, id);
  }
  Sprite* bg = Engine::Current().resources.LoadSprite("bag/" + std::to_string(GameManager::Instance().BgCounter));
  SetSprite(Bg, bg);
  SetSprite(Child(SubmittingPanel, 0), bg);
}

void DressUp::MultiDescriptionClosed() {
  TimeMechanismOfOpponent();
  // Practice runs without the clock: time never ends, so nothing of time-up happens.
  if (Practice) {
    Show(TimerObj, false);
    Show(PracticeBadge, true);
    return;
  }
  StartRoutine(TimerStart());
}

void DressUp::StartPractice() {
  if (Practice || !TimeStart) return;  // once, and only while the found rival waits
  Practice = true;
  Debug::Log("Practice game: nothing counts");
  DescriptionCross();
}

void DressUp::MultiUpdate() {
  if (minute < 0 && mb && !SubmitTrue) {
    second = 0;
    mb = false;
    Write(sec, TwoDigits(second));
    minute = 0;
    Write(Min, TwoDigits(minute));
    StopAllRoutines();
    Debug::Log("Times Upppppppp");
    // "Submit before your rival?" has no meaning once time is up.
    Show(WantToSubmitPanelBeforeTime, false);
    Show(TimesUpPanel, true);
  } else if (oppotime == 0 && mb && SubmitTrue) {
    // Submitted early and the opponent has just become ready.
    SubmitTrue = false;
    oppotime = 0;
    Write(sec, TwoDigits(second));
    minute = 0;
    Write(Min, TwoDigits(minute));
    StopAllRoutines();
    Debug::Log("Call Charcter To Compare");
    Show(PanelForWait, false);
    StartComparison();
  }
  // While the player waits past the end of the clock its minute runs below zero;
  // the display stays at 00.
  std::string m = TwoDigits(std::max(minute, 0)), s = TwoDigits(second);
  Write(Min, m);
  Write(sec, s);
  Write(WaitMin, m);
  Write(WaitSec, s);
}

}  // namespace vel::game
