/*
 * Draws simulated ads over a finished frame and routes presses to them. Reserve runs before the
 * frame and sets aside a strip for the banner; Draw runs after the scenes and works out the same
 * strip again through BannerRoom, so both must see the same stage and window size. AdCloseRect
 * likewise serves both Draw and Press, which keeps the visible button and its hit area equal. Draw
 * leaves the renderer's viewport on the game area.
 */
#include "platform/desktop/ad_view.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace vel::desktop {

namespace {
// In design pixels (1920 to the game area's height): the standard banner is
// 320 x 50 of a 360-wide phone, the adaptive one the whole width.
constexpr float kBannerW = 960, kBannerH = 150, kClose = 130, kCloseMargin = 40;

// Scales by the game area's height, for widths as well, so shapes keep their proportions: the 130
// pixel close button becomes 65 when the area is 960 high.
int Px(float design, int areaH) { return static_cast<int>(std::lround(design * areaH / kDesignHeight)); }
}  // namespace

SDL_Rect AdCloseRect(const Viewport& vp) {
  int s = Px(kClose, vp.h), m = Px(kCloseMargin, vp.h);
  return {vp.x + vp.w - m - s, vp.y + m, s, s};
}

int BannerRoom(const adsim::AdStage& stage, int outW, int outH, bool& top) {
  const auto& b = stage.banner;
  // Set before the early return, so the caller's flag is defined even when no room is needed. It
  // is a prefix test: a position that merely starts with "top" counts.
  top = b.position.rfind("top", 0) == 0;
  if (!b.visible || b.position == "center") return 0;
  // The strip is the banner's height at the size the game would have without it.
  return Px(kBannerH, Letterbox(outW, outH).h);
}

void AdView::Reserve(const adsim::AdStage& stage) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_.sdl(), &w, &h);
  bool top = false;
  int room = BannerRoom(stage, std::max(w, 1), std::max(h, 1), top);
  // Both sides are written each time, so the strip of a banner since hidden or moved is given back
  // to the game.
  renderer_.reservedTop = top ? room : 0;
  renderer_.reservedBottom = top ? 0 : room;
}

void AdView::Label(const std::string& text, int px, SDL_Rect box, SDL_Color color, bool bold) {
  TextCache::Fit fit;  // shrunk to the box, by half at most
  fit.boxW = box.w;
  fit.boxH = box.h;
  fit.minPx = std::max(px / 2, 1);
  fit.wrap = true;
  const TextCache::Rendered* t = renderer_.texts().Get(text, std::max(px, 1), fit, bold, TextCache::Align::Center);
  if (!t || !t->texture) return;
  SDL_Rect dst{box.x + (box.w - t->width) / 2, box.y + (box.h - t->height) / 2, t->width, t->height};
  // These settings stay on the texture after the draw, so they are set again for each label.
  SDL_SetTextureColorMod(t->texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(t->texture, color.a);
  SDL_SetTextureBlendMode(t->texture, SDL_BLENDMODE_BLEND);
  SDL_RenderCopy(renderer_.sdl(), t->texture, nullptr, &dst);
}

void AdView::Draw(const adsim::AdStage& stage, const View& v) {
  SDL_Renderer* r = renderer_.sdl();
  SDL_RenderSetViewport(r, nullptr);  // window pixels from here
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  const Viewport& vp = v.vp;

  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(r, &outW, &outH);
  bool top = false;
  const auto& banner = stage.banner;
  if (banner.visible) {
    int room = BannerRoom(stage, outW, outH, top);
    int h = room > 0 ? room : Px(kBannerH, vp.h);
    // A full-width banner spans the window when it has a strip, but only the game area when it is
    // centred over the game. A fixed one is 480 wide for an area 960 high, and never wider than
    // the window.
    int w = banner.fullWidth ? (room > 0 ? outW : vp.w) : std::min(Px(kBannerW, vp.h), outW);
    int x = vp.x + (vp.w - w) / 2;
    if (banner.fullWidth && room > 0) x = 0;
    else if (banner.position.find("left") != std::string::npos) x = vp.x;
    else if (banner.position.find("right") != std::string::npos) x = vp.x + vp.w - w;
    // Without a strip the banner is centred in the game area; otherwise it touches the window's
    // top or bottom edge.
    int y = room == 0 ? vp.y + (vp.h - h) / 2 : top ? 0 : outH - room;
    if (room > 0) {  // the strip itself, so nothing of an earlier frame stays in it
      SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
      SDL_Rect strip{0, y, outW, room};
      SDL_RenderFillRect(r, &strip);
    }
    SDL_Rect box{x, y, w, h};
    SDL_SetRenderDrawColor(r, 236, 236, 240, 255);
    SDL_RenderFillRect(r, &box);
    SDL_SetRenderDrawColor(r, 120, 120, 130, 255);
    SDL_RenderDrawRect(r, &box);
    Label(banner.title, Px(46, vp.h), box, {70, 70, 80, 255}, true);
  }

  if (const adsim::AdStage::Showing* ad = stage.showing()) {
    SDL_Rect all{vp.x, vp.y, vp.w, vp.h};
    SDL_SetRenderDrawColor(r, 24, 22, 34, 250);
    SDL_RenderFillRect(r, &all);
    SDL_Rect frame{vp.x + Px(90, vp.h), vp.y + Px(560, vp.h), vp.w - 2 * Px(90, vp.h), Px(640, vp.h)};
    SDL_SetRenderDrawColor(r, 58, 54, 80, 255);
    SDL_RenderFillRect(r, &frame);
    SDL_SetRenderDrawColor(r, 250, 200, 60, 255);
    SDL_RenderDrawRect(r, &frame);
    SDL_Rect title{frame.x, frame.y + Px(90, vp.h), frame.w, Px(120, vp.h)};
    Label(ad->title, Px(70, vp.h), title, {255, 255, 255, 255}, true);
    SDL_Rect note{frame.x, title.y + Px(150, vp.h), frame.w, Px(80, vp.h)};
    Label("A stand-in for a real ad network", Px(40, vp.h), note, {200, 196, 220, 255}, false);
    SDL_Rect count{frame.x, note.y + Px(120, vp.h), frame.w, Px(160, vp.h)};
    // Rounded up, so 2.1 seconds left shows 3 and "Ending" appears only once nothing remains.
    int left = static_cast<int>(std::ceil(ad->remaining()));
    Label(left > 0 ? "Ends in " + std::to_string(left) + " s" : "Ending", Px(96, vp.h), count, {250, 200, 60, 255}, true);
    SDL_Rect close = AdCloseRect(vp);
    SDL_SetRenderDrawColor(r, 255, 255, 255, 235);
    SDL_RenderFillRect(r, &close);
    Label("X", Px(84, vp.h), close, {24, 22, 34, 255}, true);
    SDL_Rect hint{vp.x, close.y + close.h + Px(10, vp.h), vp.w - Px(20, vp.h), Px(60, vp.h)};
    hint.x = close.x - Px(120, vp.h);
    hint.w = close.w + Px(120, vp.h);
    Label("Close", Px(36, vp.h), hint, {220, 220, 230, 255}, false);
  }
  SDL_Rect game{vp.x, vp.y, vp.w, vp.h};
  SDL_RenderSetViewport(r, &game);
}

bool AdView::Press(adsim::AdStage& stage, const View& v, float px, float py) {
  if (!stage.showing()) return false;
  SDL_Rect c = AdCloseRect(v.vp);
  // The left and top edges count as inside the button, the right and bottom ones do not.
  if (px >= c.x && px < c.x + c.w && py >= c.y && py < c.y + c.h) stage.Close();
  return true;
}

}  // namespace vel::desktop
