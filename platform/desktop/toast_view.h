// Draws the toast that is showing above the scenes: a rounded dark label with
// white text in the game's font near the bottom of the game area, wrapped when
// long, faded in and out with the queue's alpha. The queue (platform/toast) says
// what and when; this only draws. The label is made once per size as a texture,
// so a frame with a toast costs two copies.
#pragma once
#include "platform/desktop/geometry.h"
#include "platform/desktop/renderer.h"
#include "platform/desktop/toast_label.h"
#include "platform/toast/toast_queue.h"

namespace vel::desktop {

class ToastView {
 public:
  explicit ToastView(Renderer& renderer) : renderer_(renderer) {}
  ~ToastView();
  ToastView(const ToastView&) = delete;
  // Draws into the game area `vp` (from Renderer::overlay).
  void Draw(const ToastQueue& queue, const Viewport& vp);

 private:
  SDL_Texture* Label(int w, int h, float r);
  Renderer& renderer_;
  SDL_Texture* label_ = nullptr;
  int labelW_ = 0, labelH_ = 0;
  float labelR_ = 0;
};

}  // namespace vel::desktop
