// The scene captures of the desktop build (capture::SceneCapture): the window's
// frame, or, headless, the scene drawn by the same software renderer into a
// surface of its own.
#pragma once
#include <memory>

#include "platform/capture/scene_capture.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace vel {
class Engine;
}

namespace vel::desktop {

class Renderer;

// The frame of the running window (Renderer::Active); nothing without one.
class WindowCapture : public capture::SceneCapture {
 public:
  bool Frame(capture::Picture& out) override;
  Sprite* LoadPicture(const std::string& path) override;
};

// Headless: a software renderer drawing into an off-screen surface of
// `width` x `height` pixels, made at the first request, so runs that take no
// picture pay nothing. It then owns the engine's sprite rasters (there is no
// window to own them).
class OffscreenCapture : public capture::SceneCapture {
 public:
  explicit OffscreenCapture(Engine& engine, int width = 540, int height = 960);
  ~OffscreenCapture() override;
  bool Frame(capture::Picture& out) override;
  Sprite* LoadPicture(const std::string& path) override;

 private:
  bool Ready();
  Engine& engine_;
  int width_, height_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  bool failed_ = false;  // told once
};

}  // namespace vel::desktop
