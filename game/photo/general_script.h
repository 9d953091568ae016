// The photo component of the dress-up screens: the share shot (capture, store,
// share) and the preview shot (capture, store, show in the preview panel), and the
// error-report hook of the ad and menu code. Pictures go to
// <data folder>/Tessaloft/TempImages<stamp>.png (photo_files.h).
#pragma once
#include <string>
#include <vector>

#include "engine/engine.h"

namespace vel::game {

class GeneralScript : public Behaviour {
 public:
  // The registered instance of this scene; null when the scene has none.
  static GeneralScript* _instance() { return Engine::Current().InstanceOf<GeneralScript>(); }

  void Awake() override;
  void Start() override;

  // The share shot; both objects are optional.
  void TakeScreenShot(GameObject* objectToTempHide = nullptr, GameObject* objectToShowOnScreenShot = nullptr);
  // The preview shot, with the same optional objects.
  void TakeAutoScreenShot(GameObject* objectToTempHide = nullptr, GameObject* objectToShowOnScreenShot = nullptr);
  // Shares the picture of the last shot (an empty path before any).
  void ShareAutoImage();
  void ShareImage();
  // The picture file at `path` as a sprite; null when the path is empty or names
  // no readable picture.
  static Sprite* LoadSprite(const std::string& path);
  // Marks the log hook as set up (the hook itself does nothing).
  void SetupExceptionHandling() { isExceptionHandlingSetup = true; }
  // The error-report hook of the ad and menu code: the report is logged,
  // "Error report: <function>: <exception>"; nothing is mailed.
  static void SendExceptionEmail(const std::string& exception, const std::string& function);

  std::string fileNameByDate;
  std::string imageFinalPath;  // the last stored picture
  bool isExceptionHandlingSetup = false;

  // Every request in order: "TakeAutoScreenShot", "ShareAutoImage", ...
  std::vector<std::string> calls;

 private:
  void Record(std::string call);
  // Captures after the frame is drawn, stores under Tessaloft, then shares or previews.
  Routine Capture(GameObject* hide, GameObject* show, bool preview);
};

void RegisterPhotoBehaviours(Registry& r);

}  // namespace vel::game
