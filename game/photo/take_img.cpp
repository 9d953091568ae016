/*
 * Turns the scene into a PNG along two routes, one ending in the gallery and one in the share
 * sheet. Both run as routines that wait for the end of the frame, capture, and then save. The
 * gallery route starts only from a granted permission answer, and its routine also brings back the
 * objects that answer hid. The share route stops at the first step that fails, so nothing unsaved
 * is offered.
 */
#include "game/photo/take_img.h"

#include "game/navigation/common.h"
#include "game/photo/general_script.h"
#include "game/photo/photo_files.h"
#include "game/progress/achievements.h"
#include "platform/device/folders.h"
#include "platform/device/gallery.h"

namespace vel::game {

namespace {
constexpr const char* kPermissionRefused = "您必须接受此权限才能将照片保存到库中。";
}

void TakeImg::CaptureScreenshot() {
  Engine& e = Engine::Current();
  if (!e.Has<device::GalleryPermission>()) {
    ShowToast(kPermissionRefused, true);  // no one can grant it here
    return;
  }
  Debug::Log("Photo: asking for android.permission.WRITE_EXTERNAL_STORAGE");
  // The answer comes on a later frame; this behaviour may be gone by then.
  e.Service<device::GalleryPermission>().Request([self = Ref<TakeImg>(this)](bool granted) {
    TakeImg* t = self.get();
    if (!t) return;
    if (!granted) {
      ShowToast(kPermissionRefused, true);
      return;
    }
    Debug::Log("We have permission to access external storage!");
    // Hidden only once the answer is yes, so a refusal leaves the screen as it was. This must come
    // before the routine starts: its capture waits for the end of the frame, and by then these
    // objects are inactive.
    for (GameObject* g : t->ToFlase)
      if (g) g->SetActive(false);
    t->StartRoutine(t->SaveToGallery());
  });
}

Routine TakeImg::SaveToGallery() {
  takingScreenshot = true;
  co_await EndOfFrame();
  capture::Picture shot;
  // A failed capture does not leave the routine early, because the objects in ToFlase still have
  // to be shown again at its end.
  const bool taken = CaptureScene(shot);
  Engine& e = Engine::Current();
  e.device->Vibrate(50);
  const std::string product = e.device->ProductName();
  const std::string name = GalleryFileName(product, LocalNow());
  std::string error;
  // Cleared before the write, so a failed shot cannot leave the previous file's path here. The
  // toast below reads this field to choose its text.
  lastSaved.clear();
  if (taken && e.Has<device::Folders>()) {
    std::filesystem::path file = e.Service<device::Folders>().FileIn(device::Folder::Pictures, GalleryAlbum(product), name, error);
    if (!file.empty() && SavePicture(file.string(), shot)) {
      lastSaved = file.string();
      // Counted only after the file is written; a failed capture or save earns no progress.
      AchievementUpdater::Progress(achievement_keys::PhotosTaken, 1);
    }
    else if (!error.empty()) Debug::LogError("Photo: gallery: " + error);
  }
  const device::Permission answer = e.Has<device::GalleryPermission>() ? e.Service<device::GalleryPermission>().Status()
                                                                       : device::Permission::Denied;
  Debug::Log(std::string("Permission result: ") + device::Describe(answer));
  takingScreenshot = false;
  // A picture that was not written is not reported as saved.
  ShowToast(lastSaved.empty() ? "The picture could not be saved to the gallery" : "Image Save To Gallery", true);
  co_await EndOfFrame();
  co_await Seconds(2);
  for (GameObject* g : ToFlase)
    if (g) g->SetActive(true);
}

void ShareScreenScript_Vek::ShareScreenShot() {
  if (GeneralScript* g = GeneralScript::_instance()) g->TakeScreenShot();
  else Debug::LogWarning("Photo: no photo component in this scene to share from");
}

void TestAdCalls::Start() { ShowScore(); }

void TestAdCalls::ShowScore() {
  if (RewardedText) RewardedText->text = std::to_string(PlayerPrefs::GetInt("Score"));
}

void TestAdCalls::RewardScore() {
  // Stored first, then shown from the stored value: 600 becomes 900.
  PlayerPrefs::SetInt("Score", PlayerPrefs::GetInt("Score") + 300);
  ShowScore();
}

void TestAdCalls::TakeScreenShotAndShare() { StartRoutine(CaptureAndShare()); }

Routine TestAdCalls::CaptureAndShare() {
  co_await EndOfFrame();
  Engine& e = Engine::Current();
  capture::Picture shot;
  // Both early returns are silent here because CaptureScene and SavePicture log their own
  // failures.
  if (!CaptureScene(shot)) co_return;
  std::filesystem::path cache = e.Has<device::Folders>() ? e.Service<device::Folders>().Cache()
                                                         : std::filesystem::path(e.device->persistentDataPath) / "cache";
  // The name is fixed, so a later share reuses the same path. SavePicture makes the folder, so the
  // fallback "cache" folder need not exist beforehand.
  const std::string path = (cache / "shared img.png").string();
  if (!SavePicture(path, shot)) co_return;
  shot = {};  // the buffer is released before the share sheet opens
  Debug::Log("Photo: share subject \"Subject goes here\"");
  e.device->Share("Check My Progress", path);
}

void RegisterPhotoControls(Registry& r) {
  r.Register<TakeImg>("TakeImg").Op<&TakeImg::CaptureScreenshot>("CaptureScreenshot");
  r.Register<ShareScreenScript_Vek>("ShareScreenScript_Vek").Op<&ShareScreenScript_Vek::ShareScreenShot>("ShareScreenShot");
  r.Register<TestAdCalls>("TestAdCalls")
      .Op<&TestAdCalls::TakeScreenShotAndShare>("TakeScreenShotAndShare")
      .Op<&TestAdCalls::RewardScore>("RewardScore");
}

}  // namespace vel::game
