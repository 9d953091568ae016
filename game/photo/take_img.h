// The photo controls outside the dress-up screen's own: the gallery shot
// (TakeImg), a share control of any scene (ShareScreenScript_Vek) and the
// diagnostic panel's capture-and-share and test counter (TestAdCalls).
#pragma once
#include <string>
#include <vector>

#include "engine/engine.h"

namespace vel::game {

// The gallery shot: asks the platform's gallery permission; refused, only the
// toast "您必须接受此权限才能将照片保存到库中。"; granted, hides `ToFlase`,
// captures, writes <pictures folder>/<product> Captures/<GalleryFileName>, toasts
// "Image Save To Gallery" and shows `ToFlase` again about 2 s later.
class TakeImg : public Behaviour {
 public:
  void CaptureScreenshot();
  std::vector<GameObject*> ToFlase;
  bool takingScreenshot = false;
  std::string lastSaved;  // the gallery file of the last shot; empty when none was written

 private:
  Routine SaveToGallery();
};

class ShareScreenScript_Vek : public Behaviour {
 public:
  // The share shot of the scene's photo component.
  void ShareScreenShot();
};

class TestAdCalls : public Behaviour {
 public:
  void Start() override;
  // Captures the scene into <cache>/shared img.png and shares it.
  void TakeScreenShotAndShare();
  // The test counter "Score": +300, shown.
  void RewardScore();
  Text* RewardedText = nullptr;

 private:
  Routine CaptureAndShare();
  void ShowScore();
};

void RegisterPhotoControls(Registry& r);

}  // namespace vel::game
