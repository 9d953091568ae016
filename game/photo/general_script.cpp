/*
 * Takes a picture of the scene, stores it as a PNG and then either shares it or shows it in the
 * dress-up preview panel. Both public shots record the request, set the time stamp and start the
 * same Capture routine, which differs only in its last part. A successful store updates
 * imageFinalPath, which ShareImage reads later, and counts towards the photo achievement.
 */
#include "game/photo/general_script.h"

#include "game/ads/ad_hub.h"
#include "game/dressup/dress_up.h"
#include "game/photo/photo_files.h"
#include "game/photo/take_img.h"
#include "game/progress/achievements.h"

namespace vel::game {

void GeneralScript::Awake() {
  ClaimInstance<GeneralScript>(InstanceClaim::IfFree);  // a second instance stays unregistered
}

void GeneralScript::Start() {
  isExceptionHandlingSetup = false;
  SetupExceptionHandling();
}

void GeneralScript::Record(std::string call) {
  Debug::Log("Photo: " + call);
  // Moved only after the log line has used it, since a moved-from string can no longer be relied
  // on for its text.
  calls.push_back(std::move(call));
}

static std::string Objects(GameObject* hide, GameObject* show) {
  std::string s;
  if (hide) s += " hide " + hide->name;
  if (show) s += " show " + show->name;
  return s;
}

void GeneralScript::TakeScreenShot(GameObject* hide, GameObject* show) {
  Record("TakeScreenShot" + Objects(hide, show));
  // Set before the routine starts, because Capture builds the file path from it.
  fileNameByDate = DateStamp(LocalNow());
  StartRoutine(Capture(hide, show, false));
}

void GeneralScript::TakeAutoScreenShot(GameObject* hide, GameObject* show) {
  Record("TakeAutoScreenShot" + Objects(hide, show));
  fileNameByDate = DateStamp(LocalNow());
  StartRoutine(Capture(hide, show, true));
}

Routine GeneralScript::Capture(GameObject* hide, GameObject* show, bool preview) {
  if (hide) hide->SetActive(false);
  if (show) show->SetActive(true);
  // The frame has to be drawn with the objects switched before it is captured. Afterwards hide is
  // made active and show inactive, whatever state they were in before the shot.
  co_await EndOfFrame();
  capture::Picture shot;
  const bool taken = CaptureScene(shot);
  co_await EndOfFrame();
  if (hide) hide->SetActive(true);
  if (show) show->SetActive(false);
  // A later shot with the same stamp replaces the file: one picture per stamp.
  const std::string path = Engine::Current().device->persistentDataPath + "/Tessaloft/TempImages" + fileNameByDate + ".png";
  const bool stored = taken && SavePicture(path, shot);
  if (stored) {
    imageFinalPath = path;
    AchievementUpdater::Progress(achievement_keys::PhotosTaken, 1);
  }
  if (!preview) {
    // Sharing a picture that was never written would share nothing, or an older one.
    if (stored) ShareImage();
    co_return;
  }
  DressUp* d = DressUp::instance();
  // The picture is already stored and counted at this point; without a dress-up controller just
  // the preview is left out.
  if (!d) co_return;
  if (d->Camerasound) d->Camerasound->Play();
  Engine::Current().device->Vibrate(50);
  // No picture (the capture failed) clears the preview.
  if (d->CaptureImage) d->CaptureImage->sprite = stored ? LoadSprite(path) : nullptr;
  if (GameObject* panel = d->PanelForCapture) {
    // Above whatever screen took the shot (the challenge's result is drawn after it).
    panel->SetAsLastSibling();
    panel->SetActive(true);
    // The panel's own background and its first child are switched off after the panel is shown, so
    // it appears without them.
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

Sprite* GeneralScript::LoadSprite(const std::string& path) {
  Engine& e = Engine::Current();
  // A run without the capture service gets null here, as an empty path does, so callers must
  // accept a missing sprite.
  if (path.empty() || !e.Has<capture::SceneCapture>()) return nullptr;
  return e.Service<capture::SceneCapture>().LoadPicture(path);
}

void GeneralScript::SendExceptionEmail(const std::string& exception, const std::string& function) {
  Debug::LogError("Error report: " + function + ": " + exception);
}

void RegisterPhotoBehaviours(Registry& r) {
  r.Register<GeneralScript>("GeneralScript").Op<&GeneralScript::ShareAutoImage>("ShareAutoImage");
  RegisterPhotoControls(r);
}

}  // namespace vel::game
