// The window's first size, shared with bench/bare_window.cpp so the benchmark's
// bare window is the game's size on the same display.
#pragma once
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/desktop/geometry.h"

namespace vel::desktop {

// Prefers an accelerated renderer; software when asked ($VELMIRA_RENDERER=software,
// pixel-stable for screenshots) or when nothing else starts.
inline SDL_Renderer* CreateRenderer(SDL_Window* win, bool software) {
  SDL_Renderer* r = nullptr;
  if (!software) r = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r) {
    // Without this SDL backs the software framebuffer with GL anyway (+60 ms, +90 MB).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
  }
  return r;
}

// $VELMIRA_WINDOW_SIZE (WxH) when set; 540x960 when `fixed` (screenshots, so
// pictures do not depend on the display); otherwise the player's `choice` on the
// display (WindowSizeFor). Needs SDL's video started.
inline void InitialWindowSize(bool fixed, int designW, int designH, int& w, int& h, std::string_view choice = "fit") {
  if (const char* s = std::getenv("VELMIRA_WINDOW_SIZE"); s && std::sscanf(s, "%dx%d", &w, &h) == 2 && w > 0 && h > 0)
    return;
  w = 540;
  h = 960;
  if (fixed) return;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) return;
  WindowSizeFor(choice, usable.w, usable.h, designW, designH, w, h);
}

}  // namespace vel::desktop
