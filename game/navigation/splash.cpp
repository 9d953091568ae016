/*
 * Takes the player from the splash animation to the mode selection hub. AnimationEnd calls
 * StartGame, whose routine waits and then sets isOK, and from then on Update fills the bar and
 * finally loads the scene.
 */
#include "game/navigation/splash.h"

#include <algorithm>

#include "game/ads/ad_hub.h"
#include "game/analytics/report.h"
#include "game/state/scene_names.h"

namespace vel::game {

void Splashoading::Awake() { InitializeGameAnalytics(); }

void Splashoading::Start() {
  ClaimInstance<Splashoading>();
  Engine& e = Engine::Current();
  e.device->KeepScreenOn(true);
  e.input.multiTouchEnabled = false;
  Invoke("HideBan", 1.0f);
  std::string scene = e.scenes.activeSceneName();
  if (scene == scenes::Loading || scene == scenes::Loading2) isOK = false;
}

void Splashoading::HideBan() { AssignAdIds_Vek::Instance().HideBanner(); }

void Splashoading::StartGame() { StartRoutine(Begin()); }

Routine Splashoading::Begin() {
  co_await Seconds(1.2f);
  isOK = true;
}

void Splashoading::Update() {
  if (!isOK || !Bar) return;
  if (Bar->fillAmount < 1) {
    Bar->fillAmount = std::min(1.f, Bar->fillAmount + 0.008f);
  } else {
    // Cleared before the load so that later frames do not request it again. At 0.008 a frame an
    // empty bar needs about 125 frames, so the time depends on the frame rate.
    isOK = false;
    Debug::Log("else");
    SceneManagement().LoadScene(scenes::MainSelection);
  }
}

void SplashAnmation::AnimationEnd() {
  if (Splashoading* s = Splashoading::intance()) s->StartGame();
}

}  // namespace vel::game
