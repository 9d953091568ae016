// The photo component of the dress-up screens: the share shot (capture, store,
// share) and the preview shot (capture, store, show in the preview panel). The
// capture and the sharing are the device's (DeviceServices); each request is also
// recorded, so tests can assert the calls.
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

  // The share shot; both objects are optional.
  void TakeScreenShot(GameObject* objectToTempHide = nullptr, GameObject* objectToShowOnScreenShot = nullptr);
  // The preview shot, with the same optional objects.
  void TakeAutoScreenShot(GameObject* objectToTempHide = nullptr, GameObject* objectToShowOnScreenShot = nullptr);
  // Shares the picture of the last shot.
  void ShareAutoImage();
  void ShareImage();
  // "TempImages" + the date stamp: year, month, day, "_", hour, minute, second, unpadded.
  static std::string FileNameByDate(int year, int month, int day, int hour, int minute, int second);

  std::string fileNameByDate;
  std::string imageFinalPath;  // the last stored picture
  // The error-report hook of the ad and menu code: it has no effect.
  void SendExceptionEmail(const std::string& exception, const std::string& function) {}

  // Every request in order: "TakeAutoScreenShot", "ShareAutoImage", ...
  std::vector<std::string> calls;

 private:
  void Record(std::string call);
  // Captures after the frame is drawn, stores under Tessaloft, then shares or previews.
  Routine Capture(GameObject* hide, GameObject* show, bool preview);
};

void RegisterPhotoBehaviours(Registry& r);

}  // namespace vel::game
