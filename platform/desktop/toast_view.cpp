#include "platform/desktop/toast_view.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace vel::desktop {

namespace {
// In design pixels (1920 to the game area's height), after Android's toast.
constexpr float kTextPx = 44, kPadX = 44, kPadY = 26, kRadius = 40, kFromBottom = 210;
constexpr float kMaxWidthShare = 0.84f;  // of the game area's width
constexpr int kArcSteps = 8;             // per corner
constexpr Uint8 kShade = 38, kShadeAlpha = 225;
}  // namespace

void ToastView::Draw(const ToastQueue& queue, const Viewport& vp) {
  ToastQueue::Shown shown = queue.Current();
  if (!shown.toast || shown.alpha <= 0) return;
  const float s = vp.h / static_cast<float>(kDesignHeight);
  const float padX = kPadX * s, padY = kPadY * s;
  int px = std::max(1, static_cast<int>(std::lround(kTextPx * s)));
  int wrap = std::max(1, static_cast<int>(vp.w * kMaxWidthShare - 2 * padX));
  // Wrapped text comes as wide as the wrap: a line that fits is asked for unwrapped.
  const TextCache::Rendered* text = texts_.Get(shown.toast->text, px, 0, false, TextCache::Align::Center);
  if (text && text->width > wrap) text = texts_.Get(shown.toast->text, px, wrap, false, TextCache::Align::Center);
  // Without a font the label still shows that something was said.
  float tw = text ? static_cast<float>(text->width) : px * 6.f, th = text ? static_cast<float>(text->height) : px * 1.2f;
  float w = std::round(tw + 2 * padX), h = std::round(th + 2 * padY);
  float x0 = std::round((vp.w - w) / 2), y1 = std::round(vp.h - kFromBottom * s), y0 = y1 - h;
  float r = std::min({kRadius * s, w / 2, h / 2});

  // The label: a fan inside the outline and a one-pixel ring fading out around it,
  // which smooths the corners.
  const SDL_Color fill{kShade, kShade, kShade, static_cast<Uint8>(std::lround(kShadeAlpha * shown.alpha))};
  const SDL_Color clear{kShade, kShade, kShade, 0};
  verts_.clear();
  indices_.clear();
  verts_.push_back({{x0 + w / 2, y0 + h / 2}, fill, {0, 0}});
  // Corners clockwise on screen (y down) from the top right; each arc turns a
  // quarter from where the last ended.
  const float cx[4] = {x0 + w - r, x0 + w - r, x0 + r, x0 + r}, cy[4] = {y0 + r, y1 - r, y1 - r, y0 + r};
  constexpr float kQuarter = static_cast<float>(M_PI / 2);
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k <= kArcSteps; ++k) {
      float a = -kQuarter + c * kQuarter + k * kQuarter / kArcSteps;
      float dx = std::cos(a), dy = std::sin(a);
      verts_.push_back({{cx[c] + dx * (r - 0.5f), cy[c] + dy * (r - 0.5f)}, fill, {0, 0}});
      verts_.push_back({{cx[c] + dx * (r + 0.5f), cy[c] + dy * (r + 0.5f)}, clear, {0, 0}});
    }
  const int ring = static_cast<int>(verts_.size() - 1) / 2;
  for (int i = 0; i < ring; ++i) {
    int in = 1 + 2 * i, out = in + 1, nextIn = 1 + 2 * ((i + 1) % ring), nextOut = nextIn + 1;
    indices_.insert(indices_.end(), {0, in, nextIn, in, out, nextOut, in, nextOut, nextIn});
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer_, nullptr, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                     static_cast<int>(indices_.size()));
  if (!text) return;
  SDL_Rect dst{static_cast<int>(x0 + std::round(padX)), static_cast<int>(y0 + std::round(padY)), text->width, text->height};
  SDL_SetTextureBlendMode(text->texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(text->texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(text->texture, static_cast<Uint8>(std::lround(255 * shown.alpha)));
  SDL_RenderCopy(renderer_, text->texture, nullptr, &dst);
}

}  // namespace vel::desktop
