// velmira: the game. Headless runs (--headless) use the same scenes with a fixed
// time step and no window: for play scripts, tests and simulation.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "content/build_list.h"
#include "content/settings.h"
#include "content/simulate.h"
#include "engine/engine.h"
#include "engine/parse.h"
#include "engine/script.h"
#include "game/state/keys.h"
#include "platform/analytics/recorder.h"
#include "platform/device/facilities.h"
#include "platform/device/wall_clock.h"
#include "platform/notify/notification_center.h"
#include "platform/remote/cached_remote_settings.h"
#include "platform/script_rows.h"
#include "platform/settings/settings_file.h"
#include "platform/storage/folder_lock.h"
#include "platform/storage/save_files.h"
#include "platform/storage/save_transfer.h"
#include "platform/storage/sqlite_prefs.h"
#include "platform/storage/sqlite_saved_looks.h"
#include "platform/toast/toast_center.h"
#include "platform/web/deferred_curl.h"
#ifdef VELMIRA_HAVE_DESKTOP
#include "platform/capture/scene_capture.h"
#include "platform/desktop/backend.h"
#endif

namespace {

const char* kUsage =
    "usage: velmira [options]\n"
    "  --headless            run without a window or audio device\n"
    "  --script FILE         run a play script (headless, or in the window, where\n"
    "                        `screenshot FILE` writes what the window shows)\n"
    "  --script-help         list the play-script commands\n"
    "  --scene NAME          first scene (default: the first of the build list)\n"
    "  --frames N            headless without a script: frames to run, 0 to 10^9\n"
    "                        (default 600)\n"
    "  --fps N               fixed frame rate of headless runs, 1 to 1000 (default 60)\n"
    "  --seed N              seed of the random source, 0 to 2^64-1 (default 1)\n"
    "  --data-dir DIR        folder of all stored state (default: the user's data folder)\n"
    "  --settings FILE       JSON object of settings over the built-in ones (keys: README.md)\n"
    "  --screenshot FILE     write what the window shows to FILE (PNG) and quit\n"
    "  --after SECONDS       game time before that screenshot, 0 to 3600 (default 1)\n"
    "  --verbose             print the log to standard error\n"
    "  --simulate N          headless: play N (1 to 10^7) scripted challenge games, print the\n"
    "                        tally as JSON\n"
    "  --mode multi          what --simulate plays (--fps defaults to 10 there)\n"
    "  --footprint-every K   with --simulate: every K games, one line of JSON on standard\n"
    "                        error (resident memory, what each long-lived store holds)\n"
    "  --export-save FILE    write the whole save of the data folder to FILE (JSON) and quit\n"
    "  --import-save FILE    replace the save of the data folder with FILE, keeping the old\n"
    "                        one beside it; a file that is not a whole save changes nothing\n";

struct Options {
  bool headless = false, verbose = false;
  std::string script, scene, dataDir, screenshot, settings, exportSave, importSave;
  long frames = 600, simulate = 0, footprintEvery = 0;
  std::string mode = "multi";
  bool fpsGiven = false;
  double fps = 60, after = 1;
  unsigned long long seed = 1;
};

// The rows this program adds to the play-script table, headless and in the window.
// Every command a play script can use here, the window's included.
std::string ScriptHelp() {
  std::vector<vel::ScriptCommand> rows = vel::PlatformScriptRows();
#ifdef VELMIRA_HAVE_DESKTOP
  rows.push_back(vel::ScreenshotCommand());
  rows.push_back(vel::ClickCommand());
#endif
  return vel::ListScriptCommands(rows);
}

// False (with a message) on a malformed command line.
bool Parse(int argc, char** argv, Options& o, std::string& error) {
  std::vector<std::string> a(argv + 1, argv + argc);
  for (size_t i = 0; i < a.size(); ++i) {
    const std::string& k = a[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= a.size()) {
        error = k + " needs a value";
        return false;
      }
      out = a[++i];
      return true;
    };
    auto number = [&](auto& out, auto lo, auto hi) {
      std::string v;
      if (!value(v)) return false;
      error = vel::ParseArgument(k, v, lo, hi, out);
      return error.empty();
    };
    if (k == "--headless") o.headless = true;
    else if (k == "--verbose") o.verbose = true;
    else if (k == "--script") { if (!value(o.script)) return false; }
    else if (k == "--scene") { if (!value(o.scene)) return false; }
    else if (k == "--data-dir") {
      if (!value(o.dataDir)) return false;
      // Empty would fall back to the user's own folder, the one thing a tester meant to avoid.
      if (o.dataDir.empty()) {
        error = "--data-dir needs a folder, not \"\"";
        return false;
      }
    }
    else if (k == "--screenshot") { if (!value(o.screenshot)) return false; }
    else if (k == "--export-save") { if (!value(o.exportSave)) return false; }
    else if (k == "--import-save") { if (!value(o.importSave)) return false; }
    else if (k == "--settings") {
      if (!value(o.settings)) return false;
      if (o.settings.empty()) {
        error = "--settings needs a file, not \"\"";
        return false;
      }
    }
    else if (k == "--after") { if (!number(o.after, 0.0, 3600.0)) return false; }
    else if (k == "--frames") { if (!number(o.frames, 0L, 1'000'000'000L)) return false; }
    else if (k == "--fps") { if (!number(o.fps, 1.0, 1000.0)) return false; o.fpsGiven = true; }
    else if (k == "--simulate") { if (!number(o.simulate, 1L, 10'000'000L)) return false; }
    else if (k == "--mode") { if (!value(o.mode)) return false; }
    else if (k == "--footprint-every") { if (!number(o.footprintEvery, 1L, 10'000'000L)) return false; }
    else if (k == "--seed") { if (!number(o.seed, 0ULL, ~0ULL)) return false; }
    else if (k == "--help" || k == "-h") { std::fputs(kUsage, stdout); std::exit(0); }
    else if (k == "--script-help") { std::fputs(ScriptHelp().c_str(), stdout); std::exit(0); }
    else {
      error = "unknown option " + vel::Printable(k);
      return false;
    }
  }
  if (!o.exportSave.empty() && !o.importSave.empty()) {
    error = "--export-save and --import-save go in separate runs";
    return false;
  }
  if (o.simulate > 0 && (!o.headless || o.mode != "multi")) {
    error = "--simulate runs headless and knows --mode multi only";
    return false;
  }
  if (o.footprintEvery > 0 && o.simulate == 0) {
    error = "--footprint-every goes with --simulate";
    return false;
  }
  return true;
}

std::string DefaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/velmira";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/velmira";
  return ".velmira";
}

// Every simulated game builds and tears down the challenge scene (about 1,500
// objects), and glibc's per-thread cache of freed blocks (7 of each size) overflows
// into the arenas' bins at once. A cache deep enough for a whole scene of one size
// (up to about 4,000 blocks) plays the same games about 10% faster than one of
// 1,000, itself about 15% faster than the default; glibc reads it only from the
// environment at start, so the run starts itself again with it.
// Where that fails, the games run with the default cache.
void DeepenFreedBlockCache(char** argv) {
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  if (tunables && std::strstr(tunables, "glibc.malloc.tcache_count")) return;
  std::string deeper = (tunables && *tunables ? std::string(tunables) + ":" : std::string()) +
                       "glibc.malloc.tcache_count=8192";
  if (::setenv("GLIBC_TUNABLES", deeper.c_str(), 1) != 0) return;
  ::execv("/proc/self/exe", argv);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string error;
  if (!Parse(argc, argv, o, error)) {
    std::fprintf(stderr, "velmira: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  // Before anything is read: the run that follows the restart reads it all again.
  if (o.simulate > 0) DeepenFreedBlockCache(argv);
  vel::RunSettings settings;
  if (!o.settings.empty()) {
    if (std::string e = vel::LoadSettingsFile(o.settings, settings); !e.empty()) {
      std::fprintf(stderr, "velmira: --settings %s: %s\n%s", vel::Printable(o.settings).c_str(), e.c_str(), kUsage);
      return 2;
    }
  }
  if (o.simulate > 0) {  // in memory: the games leave no stored state behind
    vel::content::SimulationConfig sim;
    sim.games = static_cast<int>(o.simulate);
    sim.seed = o.seed;
    sim.fps = o.fpsGiven ? o.fps : 10;
    if (o.footprintEvery > 0)
      sim.afterGame = [every = o.footprintEvery](int played, const vel::Engine& e) {
        if (played % every != 0) return;
        std::fprintf(stderr, "{\"games\": %d, \"rss_kib\": %zu, \"footprint\": %s}\n", played, vel::ResidentKiB(),
                     e.Sizes().Json().c_str());
      };
    std::fputs(vel::content::SimulationReport(sim, vel::content::SimulateChallenges(sim)).c_str(), stdout);
    return 0;
  }
  std::string dataDir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
  // Held until main returns, after the store has closed; taken before anything of
  // the folder is read, so a save export or import never meets a running game.
  vel::FolderLock folderLock(dataDir);
  if (folderLock.state() == vel::FolderLock::State::InUse) {
    std::fprintf(stderr, "velmira: %s (%s)\n", vel::kAlreadyRunning, vel::Printable(dataDir).c_str());
    return vel::kExitAlreadyRunning;
  }
  if (!o.exportSave.empty() || !o.importSave.empty()) {
    const std::string store = (std::filesystem::path(dataDir) / "prefs.db").string();
    vel::save::Outcome r = o.exportSave.empty() ? vel::save::ImportSave(store, o.importSave)
                                                : vel::save::ExportSave(store, o.exportSave);
    std::fprintf(r.ok ? stdout : stderr, "velmira: %s\n", r.message.c_str());
    return r.ok ? 0 : 1;
  }
  std::vector<std::string> early;  // log lines from before the engine exists
  // The store moves into the engine before the engine exists: its lines go through
  // a slot that points at the engine's log from then on.
  auto storeLog = std::make_shared<std::function<void(const std::string&)>>([&](const std::string& line) {
    early.push_back(line);
    std::fprintf(stderr, "velmira: %s\n", line.c_str());
  });
  auto prefs = vel::SqlitePrefBackend::Open((std::filesystem::path(dataDir) / "prefs.db").string(),
                                            [storeLog](const std::string& line) { (*storeLog)(line); });
  const bool progressSetAside = !prefs->movedAside().empty(), progressUnsaved = prefs->readOnly();
  vel::SqlitePrefBackend& store = *prefs;  // the engine owns it from here on
  vel::EngineConfig cfg;
  cfg.seed = o.seed;
  cfg.prefs = std::move(prefs);
  cfg.fixedStep = 1.0 / o.fps;
  vel::Engine engine(std::move(cfg));
  engine.log.echo = o.verbose;
  engine.device->persistentDataPath = dataDir;
  engine.Provide<vel::SavedLooks>(std::make_shared<vel::SqliteSavedLooks>(store));
  engine.Provide<vel::SaveFiles>(std::make_shared<vel::FolderSaveFiles>(
      engine, (std::filesystem::path(dataDir) / "prefs.db").string(),
      (std::filesystem::path(dataDir) / vel::save::kPanelFileName).string()));
  {
    vel::content::AppSettings table = vel::content::TableWith(settings);
    vel::device::ProvidePlatform(engine, settings, table.links.packageId, table.productName);
    // Headless, dates follow the run's steps, so a script's `wait` reaches a reminder.
    if (o.headless)
      engine.Provide<vel::device::WallClock>(std::make_shared<vel::device::SteppedWallClock>(engine, settings.clock_offset_s));
  }
  if (folderLock.state() == vel::FolderLock::State::Unavailable)
    early.push_back("Storage: running without the folder lock: " + folderLock.problem());
  for (auto& l : early) engine.log.Write(l, vel::LogLevel::Error);
  // Later store failures reach the game's log (scripts read it) and, as before, stderr.
  *storeLog = [&engine, verbose = o.verbose](const std::string& line) {
    engine.log.Write(line, vel::LogLevel::Error);
    if (!verbose) std::fprintf(stderr, "velmira: %s\n", line.c_str());
  };
  // Web requests and remote settings serve the window and headless runs alike.
  // libcurl and SDL are loaded when first needed (a request sent, a picture decoded).
#ifdef VELMIRA_HAVE_DESKTOP
  auto codec = vel::desktop::LazyPictureCodec();
  auto web = vel::web::DeferredCurlWeb(codec->decoder);
  // The promotion lists check and re-encode the pictures they cache with the same codec.
  engine.Provide<vel::web::PictureCodec>(codec);
#else
  auto web = vel::web::DeferredCurlWeb(nullptr);  // pictures answer Decode
#endif
  vel::web::ProvideWeb(engine, web);
  // Before the game's set-up: the hub reports retention as it wakes.
  vel::analytics::InstallAnalytics(engine, dataDir, settings.analytics_url, web,
                                   [&engine] { return engine.Service<vel::device::WallClock>().Now(); });
  auto remote = std::make_shared<vel::remote::CachedRemoteSettings>(
      dataDir, settings.remote_settings_url.value_or(""), web, vel::remote::DocumentLimits{},
      vel::web::WithTimeout({}, settings.download_timeout_s));
  vel::remote::ProvideRemoteSettings(engine, remote);
  remote->Fetch();
  if (const char* c = std::getenv("VELMIRA_CONTENT")) engine.resources.roots.push_back(c);
  engine.resources.roots.push_back(VELMIRA_CONTENT_DIR);
  engine.resources.roots.push_back(VELMIRA_BUILD_CONTENT_DIR);
  engine.resources.LoadManifests();
  vel::content::SetUpGame(engine);
  std::string first = o.scene.empty() ? vel::content::FirstScene() : o.scene;
  if (engine.scenes.BuildIndexOf(first) < 0) {
    std::fprintf(stderr, "velmira: no scene named %s\n", vel::Quoted(first).c_str());
    return 2;
  }

  // Toasts, and notifications kept in the data folder: the window draws the toasts
  // and hands notifications to the desktop; headless runs log both. Both read the
  // one wall clock (with the settings' offset).
  vel::InstallToasts(engine);
#ifdef VELMIRA_HAVE_DESKTOP
  // Photos are real pictures headless too: drawn off screen by the same renderer.
  engine.Provide<vel::capture::SceneCapture>(vel::desktop::LazySceneCapture(engine, o.headless));
#endif
  // Once, on screen: the log line is for testers, the player must see it too.
  if (progressSetAside) engine.Service<vel::Toasts>().ShowToast("Your saved progress could not be read and was set aside", true);
  else if (progressUnsaved) engine.Service<vel::Toasts>().ShowToast("Progress cannot be saved on this device right now", true);
  // Saving that starts failing mid-game is said once, until it works again; what
  // was played meanwhile is kept and written as soon as the store takes it.
  store.SetSavingListener([&engine](bool saving) {
    if (!saving) engine.Service<vel::Toasts>().ShowToast("Progress cannot be saved on this device right now", true);
  });
  engine.AddFrameHook([&store] { store.RetryIfDue(); });
  std::shared_ptr<vel::NotificationSink> notificationSink = std::make_shared<vel::LogNotificationSink>(engine.log);
#ifdef VELMIRA_HAVE_DESKTOP
  const vel::desktop::Backend* desktop = nullptr;
  if (!o.headless) {
    std::string why;
    desktop = vel::desktop::LoadBackend(why);
    if (!desktop) {
      std::fprintf(stderr, "velmira: cannot open a window: the desktop backend did not load: %s\n", why.c_str());
      return 2;
    }
    notificationSink = desktop->notificationSink(engine);
  }
#endif
  vel::InstallNotifications(engine, notificationSink, [&engine] {
    return static_cast<int64_t>(engine.Service<vel::device::WallClock>().Now());
  });

  if (!o.headless) {
#ifdef VELMIRA_HAVE_DESKTOP
    vel::DesktopOptions d;
    d.firstScene = first;
    d.screenshotFile = o.screenshot;
    d.screenshotAfter = o.after;
    d.script = o.script;
    d.scriptCommands = vel::PlatformScriptRows();
    d.windowSizeKey = vel::game::keys::WindowSize;
    return desktop->runDesktop(engine, d);
#else
    std::fprintf(stderr, "velmira: built without the desktop backend; use --headless\n");
    return 2;
#endif
  }

  if (!o.script.empty()) {
    vel::ScriptRunner runner(engine, std::cout);
    for (auto& row : vel::PlatformScriptRows()) runner.Add(std::move(row));
    vel::ScriptResult r = runner.RunFile(o.script);
    if (!r.ok) {
      std::fprintf(stderr, "velmira: %s: %s\n", vel::Printable(o.script).c_str(), r.message.c_str());
      return 1;
    }
    return 0;
  }
  engine.Dispatch([&] { engine.scenes.LoadScene(first); });
  for (long i = 0; i < o.frames && !engine.quitRequested(); ++i) engine.Step();
  return 0;
}
