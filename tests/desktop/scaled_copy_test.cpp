// Pictures drawn scaled into the window's pixels a strip at a time are SDL's to the
// bit: Renderer::BlitScaled against SDL's software renderer drawing the same
// texture at the same float rectangle (up, down, cut by the viewport's edges,
// tinted, faded, opaque), and the scaling alone against SDL_SoftStretchLinear.
#ifdef VELMIRA_HAVE_DESKTOP
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>
#include <vector>

#include "platform/desktop/blend.h"
#include "platform/desktop/renderer.h"

namespace vel::desktop {
namespace {

TEST(ScaledCopy, RowsScaledAndBlendedHereAreWhatSdlsSoftwareRendererDraws) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  constexpr int kW = 160, kH = 120;
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
  ASSERT_NE(target, nullptr) << SDL_GetError();
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(r, nullptr) << SDL_GetError();
  std::mt19937 rng(11);
  const SDL_Rect vp{7, 3, 140, 110};  // the game area, letterboxed
  struct Case {
    int tw, th;
    SDL_FRect to;  // in the viewport
    SDL_Color tint;
    bool opaque;
  } cases[] = {
      {40, 30, {10.3f, 12.7f, 97.6f, 61.2f}, {255, 255, 255, 255}, false},  // up
      {90, 70, {5.f, 9.f, 41.f, 33.f}, {255, 255, 255, 255}, false},        // down
      {33, 47, {-12.6f, -5.4f, 70.9f, 88.1f}, {200, 120, 255, 180}, false}, // cut at the top left, tinted
      {50, 20, {100.2f, 80.5f, 75.f, 49.f}, {255, 255, 255, 90}, false},    // cut at the bottom right, faded
      {64, 64, {-0.1f, 0.f, 140.2f, 110.f}, {255, 255, 255, 255}, true},    // a background a fraction over
      {2, 2, {20.f, 20.f, 50.f, 37.f}, {255, 255, 255, 255}, false},         // the smallest SDL scales
      {40, 30, {10.f, 12.f, 40.f, 30.f}, {255, 255, 255, 255}, false},       // 1:1
      {120, 90, {3.5f, 2.5f, 130.f, 101.f}, {255, 255, 255, 255}, false},    // taller than a strip
  };
  for (const Case& c : cases) {
    std::ostringstream name;
    name << c.tw << "x" << c.th << " to " << c.to.x << "," << c.to.y << " " << c.to.w << "x" << c.to.h;
    SCOPED_TRACE(name.str());
    std::vector<uint32_t> picture(static_cast<size_t>(c.tw) * c.th);
    for (auto& p : picture) {
      uint32_t a = c.opaque ? 255 : rng() % 3 == 0 ? 0 : rng() % 3 == 0 ? 255 : rng() & 0xff;
      p = a << 24 | (rng() & 0xffffff);
    }
    SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, c.tw, c.th);
    ASSERT_NE(tex, nullptr);
    SDL_UpdateTexture(tex, nullptr, picture.data(), c.tw * 4);
    std::vector<uint32_t> before(static_cast<size_t>(kW) * kH);
    for (auto& p : before) p = 0xff000000u | (rng() & 0xffffff);
    SDL_LockSurface(target);
    for (int y = 0; y < kH; ++y)
      std::memcpy(static_cast<uint8_t*>(target->pixels) + y * target->pitch, &before[static_cast<size_t>(y) * kW], kW * 4);
    SDL_UnlockSurface(target);

    SDL_RenderSetViewport(r, &vp);
    const bool copy = c.opaque && c.tint.a == 255;
    SDL_SetTextureBlendMode(tex, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(tex, c.tint.r, c.tint.g, c.tint.b);
    SDL_SetTextureAlphaMod(tex, c.tint.a);
    SDL_RenderCopyF(r, tex, nullptr, &c.to);
    SDL_RenderFlush(r);
    std::vector<uint32_t> sdl(before.size());
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        sdl[static_cast<size_t>(y) * kW + x] =
            0xff000000u | reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(target->pixels) + y * target->pitch)[x];

    // The same here, as the renderer does it: truncated, then moved by the viewport, cut to it.
    const SDL_Rect whole{vp.x + static_cast<int>(c.to.x), vp.y + static_cast<int>(c.to.y), static_cast<int>(c.to.w),
                         static_cast<int>(c.to.h)};
    SDL_Rect cut;
    ASSERT_TRUE(SDL_IntersectRect(&whole, &vp, &cut));
    SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
    for (int y = 0; y < kH; ++y)
      std::memcpy(static_cast<uint8_t*>(ours->pixels) + y * ours->pitch, &before[static_cast<size_t>(y) * kW], kW * 4);
    std::vector<uint32_t> scratch;
    ASSERT_TRUE(Renderer::BlitScaled(picture.data(), c.tw * 4, c.tw, c.th, whole, vp, cut, ours, !copy, c.tint, scratch));
    size_t differ = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        differ += (0xff000000u | reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(ours->pixels) +
                                                                   y * ours->pitch)[x]) != sdl[static_cast<size_t>(y) * kW + x];
    EXPECT_EQ(differ, 0u);
    SDL_FreeSurface(ours);

    // The scaling alone.
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(picture.data(), c.tw, c.th, 32, c.tw * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, whole.w, whole.h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_EQ(SDL_SoftStretchLinear(from, nullptr, scaled, nullptr), 0) << SDL_GetError();
    const blend::Stretch stretch(c.tw, c.th, whole.w, whole.h);
    std::vector<uint32_t> row(static_cast<size_t>(whole.w));
    for (int y = 0; y < whole.h; ++y) {
      stretch.Row(picture.data(), c.tw, y, 0, whole.w, row.data());
      const auto* want = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(scaled->pixels) + y * scaled->pitch);
      ASSERT_TRUE(std::equal(row.begin(), row.end(), want)) << "row " << y;
    }
    SDL_FreeSurface(scaled);
    SDL_FreeSurface(from);
    SDL_DestroyTexture(tex);
  }
  // Cut by the viewport inside the target, SDL scales only the visible part (other
  // samples): not done here.
  const SDL_Rect vpInTarget{7, 3, 140, 110};
  EXPECT_FALSE(Renderer::ScaledWhole({4, 10, 50, 40}, vpInTarget, kW, kH));  // left of the viewport, inside the target
  EXPECT_TRUE(Renderer::ScaledWhole({-4, 10, 50, 40}, vpInTarget, kW, kH));  // over the target's edge
  EXPECT_TRUE(Renderer::ScaledWhole({10, 10, 50, 40}, vpInTarget, kW, kH));  // within
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
}

}  // namespace
}  // namespace vel::desktop
#endif
