/*
 * Supplies the steps behind a photo: capturing the scene, writing the PNG, reading the local time
 * and building names from it. Capture and save report failure by logging it and returning false,
 * so the caller decides how to go on.
 */
#include "game/photo/photo_files.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/engine.h"
#include "platform/capture/png.h"
#include "platform/device/wall_clock.h"

namespace vel::game {

bool CaptureScene(capture::Picture& out) {
  Engine& e = Engine::Current();
  if (!e.Has<capture::SceneCapture>()) {
    Debug::LogWarning("Photo: this run cannot draw the scene into a picture");
    return false;
  }
  if (e.Service<capture::SceneCapture>().Frame(out)) return true;
  Debug::LogError("Photo: the scene could not be captured");
  return false;
}

bool SavePicture(const std::string& path, const capture::Picture& p) {
  std::error_code ec;
  // A folder that already exists is no error here. The error_code form reports a failure in ec
  // instead of throwing, and the file is not written then.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (!ec && capture::WritePng(path, p)) return true;
  Debug::LogError("Photo: cannot write " + path);
  return false;
}

std::tm LocalNow() {
  Engine& e = Engine::Current();
  // The engine's clock service goes first when there is one, so stamps follow it rather than the
  // system time.
  std::time_t now = e.Has<device::WallClock>() ? static_cast<std::time_t>(e.Service<device::WallClock>().Now())
                                               : std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

std::string DateStamp(const std::tm& t) {
  // Parts are not padded with zeros: 7 March 2024, 09:05:02 gives 202437_952.
  return std::to_string(t.tm_year + 1900) + std::to_string(t.tm_mon + 1) + std::to_string(t.tm_mday) + "_" +
         std::to_string(t.tm_hour) + std::to_string(t.tm_min) + std::to_string(t.tm_sec);
}

std::string GalleryAlbum(const std::string& productName) { return productName + " Captures"; }

std::string GalleryFileName(const std::string& productName, const std::tm& t) {
  char time[32];
  std::snprintf(time, sizeof time, "%04d-%02d-%02d_%02d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
  // The {0} is plain text that stays in the returned name; the same moment gives
  // _Capture{0}_2024-03-07_09-05-02.png after the product name.
  return productName + "_Capture{0}_" + time + ".png";
}

}  // namespace vel::game
