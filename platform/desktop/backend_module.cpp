// The entry point of libvelmira_desktop.so (backend.h).
#include <malloc.h>

#include "platform/desktop/backend.h"
#include "platform/desktop/scene_capture_sdl.h"
#include "platform/notify/desktop_notify.h"
#include "platform/web/sdl_picture_decoder.h"

namespace {

using namespace vel;

const desktop::Backend kBackend{
    [](Engine& engine, const DesktopOptions& options) {
      // Two heaps for all threads: the rasterising workers' own heaps each kept
      // megabytes a window run never needed again.
      mallopt(M_ARENA_MAX, 2);
      return RunDesktop(engine, options);
    },
    [](Engine& engine, bool headless) -> std::shared_ptr<capture::SceneCapture> {
      if (headless) return std::make_shared<desktop::OffscreenCapture>(engine);
      return std::make_shared<desktop::WindowCapture>();
    },
    []() -> std::shared_ptr<web::PictureDecoder> { return std::make_shared<web::SdlPictureDecoder>(); },
    []() -> std::shared_ptr<web::PictureEncoder> { return std::make_shared<web::SdlJpegEncoder>(); },
    [](Engine& engine) -> std::shared_ptr<NotificationSink> { return InstallDesktopNotificationSink(engine); },
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const vel::desktop::Backend* velmira_desktop_backend() {
  return &kBackend;
}
