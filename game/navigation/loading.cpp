/*
 * Loads the next scene behind a progress bar and holds it back until the player taps or a timeout
 * passes. Start picks the target, PreLoad begins the load with activation withheld and fills the
 * bar, and DeleteExtraAsset finally lets the scene in. Tap and timeout both end in that last
 * method, where switching_ lets only the first one through. A second class ties a canvas to the
 * main camera.
 */
#include "game/navigation/loading.h"

#include <algorithm>
#include <cmath>

#include "game/ads/ad_hub.h"
#include "game/state/game_manager.h"
#include "game/state/scene_names.h"

namespace vel::game {

void LoadingHandeler_Vek::Start() {
  AssignAdIds_Vek::Instance().HideBanner();
  std::string active = SceneManagement().activeSceneName();
  // Replaces any name set on the component. In index mode the name serves only the error log and
  // as the fallback in DeleteExtraAsset.
  sceneName = active.find(scenes::Loading2) != std::string::npos ? GameManager::Instance().ScenetoLoad
                                                                 : scenes::MainSelection;
  if (!IsForCrossPromotion) {
    if (slider) slider->fillAmount = 0;
    progress = 0;
    loadingButton = gameObject()->GetComponent<Button>();
    if (loadingButton) loadingButton->SetEnabled(false);
  }
  PreLoadScene();
}

void LoadingHandeler_Vek::PreLoadScene() { StartRoutine(PreLoad()); }

Routine LoadingHandeler_Vek::PreLoad() {
  // sceneToLoad stays null here, so later calls to DeleteExtraAsset return at once.
  if (IsForCrossPromotion) co_return;
  SceneManager& sm = SceneManagement();
  sceneToLoad = sceneUnloking == SceneUnlocking::FromSceneIndex ? sm.LoadSceneAsync(sceneIndex)
                                                                 : sm.LoadSceneAsync(sceneName);
  if (!sceneToLoad) {
    Debug::LogError("Loading: no scene to load (" + sceneName + "); back to the hub");
    SceneManagement().LoadScene(scenes::MainSelection);
    co_return;
  }
  // Without this the scene could take over as soon as it was loaded, before the bar was full or
  // anyone tapped.
  sceneToLoad->allowSceneActivation = false;
  // The bar is clamped, so the last step that overshoots still shows 100%.
  while (slider && slider->fillAmount < 1) {
    // The load's progress sets the speed of the bar, not its position. At 0.9 each step adds 0.01,
    // so an empty bar needs about 100 steps of 0.022 s, or 2.2 s; at 0 it stands still.
    progress = sceneToLoad->progress() / 90.f;
    slider->fillAmount = std::min(1.f, slider->fillAmount + progress);
    if (sliderText) sliderText->text = std::to_string(static_cast<int>(slider->fillAmount * 100)) + "%";
    co_await RealSeconds(0.022f);
  }
  co_await RealSeconds(3.f);
  if (loadingButton) loadingButton->SetEnabled(true);
  if (loadingGameObject) loadingGameObject->SetActive(false);
  if (TapToContinueGameObject) TapToContinueGameObject->SetActive(true);
  co_await Seconds(10.f);
  // If a tap has already started the switch, switching_ turns this call into a no-op.
  CallToNextScene();
}

void LoadingHandeler_Vek::LoadNextScene() {
  // The switch-over happens whatever the banner setting: at hide-banner the screen
  // would otherwise never leave.
  DeleteExtraAsset();
}

void LoadingHandeler_Vek::CallToNextScene() { LoadNextScene(); }

void LoadingHandeler_Vek::DeleteExtraAsset() {
  // A call that comes before the load reaches 0.9 is dropped, not remembered.
  if (switching_ || !sceneToLoad || sceneToLoad->progress() < 0.9f) return;
  switching_ = true;
  SceneManager& sm = SceneManagement();
  // An index outside the build settings falls back to sceneName instead of reaching NameAt.
  const std::string& target = sceneUnloking == SceneUnlocking::FromSceneIndex &&
                                      sceneIndex >= 0 && sceneIndex < sm.sceneCountInBuildSettings()
                                  ? sm.NameAt(sceneIndex)
                                  : sceneName;
  sm.UnloadScene(target);  // the answer is not looked at
  sceneToLoad->allowSceneActivation = true;
  Engine::Current().UnloadUnusedAssets();
}

// Looks up the main camera every frame, so the canvas follows when another one takes over. In a
// frame without a main camera the former binding stays.
void Dont_Destroy::Update() {
  Camera* found = Camera::main();
  if (!found) return;
  cam = found;
  if (!canvas) canvas = gameObject()->GetComponent<vel::Canvas>();
  if (canvas) canvas->worldCamera = cam;
}

// Sets a fixed 200, and SetOrderAfter a fixed 5; neither remembers the order the canvas had
// before.
void Dont_Destroy::SetOrder() {
  if (auto* c = gameObject()->GetComponent<vel::Canvas>()) c->sortingOrder = 200;
}

void Dont_Destroy::SetOrderAfter() {
  if (auto* c = gameObject()->GetComponent<vel::Canvas>()) c->sortingOrder = 5;
}

}  // namespace vel::game
