// Small behaviours of the challenge-mode panels: the time-up countdown, the score
// board's end event and the listener of the extra-time video.
#pragma once
#include <string>
#include <vector>

#include "engine/engine.h"

namespace vel::game {

// The time-up panel: ten seconds to submit or buy more time, then the failure panel.
class TimesUpPanel : public Behaviour {
 public:
  Text* sec = nullptr;  // the countdown display
  int second = 10;
  bool mb = true;  // the failure has not fired yet; kept across shows
  GameObject *FailedPanel = nullptr, *WantToModifyPanel = nullptr;

  // Each show: ten seconds again, the controller told, the countdown started.
  void OnEnable() override;
  void Update() override;
  // Starts the countdown routine (one-second steps of game time).
  void TimerStart();
  void StopAll() { StopAllRoutines(); }

 private:
  Routine Countdown();
  void Fail();
};

// On the score board: its flip animation's end event.
class BoardScore : public Behaviour {
 public:
  void AfterFlip();
};

void RegisterChallengeBehaviours(Registry& r);

}  // namespace vel::game
