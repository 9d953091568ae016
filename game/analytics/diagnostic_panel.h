// The diagnostic panel for testers: sends the level events by hand, toggles an
// ads caller, loads a scene by index and asks for ads. Reached from the settings
// through HiddenOpener, which a player does not trip by chance.
#pragma once
#include <string>

#include "engine/engine.h"

namespace vel::game {

class test : public Behaviour {
 public:
  GameObject* adCaller = nullptr;
  int startNum = 0, EndNum = 0, FailNum = 0;

  void LevelStart();
  void LevelStartByNumber();
  void LevelComplete();
  void LevelCompleteByNumber();
  void LevelFail();
  void LevelFailByNumber();
  void ResetNum();
  void ToggleAdCaller();
  void LoadSceneByIndex(int buildIndex);
  void ShowInterstitial();
  void ShowRewardedVideo();
  void ShowBanner();
};

// Shows `target` (raised above its siblings) after `taps` taps, each within
// `withinSeconds` (real time) of the one before; a slower tap starts the count again.
class HiddenOpener : public Behaviour {
 public:
  GameObject* target = nullptr;
  int taps = 7;
  float withinSeconds = 1.5f;
  void Tapped();

 private:
  int count_ = 0;
  double last_ = -1e9;
};

}  // namespace vel::game
