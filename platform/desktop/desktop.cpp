// The desktop program's window and frame loop: SDL start-up (video, audio and
// events only; controller and haptic cost up to a second), the letterboxed
// portrait window, input from SDL events into the engine, the vsync'd loop and
// the deterministic --screenshot run.
#include "platform/desktop/desktop.h"

#include <iostream>

#include "engine/script.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "platform/desktop/audio.h"
#include "platform/desktop/capture.h"
#include "platform/desktop/device.h"
#include "platform/desktop/renderer.h"
#include "platform/desktop/toast_view.h"
#include "platform/desktop/window_size.h"
#include "platform/notify/script_commands.h"
#include "platform/toast/toast_center.h"

namespace vel {

namespace {

using desktop::kDesignHeight;
using desktop::kDesignWidth;

constexpr double kMaxFrameDelta = 0.1;  // a stall (drag, breakpoint) is not a time jump
constexpr double kScreenshotStep = 1.0 / 60.0;

double TicksToSeconds(Uint64 ticks) { return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency()); }

bool EnvIs(const char* name, const char* value) {
  const char* v = std::getenv(name);
  return v && std::strcmp(v, value) == 0;
}


// Pointer and key events into the engine, and which button looks pressed.
class InputFeed {
 public:
  InputFeed(Engine& e, SDL_Window* w, desktop::Renderer& r) : engine_(e), window_(w), renderer_(r) {}

  // False when the window asks to close.
  bool Handle(const SDL_Event& ev) {
    switch (ev.type) {
      case SDL_QUIT:
        return false;
      case SDL_MOUSEBUTTONDOWN:
        if (ev.button.button == SDL_BUTTON_LEFT) Down(ToWorld(ev.button.x, ev.button.y));
        break;
      case SDL_MOUSEMOTION:
        Move(ToWorld(ev.motion.x, ev.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (ev.button.button == SDL_BUTTON_LEFT && held_) Up(ToWorld(ev.button.x, ev.button.y));
        break;
      case SDL_KEYDOWN:
        if (!ev.key.repeat && IsBack(ev.key.keysym)) engine_.Dispatch([&] { engine_.input.KeyDown(Key::Escape); });
        break;
      case SDL_KEYUP:
        if (IsBack(ev.key.keysym)) engine_.Dispatch([&] { engine_.input.KeyUp(Key::Escape); });
        break;
      default:
        break;
    }
    return true;
  }

 private:
  static bool IsBack(const SDL_Keysym& k) {
    return k.sym == SDLK_ESCAPE || k.scancode == SDL_SCANCODE_AC_BACK;
  }
  // Mouse positions are window points; drawing is in output pixels (they differ on HiDPI).
  Vec2 ToWorld(int x, int y) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_.sdl(), &ow, &oh);
    float px = x * static_cast<float>(ow) / std::max(ww, 1), py = y * static_cast<float>(oh) / std::max(wh, 1);
    return renderer_.drawnView().OutputToWorld(px, py);
  }
  const Button* ButtonAt(Vec2 world) const {
    for (GameObject* g = engine_.input.HitTest(world); g; g = g->parent())
      if (auto* b = g->GetComponent<Button>()) return b;
    return nullptr;
  }
  void Down(Vec2 world) {
    held_ = true;
    engine_.Dispatch([&] {
      pressedButton_ = ButtonAt(world);
      renderer_.SetPressed(pressedButton_);
      engine_.input.PointerDown(world);
    });
  }
  void Move(Vec2 world) {
    engine_.Dispatch([&] {
      engine_.input.PointerMove(world);
      // The pressed look follows the pointer off and back onto the button.
      if (held_ && pressedButton_) renderer_.SetPressed(ButtonAt(world) == pressedButton_ ? pressedButton_ : nullptr);
    });
  }
  void Up(Vec2 world) {
    held_ = false;
    pressedButton_ = nullptr;
    renderer_.SetPressed(nullptr);
    engine_.Dispatch([&] { engine_.input.PointerUp(world); });
  }

  Engine& engine_;
  SDL_Window* window_;
  desktop::Renderer& renderer_;
  bool held_ = false;
  const Button* pressedButton_ = nullptr;  // compared, never followed
};

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Frame times for $VELMIRA_FRAME_STATS, printed when the loop ends. The software
// renderer runs its queued drawing inside Present, so a frame is Step + Present.
struct FrameStats {
  bool on = std::getenv("VELMIRA_FRAME_STATS") != nullptr;
  // Frames before steady state ($VELMIRA_STATS_WARMUP, default 60): the first ones
  // rasterise the scene's sprites, and scenes open with animations.
  size_t cpuWarmup = std::getenv("VELMIRA_STATS_WARMUP") ? std::strtoul(std::getenv("VELMIRA_STATS_WARMUP"), nullptr, 10) : 60;
  std::vector<double> stepMs, frameMs;
  std::vector<double> cpuAtFrameStart;  // process CPU (all threads), so a frame's cost is the difference
  double firstFrameMs = -1;
  int64_t firstFrameUnixNs = 0;
  void FirstFrame(Uint64 startTicks) {
    firstFrameMs = TicksToSeconds(SDL_GetPerformanceCounter() - startTicks) * 1000;
    firstFrameUnixNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count();
  }
  static void Line(const char* what, std::vector<double> s) {
    if (s.empty()) return;
    std::sort(s.begin(), s.end());
    double sum = 0;
    for (double v : s) sum += v;
    std::fprintf(stderr, "velmira: %s over %zu frames: mean %.3f ms, median %.3f ms, p95 %.3f ms, max %.3f ms\n",
                 what, s.size(), sum / s.size(), s[s.size() / 2], s[std::min(s.size() - 1, s.size() * 95 / 100)],
                 s.back());
  }
  void Print() const {
    if (!on) return;
    // The wall-clock stamp lets a launcher measure from its own exec.
    std::fprintf(stderr, "velmira: first frame shown %.1f ms after the backend started (unix time %lld ns)\n",
                 firstFrameMs, static_cast<long long>(firstFrameUnixNs));
    Line("Step (game + draw calls)", stepMs);
    Line("Step + Present", frameMs);
    if (cpuAtFrameStart.size() > cpuWarmup + 1) {
      std::vector<double> cpu;
      for (size_t i = cpuWarmup + 1; i < cpuAtFrameStart.size(); ++i)
        cpu.push_back(cpuAtFrameStart[i] - cpuAtFrameStart[i - 1]);
      std::fprintf(stderr, "velmira: CPU time per frame after the first %zu frames: %.3f ms (%zu frames)\n",
                   cpuWarmup, (cpuAtFrameStart.back() - cpuAtFrameStart[cpuWarmup]) / cpu.size(), cpu.size());
      Line("CPU time per frame", cpu);
    }
  }
};

int RefreshRate(SDL_Window* win) {
  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(win);
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  return 60;
}

}  // namespace

int RunDesktop(Engine& engine, const DesktopOptions& options) {
  const Uint64 startTicks = SDL_GetPerformanceCounter();
  const bool screenshot = !options.screenshotFile.empty();
  const bool software = EnvIs("VELMIRA_RENDERER", "software");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // SDL keeps the screen awake by default; here the game decides (KeepScreenOn).
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "velmira: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  auto device = std::make_unique<desktop::DesktopDevice>(engine.log);
  device->TakeOver(*engine.device);
  std::string title = device->ProductName();
  engine.device = std::move(device);

  int winW, winH;
  desktop::InitialWindowSize(screenshot, kDesignWidth, kDesignHeight, winW, winH);
  SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, winW, winH,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* sdlRenderer = window ? desktop::CreateRenderer(window, software) : nullptr;
  if (!sdlRenderer) {
    std::fprintf(stderr, "velmira: cannot open a window: %s\n", SDL_GetError());
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }
  SDL_SetWindowMinimumSize(window, 90, 160);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(sdlRenderer, &info);
  engine.log.Write("Desktop: " + std::string(info.name ? info.name : "?") + " renderer, window " +
                   std::to_string(winW) + "x" + std::to_string(winH));

  int exitCode = 0;
  FrameStats stats;
  {
    desktop::Renderer renderer(engine, sdlRenderer);
    // A screenshot needs no sound; a device is opened only when one was named.
    std::unique_ptr<desktop::MixerAudio> audio;
    if (!screenshot || std::getenv("SDL_AUDIODRIVER")) {
      audio = std::make_unique<desktop::MixerAudio>(engine);
      audio->SetMasterVolume(engine.masterVolume());
      if (screenshot) audio->Open();
      engine.audio = audio.get();
      engine.resources.releaseClip = [&](AudioClip& c) { audio->Release(c); };
    }
    engine.resources.releaseSprite = [&](Sprite& s) { renderer.sprites().Release(s); };
    bool draw = true;
    engine.onDraw = [&] {
      if (draw) renderer.DrawFrame();
    };
    // The toasts above the scenes; $VELMIRA_TOAST raises one at the start (pictures, measuring).
    auto* toasts = engine.Has<Toasts>() ? dynamic_cast<ToastCenter*>(&engine.Service<Toasts>()) : nullptr;
    desktop::ToastView toastView(renderer);
    if (toasts) renderer.overlay = [&](const desktop::View& v) { toastView.Draw(toasts->queue(), v.vp); };
    if (const char* t = std::getenv("VELMIRA_TOAST"); toasts && t && *t) toasts->ShowToast(t, true);
    InputFeed input(engine, window, renderer);
    engine.Dispatch([&] { engine.scenes.LoadScene(options.firstScene); });

    if (!options.script.empty()) {
      // A play script in the window: fixed steps drawn unseen, and `screenshot FILE`
      // writes what the window shows at that point.
      draw = false;
      ScriptRunner runner(engine, std::cout);
      runner.extension = [&](const std::vector<std::string>& w) -> std::string {
        if (w[0] != "screenshot") return ToastAndNotifyCommand(engine, w);
        if (w.size() != 2) return "usage: screenshot FILE";
        draw = true;
        engine.Step(kScreenshotStep);
        draw = false;
        std::vector<uint8_t> rgb;
        int pw = 0, ph = 0;
        if (!renderer.framePending()) renderer.DrawFrame();
        bool ok = renderer.ReadPixels(rgb, pw, ph) && desktop::WritePNG(w[1], rgb, pw, ph);
        renderer.Present();
        return ok ? std::string() : "cannot write the screenshot " + w[1];
      };
      ScriptResult r = runner.RunFile(options.script);
      if (!r.ok) {
        std::fprintf(stderr, "velmira: %s: %s\n", options.script.c_str(), r.message.c_str());
        exitCode = 1;
      }
    } else if (screenshot) {
      // Fixed steps of game time, drawn only at the end: the same picture on every run.
      long steps = std::max(1L, std::lround(options.screenshotAfter / kScreenshotStep));
      draw = false;
      for (long i = 0; i + 1 < steps && !engine.quitRequested(); ++i) engine.Step(kScreenshotStep);
      draw = true;
      Uint64 t = SDL_GetPerformanceCounter();
      engine.Step(kScreenshotStep);
      if (stats.on) stats.stepMs.push_back(TicksToSeconds(SDL_GetPerformanceCounter() - t) * 1000);
      std::vector<uint8_t> rgb;
      int w = 0, h = 0;
      if (!renderer.framePending()) renderer.DrawFrame();
      bool ok = renderer.ReadPixels(rgb, w, h);  // runs the queued drawing: the frame is done here
      stats.FirstFrame(startTicks);
      if (!ok || !desktop::WritePNG(options.screenshotFile, rgb, w, h)) {
        std::fprintf(stderr, "velmira: cannot write the screenshot %s\n", options.screenshotFile.c_str());
        exitCode = 1;
      }
      renderer.Present();
    } else {
      const double target = 1.0 / RefreshRate(window);
      Uint64 last = SDL_GetPerformanceCounter();
      double dt = target;
      bool running = true, shown = false;
      // For benchmarks: quit after this many presented frames (1: the first picture).
      const long exitAfter = std::getenv("VELMIRA_EXIT_AFTER_FRAMES") ? std::atol(std::getenv("VELMIRA_EXIT_AFTER_FRAMES")) : 0;
      long presented = 0;
      while (running && !engine.quitRequested()) {
        Uint64 frameStart = SDL_GetPerformanceCounter();
        if (stats.on) stats.cpuAtFrameStart.push_back(ProcessCpuMs());
        if (exitAfter > 0 && presented >= exitAfter) break;
        SDL_Event ev;
        while (SDL_PollEvent(&ev))
          if (!input.Handle(ev)) running = false;
        if (!running) break;
        Uint64 stepStart = SDL_GetPerformanceCounter();
        engine.Step(dt);
        Uint64 stepEnd = SDL_GetPerformanceCounter();
        renderer.Present();
        ++presented;
        if (stats.on) {
          stats.stepMs.push_back(TicksToSeconds(stepEnd - stepStart) * 1000);
          stats.frameMs.push_back(TicksToSeconds(SDL_GetPerformanceCounter() - stepStart) * 1000);
        }
        if (!shown) {
          shown = true;
          stats.FirstFrame(startTicks);
          if (audio && exitAfter != 1) {
            // After the first picture, since probing sound servers is slow; the time
            // it takes is not game time.
            Uint64 before = SDL_GetPerformanceCounter();
            audio->Open();
            last += SDL_GetPerformanceCounter() - before;
          }
        }
        // Without a real vsync (software renderer, Xvfb) present returns at once: pace the loop.
        double spent = TicksToSeconds(SDL_GetPerformanceCounter() - frameStart);
        if (spent < target * 0.8) SDL_Delay(static_cast<Uint32>((target - spent) * 1000));
        Uint64 now = SDL_GetPerformanceCounter();
        dt = std::clamp(TicksToSeconds(now - last), 0.0, kMaxFrameDelta);
        last = now;
      }
    }

    engine.onDraw = nullptr;
    renderer.overlay = nullptr;
    engine.resources.releaseSprite = nullptr;
    engine.resources.releaseClip = nullptr;
    engine.audio = nullptr;
  }
  stats.Print();
  SDL_DestroyRenderer(sdlRenderer);
  SDL_DestroyWindow(window);
  IMG_Quit();
  SDL_Quit();
  return exitCode;
}

}  // namespace vel
