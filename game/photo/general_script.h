// The photo component of the dress-up screens. Capture, storing and sharing are
// not wired in yet: for now each request is recorded (and logged) exactly as the
// screens make it, so they call it as they will and tests can assert the calls.
#pragma once
#include <string>
#include <vector>

#include "engine/engine.h"

namespace vel::game {

class GeneralScript : public Behaviour {
 public:
  // The registered instance of this scene; null when the scene has none.
  static GeneralScript* _instance() { return Engine::Current().InstanceSlot<GeneralScript>(); }

  void Awake() override;
  void OnDestroy() override;

  // The share shot; both objects are optional.
  void TakeScreenShot(GameObject* objectToTempHide = nullptr, GameObject* objectToShowOnScreenShot = nullptr);
  // The preview shot, with the same optional objects.
  void TakeAutoScreenShot(GameObject* objectToTempHide = nullptr, GameObject* objectToShowOnScreenShot = nullptr);
  // Shares the picture of the last shot.
  void ShareAutoImage();
  // The error-report hook of the ad and menu code: it has no effect.
  void SendExceptionEmail(const std::string& exception, const std::string& function) {}

  // Every request in order: "TakeAutoScreenShot", "ShareAutoImage", ...
  std::vector<std::string> calls;

 private:
  void Record(std::string call);
};

void RegisterPhotoBehaviours(Registry& r);

}  // namespace vel::game
