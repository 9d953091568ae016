// The loading screens "Loading" and "Loading2": load the next scene in the
// background behind a progress bar, then wait for a tap (or 10 s) to switch over.
// Also the canvas binder that keeps an overlay canvas on the main camera.
#pragma once
#include <memory>
#include <string>

#include "engine/engine.h"

namespace vel::game {

enum class SceneUnlocking { FromSceneString = 0, FromSceneIndex = 1 };

class LoadingHandeler_Vek : public Behaviour {
 public:
  bool IsForCrossPromotion = false;  // shows cross-promotion only; loads nothing
  SceneUnlocking sceneUnloking = SceneUnlocking::FromSceneIndex;
  int sceneIndex = 0;     // target in index mode
  std::string sceneName;  // target in name mode; set at scene start
  Image* slider = nullptr;
  Text* sliderText = nullptr;
  GameObject* loadingGameObject = nullptr;
  GameObject* TapToContinueGameObject = nullptr;
  Button* loadingButton = nullptr;  // on this object; disabled until the load is ready
  std::shared_ptr<AsyncOperation> sceneToLoad;
  float progress = 0;

  void Start() override;
  void PreLoadScene();
  // Continue to the loaded scene; nothing happens before the load is ready or twice.
  void LoadNextScene();
  void CallToNextScene();
  void DeleteExtraAsset();

 private:
  Routine PreLoad();
  bool switching_ = false;
};

class Dont_Destroy : public Behaviour {
 public:
  Camera* cam = nullptr;
  vel::Canvas* canvas = nullptr;
  void Update() override;
  void SetOrder();
  void SetOrderAfter();
};

}  // namespace vel::game
