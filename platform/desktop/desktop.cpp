// The desktop program's window and its three kinds of run: SDL start-up (video
// and events only; controller and haptic cost up to a second, audio waits for the
// first frame), the letterboxed portrait window, then the live loop (input from
// SDL events, real time steps, vsync), the deterministic --screenshot run or a
// play script in the window.
#include "platform/desktop/desktop.h"

#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/parse.h"
#include "engine/script.h"
#include "platform/desktop/audio.h"
#include "platform/capture/png.h"
#include "platform/desktop/scene_capture_sdl.h"
#include "platform/desktop/device.h"
#include "platform/desktop/image_library.h"
#include "platform/desktop/ad_view.h"
#include "platform/desktop/renderer.h"
#include "platform/desktop/text.h"
#include "platform/desktop/toast_view.h"
#include "platform/desktop/window_size.h"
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
        // A showing test ad covers the game: it takes the press (its close control closes it).
        if (ev.button.button == SDL_BUTTON_LEFT && AdTakes(ev.button.x, ev.button.y)) break;
        if (ev.button.button == SDL_BUTTON_LEFT) Down(ToWorld(ev.button.x, ev.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (!held_ && AdShowing()) break;
        Move(ToWorld(ev.motion.x, ev.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (ev.button.button == SDL_BUTTON_LEFT && held_) Up(ToWorld(ev.button.x, ev.button.y));
        break;
      case SDL_KEYDOWN:
        if (Key k; !ev.key.repeat && GameKey(ev.key.keysym, k)) engine_.Dispatch([&] { engine_.input.KeyDown(k); });
        if (Key k; Shortcut(ev.key.keysym, k)) engine_.Dispatch([&] { engine_.input.KeyDown(k); });
        break;
      case SDL_KEYUP:
        if (Key k; GameKey(ev.key.keysym, k)) engine_.Dispatch([&] { engine_.input.KeyUp(k); });
        break;
      case SDL_WINDOWEVENT:
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED: engine_.SetApplicationFocus(true); break;
          case SDL_WINDOWEVENT_FOCUS_LOST: engine_.SetApplicationFocus(false); break;
          case SDL_WINDOWEVENT_MINIMIZED: engine_.SetApplicationPause(true); break;
          case SDL_WINDOWEVENT_RESTORED:
            engine_.SetApplicationPause(false);
            renderer_.Invalidate();
            break;
          // What the window showed may be gone, or its pixels made again.
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_MAXIMIZED: renderer_.Invalidate(); break;
          default: break;
        }
        break;
      default:
        break;
    }
    return true;
  }

 private:
  // The keys the game reads. Space presses the focused button as Enter does: the
  // engine's Space is also a debug hook of the dress-up scenes, not for players.
  static bool GameKey(const SDL_Keysym& k, Key& out) {
    if (k.sym == SDLK_ESCAPE || k.scancode == SDL_SCANCODE_AC_BACK) out = Key::Escape;
    else if (k.sym == SDLK_TAB) out = k.mod & KMOD_SHIFT ? Key::ShiftTab : Key::Tab;
    else if (k.sym == SDLK_LEFT) out = Key::Left;
    else if (k.sym == SDLK_RIGHT) out = Key::Right;
    else if (k.sym == SDLK_UP) out = Key::Up;
    else if (k.sym == SDLK_DOWN) out = Key::Down;
    else if (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER || k.sym == SDLK_SPACE) out = Key::Enter;
    else return false;
    return true;
  }
  // Ctrl+Z undoes; Ctrl+Y and Ctrl+Shift+Z redo. Key repeat steps on while held.
  static bool Shortcut(const SDL_Keysym& k, Key& out) {
    if (!(k.mod & KMOD_CTRL)) return false;
    if (k.sym == SDLK_z) out = (k.mod & KMOD_SHIFT) ? Key::Redo : Key::Undo;
    else if (k.sym == SDLK_y) out = Key::Redo;
    else return false;
    return true;
  }
  // Mouse positions are window points; drawing is in output pixels (they differ on HiDPI).
  void ToOutput(int x, int y, float& px, float& py) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_.sdl(), &ow, &oh);
    px = x * static_cast<float>(ow) / std::max(ww, 1), py = y * static_cast<float>(oh) / std::max(wh, 1);
  }
  Vec2 ToWorld(int x, int y) const {
    float px, py;
    ToOutput(x, y, px, py);
    return renderer_.drawnView().OutputToWorld(px, py);
  }
  bool AdShowing() const {
    return engine_.Has<adsim::AdNetworks>() && engine_.Service<adsim::AdNetworks>().stage.showing();
  }
  bool AdTakes(int x, int y) {
    if (!AdShowing()) return false;
    float px, py;
    ToOutput(x, y, px, py);
    return desktop::AdView::Press(engine_.Service<adsim::AdNetworks>().stage, renderer_.drawnView(), px, py);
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
  desktop::Renderer::Counts drawing;     // the renderer's, when the loop ended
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
    if (drawing.frames > 0)
      std::fprintf(stderr,
                   "velmira: %llu frames, %llu drew something (%llu whole, %llu drawn again whole), %llu presents, "
                   "%.3f game areas redrawn per frame\n",
                   static_cast<unsigned long long>(drawing.frames), static_cast<unsigned long long>(drawing.drawn),
                   static_cast<unsigned long long>(drawing.whole), static_cast<unsigned long long>(drawing.redone),
                   static_cast<unsigned long long>(drawing.presents), drawing.areas / drawing.frames);
    Line("Step (game + draw calls)", stepMs);
    Line("Step + Present", frameMs);
    if (cpuAtFrameStart.size() > cpuWarmup + 1) {
      std::vector<double> cpu;
      for (size_t i = cpuWarmup + 1; i < cpuAtFrameStart.size(); ++i)
        cpu.push_back(cpuAtFrameStart[i] - cpuAtFrameStart[i - 1]);
      std::fprintf(stderr, "velmira: CPU time per frame after the first %zu frames: %.3f ms (%zu frames)\n",
                   cpuWarmup, (cpuAtFrameStart.back() - cpuAtFrameStart[cpuWarmup]) / cpu.size(), cpu.size());
      Line("CPU time per frame", cpu);
      // Where a mean is carried by a few frames, which ones (counted from the first frame).
      std::vector<size_t> order(cpu.size());
      for (size_t i = 0; i < order.size(); ++i) order[i] = i;
      size_t shown = std::min<size_t>(8, order.size());
      std::partial_sort(order.begin(), order.begin() + shown, order.end(),
                        [&](size_t a, size_t b) { return cpu[a] > cpu[b]; });
      std::fprintf(stderr, "velmira: costliest frames:");
      for (size_t i = 0; i < shown; ++i) std::fprintf(stderr, " #%zu %.2f ms", order[i] + cpuWarmup, cpu[order[i]]);
      std::fprintf(stderr, "\n");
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

// SDL, the window and its renderer for one run; whatever was made is torn down
// at the end of it.
struct SdlWindow {
  bool started = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  ~SdlWindow() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (started) {
      desktop::QuitImages();
      SDL_Quit();
    }
  }
};

// What the three kinds of run share: the engine, the window, its renderer and
// sound (null when not made), the frame times, and whether a step draws.
struct WindowRun {
  Engine& engine;
  SDL_Window* window;
  std::string windowSizeKey;  // empty: the player's size setting is not followed
  desktop::Renderer& renderer;
  desktop::MixerAudio* audio;
  FrameStats& stats;
  Uint64 startTicks;
  bool draw = true;
};

// One step of fixed game time that draws, the steps around it not: a screenshot's
// frame, read back (Renderer::ReadFrame) before it is presented.
void DrawnStep(WindowRun& w) {
  const bool drawing = w.draw;
  w.draw = true;
  w.engine.Step(kScreenshotStep);
  w.draw = drawing;
}

// The window until it closes: real time steps, events in, vsync'd presents.
int RunLive(WindowRun& w) {
  Engine& engine = w.engine;
  FrameStats& stats = w.stats;
  InputFeed input(engine, w.window, w.renderer);
  const double target = 1.0 / RefreshRate(w.window);
  Uint64 last = SDL_GetPerformanceCounter();
  double dt = target;
  bool running = true, shown = false;
  // For benchmarks: quit after this many frames (1: the first picture; frames
  // where nothing changed are counted, though they present nothing).
  const long exitAfter = std::getenv("VELMIRA_EXIT_AFTER_FRAMES") ? std::atol(std::getenv("VELMIRA_EXIT_AFTER_FRAMES")) : 0;
  long presented = 0;
  // The size setting as last applied: a change in the settings panel resizes at once.
  std::string sizeApplied = w.windowSizeKey.empty() ? "" : engine.prefs.GetString(w.windowSizeKey, "fit");
  const bool followSize = !w.windowSizeKey.empty() && !std::getenv("VELMIRA_WINDOW_SIZE");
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
    w.renderer.Present();
    if (followSize) {
      if (std::string now = engine.prefs.GetString(w.windowSizeKey, "fit"); now != sizeApplied) {
        sizeApplied = now;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(w.window), &usable) == 0 && usable.h > 0) {
          int ww, wh;
          desktop::WindowSizeFor(now, usable.w, usable.h, kDesignWidth, kDesignHeight, ww, wh);
          SDL_SetWindowSize(w.window, ww, wh);
          engine.log.Write("Desktop: window size " + now + ", " + std::to_string(ww) + "x" + std::to_string(wh));
        }
      }
    }
    ++presented;
    if (stats.on) {
      stats.stepMs.push_back(TicksToSeconds(stepEnd - stepStart) * 1000);
      stats.frameMs.push_back(TicksToSeconds(SDL_GetPerformanceCounter() - stepStart) * 1000);
    }
    if (!shown) {
      shown = true;
      stats.FirstFrame(w.startTicks);
      if (w.audio && exitAfter != 1) {
        // After the first picture, since probing sound servers is slow; the time
        // it takes is not game time.
        Uint64 before = SDL_GetPerformanceCounter();
        w.audio->Open();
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
  return 0;
}

// --screenshot: fixed steps of game time, drawn only at the end: the same picture
// on every run.
int RunScreenshot(WindowRun& w, const std::string& file, double after) {
  long steps = std::max(1L, std::lround(after / kScreenshotStep));
  w.draw = false;
  for (long i = 0; i + 1 < steps && !w.engine.quitRequested(); ++i) w.engine.Step(kScreenshotStep);
  Uint64 t = SDL_GetPerformanceCounter();
  DrawnStep(w);
  if (w.stats.on) w.stats.stepMs.push_back(TicksToSeconds(SDL_GetPerformanceCounter() - t) * 1000);
  capture::Picture picture;
  bool ok = w.renderer.ReadFrame(picture.rgb, picture.width, picture.height);
  w.stats.FirstFrame(w.startTicks);
  ok = ok && capture::WritePng(file, picture);
  if (!ok) std::fprintf(stderr, "velmira: cannot write the screenshot %s\n", file.c_str());
  w.renderer.Present();
  return ok ? 0 : 1;
}

// $VELMIRA_FRAME_LOG=FILE in a script run: every step is drawn and presented and
// the loop is paced as a live window's is (a frame that took less than 80% of the
// display's interval waits out the rest), and each frame goes to FILE as a line
// `INTERVAL_MS<tab>WORK_MS<tab>SCENE`: from its start to the next frame's start,
// the part of that spent working (so the scene switches done at the end of a
// frame count), and the scene active while it was drawn.
class FrameLog {
 public:
  FrameLog(Engine& engine, double interval) : engine_(engine), interval_(interval) {}
  bool Open(const char* path) {
    file_ = std::fopen(path, "w");
    if (!file_) std::fprintf(stderr, "velmira: cannot write the frame log %s\n", path);
    return file_ != nullptr;
  }
  ~FrameLog() {
    if (file_) std::fclose(file_);
  }
  void FrameStarts() {
    if (!file_) return;
    Uint64 now = SDL_GetPerformanceCounter();
    if (started_) {
      double work = TicksToSeconds(now - last_);
      if (work < interval_ * 0.8) {
        SDL_Delay(static_cast<Uint32>((interval_ - work) * 1000));
        now = SDL_GetPerformanceCounter();
      }
      std::fprintf(file_, "%.3f\t%.3f\t%s\n", TicksToSeconds(now - last_) * 1000, work * 1000, scene_.c_str());
    }
    started_ = true;
    last_ = now;
    scene_ = engine_.scenes.activeSceneName();
  }

 private:
  Engine& engine_;
  double interval_;
  std::FILE* file_ = nullptr;
  bool started_ = false;
  Uint64 last_ = 0;
  std::string scene_;
};

// A play script in the window: fixed steps drawn unseen, and the window's own
// command, `screenshot FILE`, writes what the window shows at that point.
int RunScript(WindowRun& w, const std::string& script, const std::vector<ScriptCommand>& rows) {
  w.draw = false;
  // The hook outlives this run in the engine, so it holds the log weakly.
  auto frameLog = std::make_shared<FrameLog>(w.engine, 1.0 / RefreshRate(w.window));
  std::function<void()> drawn = w.engine.onDraw;
  const char* logPath = std::getenv("VELMIRA_FRAME_LOG");
  const bool logging = logPath && frameLog->Open(logPath);
  if (logging) {
    w.draw = true;
    w.engine.onDraw = [&w, drawn] {
      drawn();
      w.renderer.Present();
    };
    w.engine.AddFrameHook([weak = std::weak_ptr<FrameLog>(frameLog)] {
      if (auto log = weak.lock()) log->FrameStarts();
    });
  }
  ScriptRunner runner(w.engine, std::cout);
  for (const ScriptCommand& c : rows) runner.Add(c);
  ScriptCommand screenshot = ScreenshotCommand();
  screenshot.run = [&w](const ScriptLine& line) -> std::string {
    const std::string& file = line.words[1];
    DrawnStep(w);
    capture::Picture picture;
    bool ok = w.renderer.ReadFrame(picture.rgb, picture.width, picture.height) && capture::WritePng(file, picture);
    w.renderer.Present();
    return ok ? std::string() : "cannot write the screenshot " + file;
  };
  runner.Add(std::move(screenshot));
  // Clicks go in as the mouse's do, through the same input path as in a live window.
  InputFeed input(w.engine, w.window, w.renderer);
  ScriptCommand click = ClickCommand();
  click.run = [&w, &input](const ScriptLine& line) -> std::string {
    double x = 0, y = 0;
    if (!ParseInRange(line.words[1], 0.0, double(desktop::kDesignWidth), x) ||
        !ParseInRange(line.words[2], 0.0, double(desktop::kDesignHeight), y))
      return "usage: click X Y (design pixels of the game area, 0..1080 and 0..1920)";
    const desktop::Viewport& vp = w.renderer.drawnView().vp;
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(w.window, &ww, &wh);
    SDL_GetRendererOutputSize(w.renderer.sdl(), &ow, &oh);
    int wx = static_cast<int>((vp.x + x * vp.w / desktop::kDesignWidth) * ww / std::max(ow, 1));
    int wy = static_cast<int>((vp.y + y * vp.h / desktop::kDesignHeight) * wh / std::max(oh, 1));
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event ev{};
      ev.type = type;
      ev.button.button = SDL_BUTTON_LEFT;
      ev.button.x = wx;
      ev.button.y = wy;
      input.Handle(ev);
    }
    return {};
  };
  runner.Add(std::move(click));
  ScriptResult r = runner.RunFile(script);
  if (logging) w.engine.onDraw = drawn;
  frameLog.reset();
  if (r.ok) return 0;
  std::fprintf(stderr, "velmira: %s: %s\n", script.c_str(), r.message.c_str());
  return 1;
}

}  // namespace

int RunDesktop(Engine& engine, const DesktopOptions& options) {
  const Uint64 startTicks = SDL_GetPerformanceCounter();
#ifdef __GLIBC__
  // Rasters are large and short-lived: dropped when their scene goes, made again
  // when it comes back. glibc raises its mmap threshold at the first such free, and
  // from then on they land in the heap and fragment it, so the window's memory grew
  // scene after scene (63 to 71 MiB over 100 round trips). A fixed threshold keeps
  // each large block in a mapping of its own, handed back to the system when freed.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
  desktop::SkipComposeTable();  // first: no thread of ours runs yet
  // fontconfig reads its configuration for a few milliseconds: on its own thread
  // while SDL and the window start, so the first string drawn need not wait for it.
  desktop::StartFontLookup();
  const bool screenshot = !options.screenshotFile.empty();
  const bool software = EnvIs("VELMIRA_RENDERER", "software");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // SDL keeps the screen awake by default; here the game decides (KeepScreenOn).
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SdlWindow sdl;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "velmira: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  sdl.started = true;
  auto device = std::make_unique<desktop::DesktopDevice>(engine.log);
  device->TakeOver(*engine.device);
  std::string title = device->ProductName();
  engine.device = std::move(device);

  int winW, winH;
  const std::string sizeChoice =
      options.windowSizeKey.empty() ? "fit" : engine.prefs.GetString(options.windowSizeKey, "fit");
  desktop::InitialWindowSize(screenshot, kDesignWidth, kDesignHeight, winW, winH, sizeChoice);
  sdl.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, winW, winH,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  sdl.renderer = sdl.window ? desktop::CreateRenderer(sdl.window, software) : nullptr;
  if (!sdl.renderer) {
    std::fprintf(stderr, "velmira: cannot open a window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetWindowMinimumSize(sdl.window, 90, 160);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(sdl.renderer, &info);
  engine.log.Write("Desktop: " + std::string(info.name ? info.name : "?") + " renderer, window " +
                   std::to_string(winW) + "x" + std::to_string(winH));

  int exitCode = 0;
  FrameStats stats;
  {
    desktop::Renderer renderer(engine, sdl.renderer);
    // $VELMIRA_DRAW_WHOLE=1: every frame drawn whole, changed or not: a reference to
    // compare pictures and frame costs with.
    renderer.alwaysWhole = EnvIs("VELMIRA_DRAW_WHOLE", "1");
    // Through Active(): the engine outlives this renderer.
    engine.AddSizeSource([](Footprint& f) {
      if (desktop::Renderer* r = desktop::Renderer::Active()) {
        f.Add("sprite textures", r->sprites().size());
        f.Add("text textures", r->texts().size(), desktop::TextCache::capacity());
        f.Add("font faces", r->texts().faceCount(), desktop::TextCache::faceCapacity());
      }
    });
    renderer.sprites().UseDiskCache(desktop::RasterCacheFolder(engine.device->persistentDataPath));
    // A screenshot or a play script steps game time faster than a clock would, so
    // it plays no sound unless a device was named; then it opens at once (the live
    // window opens it after its first frame). Unopened, plays would queue forever.
    const bool fixedSteps = screenshot || !options.script.empty();
    std::unique_ptr<desktop::MixerAudio> audio;
    if (!fixedSteps || std::getenv("SDL_AUDIODRIVER")) {
      audio = std::make_unique<desktop::MixerAudio>(engine);
      audio->SetMasterVolume(engine.masterVolume());
      if (fixedSteps) audio->Open();
      engine.audio = audio.get();
      engine.resources.releaseClip = [&](AudioClip& c) { audio->Release(c); };
    }
    engine.resources.releaseSprite = [&](Sprite& s) { renderer.sprites().Release(s); };
    WindowRun run{engine, sdl.window, options.windowSizeKey, renderer, audio.get(), stats, startTicks};
    // The simulated networks' test ads and banner, above the scenes and the toasts.
    desktop::AdView adView(renderer);
    adsim::AdStage* stage = engine.Has<adsim::AdNetworks>() ? &engine.Service<adsim::AdNetworks>().stage : nullptr;
    engine.onDraw = [&] {
      if (stage) adView.Reserve(*stage);
      if (run.draw) renderer.DrawFrame();
    };
    // The toasts above the scenes; $VELMIRA_TOAST raises one at the start (pictures, measuring).
    auto* toasts = engine.Has<Toasts>() ? dynamic_cast<ToastCenter*>(&engine.Service<Toasts>()) : nullptr;
    desktop::ToastView toastView(renderer);
    renderer.overlay = [&](const desktop::View& v) {
      if (toasts) toastView.Draw(toasts->queue(), v.vp);
      if (stage) adView.Draw(*stage, v);
    };
    renderer.overlayState = [&](desktop::DrawList& key) {
      bool over = toasts && toasts->queue().Current().toast;
      if (stage) {
        const adsim::AdStage::Banner& b = stage->banner;
        key.Key(b.visible ? 1 : 0);
        if (b.visible) key.Key(b.title), key.Key(b.position), key.Key(b.fullWidth ? 1 : 0);
        // Without a strip of its own the banner lies over the game.
        over = over || stage->showing() || (b.visible && renderer.reservedTop + renderer.reservedBottom == 0);
      }
      return over;
    };
    if (const char* t = std::getenv("VELMIRA_TOAST"); toasts && t && *t) toasts->ShowToast(t, true);
    engine.Dispatch([&] { engine.scenes.LoadScene(options.firstScene); });

    if (!options.script.empty()) exitCode = RunScript(run, options.script, options.scriptCommands);
    else if (screenshot) exitCode = RunScreenshot(run, options.screenshotFile, options.screenshotAfter);
    else exitCode = RunLive(run);

    stats.drawing = renderer.counts();
    engine.onDraw = nullptr;
    renderer.overlay = nullptr;
    renderer.overlayState = nullptr;
    engine.resources.releaseSprite = nullptr;
    engine.resources.releaseClip = nullptr;
    engine.audio = nullptr;
  }
  stats.Print();
  return exitCode;
}

}  // namespace vel
