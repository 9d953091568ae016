// The splash scene: once the splash animation ends, a bar fills frame by frame and
// the mode selection hub loads. The controller also sits on the loading screens,
// where it keeps still.
#pragma once
#include "engine/engine.h"

namespace vel::game {

class Splashoading : public Behaviour {
 public:
  // The controller of the current scene.
  static Splashoading* intance() { return Engine::Current().InstanceOf<Splashoading>(); }

  bool isOK = false;     // the bar is filling
  Image* Bar = nullptr;  // fill 0..1

  void Awake() override;  // starts the game-analytics service
  void Start() override;
  // Adds 0.008 a frame while filling; loads "MainSelection" on the frame after it is full.
  void Update() override;
  void HideBan();
  // Waits 1.2 s of game time, then starts the bar.
  void StartGame();
  void LoadingFill() { StartGame(); }

 private:
  Routine Begin();
};

// On the splash animation: its end event starts the bar.
class SplashAnmation : public Behaviour {
 public:
  void AnimationEnd();
};

}  // namespace vel::game
