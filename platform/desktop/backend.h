// The desktop backend as the program reaches it: the SDL2 code (window, drawing,
// sound, the picture codec, D-Bus notifications) is a module of its own,
// libvelmira_desktop.so beside the program, loaded when a window opens or when a
// headless run first needs it (a photo drawn off screen, a downloaded picture
// decoded). No SDL type appears here.
#pragma once
#include <memory>
#include <string>

#include "platform/desktop/desktop.h"

namespace vel {
class NotificationSink;
}
namespace vel::capture {
class SceneCapture;
}
namespace vel::web {
class PictureDecoder;
class PictureEncoder;
struct PictureCodec;
}

namespace vel::desktop {

// What the module offers; filled by the module's entry point.
struct Backend {
  int (*runDesktop)(Engine& engine, const DesktopOptions& options);
  std::shared_ptr<capture::SceneCapture> (*sceneCapture)(Engine& engine, bool headless);
  std::shared_ptr<web::PictureDecoder> (*pictureDecoder)();
  std::shared_ptr<web::PictureEncoder> (*jpegEncoder)();
  std::shared_ptr<NotificationSink> (*notificationSink)(Engine& engine);
};

constexpr const char* kBackendFile = "libvelmira_desktop.so";
constexpr const char* kBackendEntry = "velmira_desktop_backend";

// The module, loaded on the first call (any thread); null with `error` when it
// cannot be loaded (the same error on every later call).
const Backend* LoadBackend(std::string& error);

// Facilities that load the module the first time they are used: the scene
// capture (off screen when `headless`, else the window's) and the picture codec.
std::shared_ptr<capture::SceneCapture> LazySceneCapture(Engine& engine, bool headless);
std::shared_ptr<web::PictureCodec> LazyPictureCodec();

}  // namespace vel::desktop
