// The floor under the game's start-up and frame cost: SDL started, a window and a
// renderer made and one frame presented exactly as the desktop backend does it
// (platform/desktop/desktop.cpp), and nothing else.
//
//   bare_window               clear, present once, print the wall-clock time of
//                             the end of that present, exit
//   bare_window --frames N    present N empty frames unpaced, then print the CPU
//                             time per frame after the first 60 (as the game's
//                             VELMIRA_FRAME_STATS does)
//   bare_window --copy N      the same, each frame one window-sized texture
//                             copied into the window before its present: a frame
//                             that draws its whole window once, and nothing else
//
// Honours VELMIRA_RENDERER=software and VELMIRA_WINDOW_SIZE like the game.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/desktop/window_size.h"

namespace {

constexpr int kDesignWidth = 1080, kDesignHeight = 1920;  // platform/desktop/geometry.h
constexpr long kWarmup = 60;

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

long long UnixNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}


}  // namespace

int main(int argc, char** argv) {
  long frames = 1;
  bool copy = false;
  if (argc == 3 && (std::strcmp(argv[1], "--frames") == 0 || std::strcmp(argv[1], "--copy") == 0)) {
    frames = std::atol(argv[2]);
    copy = std::strcmp(argv[1], "--copy") == 0;
  }
  if (frames < 1 || (argc != 1 && argc != 3)) {
    std::fprintf(stderr, "usage: bare_window [--frames N | --copy N]\n");
    return 2;
  }
  const char* renderer = std::getenv("VELMIRA_RENDERER");
  const bool software = renderer && std::strcmp(renderer, "software") == 0;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "bare_window: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  int w, h;
  vel::desktop::InitialWindowSize(false, kDesignWidth, kDesignHeight, w, h);
  SDL_Window* win = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* r = win ? vel::desktop::CreateRenderer(win, software) : nullptr;
  if (!r) {
    std::fprintf(stderr, "bare_window: cannot open a window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetWindowMinimumSize(win, 90, 160);
  // The picture copied each frame: opaque, as big as the window's pixels.
  SDL_Texture* picture = nullptr;
  if (copy) {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r, &ow, &oh);
    picture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, ow, oh);
    void* pixels = nullptr;
    int pitch = 0;
    if (!picture || SDL_LockTexture(picture, nullptr, &pixels, &pitch) != 0) {
      std::fprintf(stderr, "bare_window: cannot make the picture: %s\n", SDL_GetError());
      return 1;
    }
    for (int y = 0; y < oh; ++y)
      for (int x = 0; x < ow; ++x)
        static_cast<Uint32*>(pixels)[y * (pitch / 4) + x] = 0xff000000u | (x & 0xff) << 16 | (y & 0xff) << 8 | 0x80;
    SDL_UnlockTexture(picture);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
  }
  double cpuAfterWarmup = 0;
  long long shownNs = 0;
  for (long i = 0; i < frames; ++i) {
    if (i == kWarmup) cpuAfterWarmup = ProcessCpuMs();
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
    }
    if (picture) {
      SDL_RenderCopy(r, picture, nullptr, nullptr);
    } else {
      SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
      SDL_RenderClear(r);
    }
    SDL_RenderPresent(r);
    if (i == 0) shownNs = UnixNs();
  }
  double cpuEnd = ProcessCpuMs();
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(r, &info);
  std::fprintf(stderr, "bare_window: %s renderer, window %dx%d\n", info.name ? info.name : "?", w, h);
  std::fprintf(stderr, "bare_window: first frame shown (unix time %lld ns)\n", shownNs);
  if (frames > kWarmup)
    std::fprintf(stderr, "bare_window: CPU time per frame after the first %ld frames: %.3f ms (%ld frames)\n", kWarmup,
                 (cpuEnd - cpuAfterWarmup) / (frames - kWarmup), frames - kWarmup);
  if (picture) SDL_DestroyTexture(picture);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return 0;
}
