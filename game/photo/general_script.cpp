#include "game/photo/general_script.h"

#include <ctime>

#include "game/ads/ad_hub.h"
#include "game/dressup/dress_up.h"

namespace vel::game {

void GeneralScript::Awake() {
  ClaimInstance<GeneralScript>(InstanceClaim::IfFree);  // a second instance stays unregistered
}

void GeneralScript::Record(std::string call) {
  Debug::Log("Photo: " + call);
  calls.push_back(std::move(call));
}

static std::string Objects(GameObject* hide, GameObject* show) {
  std::string s;
  if (hide) s += " hide " + hide->name;
  if (show) s += " show " + show->name;
  return s;
}

std::string GeneralScript::FileNameByDate(int year, int month, int day, int hour, int minute, int second) {
  return std::to_string(year) + std::to_string(month) + std::to_string(day) + "_" + std::to_string(hour) +
         std::to_string(minute) + std::to_string(second);
}

static std::string StampNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return GeneralScript::FileNameByDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                       local.tm_min, local.tm_sec);
}

void GeneralScript::TakeScreenShot(GameObject* hide, GameObject* show) {
  Record("TakeScreenShot" + Objects(hide, show));
  fileNameByDate = StampNow();
  StartRoutine(Capture(hide, show, false));
}

void GeneralScript::TakeAutoScreenShot(GameObject* hide, GameObject* show) {
  Record("TakeAutoScreenShot" + Objects(hide, show));
  fileNameByDate = StampNow();
  StartRoutine(Capture(hide, show, true));
}

Routine GeneralScript::Capture(GameObject* hide, GameObject* show, bool preview) {
  if (hide) hide->SetActive(false);
  if (show) show->SetActive(true);
  co_await EndOfFrame();
  DeviceServices& device = *Engine::Current().device;
  std::string path = device.persistentDataPath + "/Tessaloft/TempImages" + fileNameByDate + ".png";
  Sprite* picture = device.CaptureScreen(path);
  if (hide) hide->SetActive(true);
  if (show) show->SetActive(false);
  imageFinalPath = path;
  if (!preview) {
    ShareImage();
    co_return;
  }
  DressUp* d = DressUp::instance();
  if (!d) co_return;
  if (d->Camerasound) d->Camerasound->Play();
  device.Vibrate(50);
  // No picture (nothing drawn, or the capture failed) clears the preview.
  if (d->CaptureImage) d->CaptureImage->sprite = picture;
  if (GameObject* panel = d->PanelForCapture) {
    // Above whatever screen took the shot (the challenge's result is drawn after it).
    panel->SetAsLastSibling();
    panel->SetActive(true);
    if (auto* back = panel->GetComponent<Image>()) back->SetEnabled(false);
    if (panel->childCount() > 0) panel->GetChild(0)->SetActive(false);
  }
}

void GeneralScript::ShareImage() {
  Engine::Current().device->Share(AssignAdIds_Vek::Instance().textToShare, imageFinalPath);
}

void GeneralScript::ShareAutoImage() {
  Record("ShareAutoImage");
  ShareImage();
}

void RegisterPhotoBehaviours(Registry& r) {
  r.Register<GeneralScript>("GeneralScript").Op<&GeneralScript::ShareAutoImage>("ShareAutoImage");
}

}  // namespace vel::game
