// Draws the toast that is showing above the scenes: a rounded dark label with
// white text in the game's font near the bottom of the game area, wrapped when
// long, faded in and out with the queue's alpha. The queue (platform/toast) says
// what and when; this only draws.
#pragma once
#include <SDL_render.h>

#include <vector>

#include "platform/desktop/geometry.h"
#include "platform/desktop/text.h"
#include "platform/toast/toast_queue.h"

namespace vel::desktop {

class ToastView {
 public:
  ToastView(SDL_Renderer* renderer, TextCache& texts) : renderer_(renderer), texts_(texts) {}
  // Draws into the game area `vp`, which must be the renderer's viewport.
  void Draw(const ToastQueue& queue, const Viewport& vp);

 private:
  SDL_Renderer* renderer_;
  TextCache& texts_;
  std::vector<SDL_Vertex> verts_;  // kept: no allocation per frame
  std::vector<int> indices_;
};

}  // namespace vel::desktop
