/*
 * Supplies the drawn scene as pixels and turns picture files into sprites, from a live window or
 * from a renderer over a memory surface. Both captures read frames through one helper and check a
 * path before loading it. The off-screen one builds its renderer on first use, and a failed build
 * is final for that object.
 */
#include "platform/desktop/scene_capture_sdl.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

#include "engine/engine.h"
#include "platform/desktop/capture.h"
#include "platform/desktop/renderer.h"

namespace vel::desktop {

namespace {
bool ReadInto(Renderer& r, capture::Picture& out) {
  int w = 0, h = 0;
  if (!r.ReadFrame(out.rgb, w, h)) return false;
  out.width = w;
  out.height = h;
  return true;
}
}  // namespace

bool WindowCapture::Frame(capture::Picture& out) {
  Renderer* r = Renderer::Active();
  if (!r) {
    Engine::Current().log.Write("Capture: no window to read the scene from", LogLevel::Error);
    return false;
  }
  return ReadInto(*r, out);
}

namespace {
// A missing file is no picture, and no error to log either.
bool Readable(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}
}  // namespace

Sprite* WindowCapture::LoadPicture(const std::string& path) { return Readable(path) ? SpriteFromFile(path) : nullptr; }

OffscreenCapture::OffscreenCapture(Engine& engine, int width, int height)
    : engine_(engine), width_(width), height_(height) {}

// Teardown runs opposite to Ready: the engine's hook goes first because it holds a raw pointer to
// the renderer, and the surface last because the SDL renderer draws into it.
OffscreenCapture::~OffscreenCapture() {
  if (renderer_) engine_.resources.releaseSprite = nullptr;
  renderer_.reset();  // its textures belong to the SDL renderer
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (surface_) SDL_FreeSurface(surface_);
}

bool OffscreenCapture::Ready() {
  if (renderer_) return true;
  if (failed_) return false;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");  // as the window draws
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  sdl_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
  if (!sdl_) {
    // Later calls stop before trying again; a surface already made stays until the destructor.
    failed_ = true;
    engine_.log.Write(std::string("Capture: cannot draw off screen: ") + SDL_GetError(), LogLevel::Error);
    return false;
  }
  renderer_ = std::make_unique<Renderer>(engine_, sdl_);
  renderer_->sprites().UseDiskCache(RasterCacheFolder(engine_.device->persistentDataPath));
  engine_.resources.releaseSprite = [r = renderer_.get()](Sprite& s) { r->sprites().Release(s); };
  return true;
}

bool OffscreenCapture::Frame(capture::Picture& out) {
  if (!Ready()) return false;
  renderer_->DrawFrame();
  // Read before Present, after which SDL no longer promises the frame's contents.
  bool ok = ReadInto(*renderer_, out);
  renderer_->Present();
  return ok;
}

Sprite* OffscreenCapture::LoadPicture(const std::string& path) {
  // The path is tested first, so a missing file never builds the renderer.
  return Readable(path) && Ready() ? renderer_->sprites().AddFromFile(path) : nullptr;
}

}  // namespace vel::desktop
