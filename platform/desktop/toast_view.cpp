/*
 * Draws the showing toast in two layers, a rounded label and the text over it, sized in design
 * pixels scaled by the game area's height. Draw fetches the text first, because the label's size
 * follows from it, then asks Label for a texture of that size. Label keeps one texture and refills
 * it from RoundedLabel's pixels only when the size or radius changes. The fade is passed with each
 * copy, so it never causes a rebuild.
 */
#include "platform/desktop/toast_view.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace vel::desktop {

namespace {
// In design pixels (1920 to the game area's height), after Android's toast.
constexpr float kTextPx = 44, kPadX = 44, kPadY = 26, kRadius = 40, kFromBottom = 210;
constexpr float kMaxWidthShare = 0.84f;  // of the game area's width
constexpr uint32_t kShade = 0xe1262626u;  // dark grey, 88% opaque
}  // namespace

std::vector<uint32_t> RoundedLabel(int w, int h, float r, uint32_t argb) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  const float hw = w / 2.f, hh = h / 2.f;
  // A radius over half the shorter side would make the corner arcs overlap; at the limit the short
  // ends become half circles.
  r = std::clamp(r, 0.f, std::min(hw, hh));
  const uint32_t alpha = argb >> 24, rgb = argb & 0xffffffu;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Signed distance from the pixel's centre to the rounded outline.
      float qx = std::abs(x + 0.5f - hw) - (hw - r), qy = std::abs(y + 0.5f - hh) - (hh - r);
      // Past a corner's centre on both axes the hypot measures from that centre; elsewhere the
      // larger of qx and qy decides. Zero is the outline, negative is inside. For 100 x 100 with r
      // 40, pixel (0, 50) has qx 39.5 and qy -9.5, so d is -0.5 and it is fully covered; pixel (0,
      // 0) has d about 15.9 and stays clear.
      float d = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
      float cover = std::clamp(0.5f - d, 0.f, 1.f);
      px[static_cast<size_t>(y) * w + x] = static_cast<uint32_t>(std::lround(alpha * cover)) << 24 | rgb;
    }
  return px;
}

ToastView::~ToastView() {
  if (label_) SDL_DestroyTexture(label_);
}

SDL_Texture* ToastView::Label(int w, int h, float r) {
  // The exact float comparison works because the radius is computed the same way each frame from
  // the area's height.
  if (label_ && w == labelW_ && h == labelH_ && r == labelR_) return label_;
  if (label_) SDL_DestroyTexture(label_);
  label_ = SDL_CreateTexture(renderer_.sdl(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (!label_) return nullptr;
  std::vector<uint32_t> px = RoundedLabel(w, h, r, kShade);
  SDL_UpdateTexture(label_, nullptr, px.data(), w * 4);
  SDL_SetTextureBlendMode(label_, SDL_BLENDMODE_BLEND);
  // Recorded only once a texture exists; after a failed creation label_ is null, so the next call
  // tries again.
  labelW_ = w, labelH_ = h, labelR_ = r;
  return label_;
}

void ToastView::Draw(const ToastQueue& queue, const Viewport& vp) {
  ToastQueue::Shown shown = queue.Current();
  if (!shown.toast || shown.alpha <= 0) return;
  const float s = vp.h / static_cast<float>(kDesignHeight);
  const int padX = static_cast<int>(std::lround(kPadX * s)), padY = static_cast<int>(std::lround(kPadY * s));
  const int px = std::max(1, static_cast<int>(std::lround(kTextPx * s)));
  // In a 1080 x 1920 area this is 907 - 88 = 819 pixels for the text.
  const int wrap = std::max(1, static_cast<int>(vp.w * kMaxWidthShare) - 2 * padX);
  TextCache::Fit fit;
  fit.boxW = wrap;
  fit.boxH = vp.h - 2 * padY;
  // The minimum equals the asked size, so a long toast wraps and is then cut, but never shrinks.
  fit.minPx = px;
  fit.wrap = true;
  const TextCache::Rendered* text = renderer_.texts().Get(shown.toast->text, px, fit, false, TextCache::Align::Center);
  // Without a font the label still shows that something was said.
  int tw = text ? text->width : px * 6, th = text ? text->height : px;
  int w = std::min(tw + 2 * padX, vp.w), h = std::min(th + 2 * padY, vp.h);
  // The bottom edge is fixed and taller labels grow upwards: 100 high in a 1920 area gives y =
  // 1920 - 210 - 100 = 1610.
  int x = (vp.w - w) / 2, y = static_cast<int>(std::lround(vp.h - kFromBottom * s)) - h;
  renderer_.CopyToGameArea(Label(w, h, kRadius * s), x, y, shown.alpha);
  if (text) renderer_.CopyToGameArea(text->texture, x + (w - tw) / 2, y + padY, shown.alpha);
}

}  // namespace vel::desktop
