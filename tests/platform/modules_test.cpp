// The program keeps SDL (and what only the window needs) and libcurl in modules
// beside it, loaded when first needed: a headless run maps none of them, and a
// program without its modules says what is missing instead of starting broken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/harness/program.h"

namespace vel {
namespace {

namespace fs = std::filesystem;

// The shared objects the dynamic loader opened for a run (LD_DEBUG=libs).
std::string LoadedLibraries(const std::string& args, const fs::path& data, const std::string& env = "") {
  testing::ProgramExit r = testing::RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + env + " LD_DEBUG=libs timeout 60 "
                                               VELMIRA_BINARY " --data-dir " + testing::ShellWord(data.string()) +
                                               " " + args);
  EXPECT_EQ(r.code, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
  std::string opened;
  for (size_t at = 0; (at = r.err.find("calling init: ", at)) != std::string::npos; ++at)
    opened += r.err.substr(at, r.err.find('\n', at) - at) + "\n";
  return opened;
}

TEST(ProgramModules, AHeadlessRunLoadsNoWindowingSoundImageBusOrDownloadLibrary) {
  testing::TempFolder dir;
  std::string opened = LoadedLibraries("--headless --frames 30", dir.path / "data");
  ASSERT_NE(opened.find("libc.so"), std::string::npos) << "LD_DEBUG gave no list:\n" << opened;
  for (const char* lib : {"libSDL2", "libX11", "libasound", "libpulse", "libfontconfig", "libfreetype", "libpng",
                          "libjpeg", "libdbus", "libcurl", "libssl", "libgnutls", "velmira_desktop", "velmira_curl"})
    EXPECT_EQ(opened.find(lib), std::string::npos) << lib << " was loaded:\n" << opened;
}

// As the desktop module's test below: the download module bound all at once when
// the first request loads it (remote settings from a port nobody listens on).
TEST(ProgramModules, EverySymbolOfTheDownloadModuleIsThere) {
  testing::TempFolder dir;
  const fs::path settings = dir.path / "settings.json";
  std::ofstream(settings) << R"({"remote_settings_url": "http://127.0.0.1:9/settings.json"})";
  std::string opened = LoadedLibraries("--headless --frames 120 --settings " + testing::ShellWord(settings.string()),
                                       dir.path / "data", "LD_BIND_NOW=1");
  EXPECT_NE(opened.find("libvelmira_curl.so"), std::string::npos) << opened;
}

#ifdef VELMIRA_HAVE_DESKTOP
TEST(ProgramModules, AHeadlessPhotoLoadsTheDesktopModuleAndDrawsIt) {
  testing::TempFolder dir;
  // The photo preview asks for a picture of the scene: drawn off screen by the module.
  testing::ProgramExit r = testing::RunCommand("env -u DISPLAY LD_DEBUG=libs timeout 60 " VELMIRA_BINARY
                                               " --headless --data-dir " + testing::ShellWord((dir.path / "d").string()) +
                                               " --script " + testing::ShellWord(
                                                   (fs::path(VELMIRA_SCRIPTS_DIR) / "headless_preview_photo.script").string()));
  EXPECT_EQ(r.code, 0) << r.out << r.err.substr(r.err.size() > 3000 ? r.err.size() - 3000 : 0);
  EXPECT_NE(r.err.find("libvelmira_desktop.so"), std::string::npos);
  EXPECT_NE(r.err.find("libSDL2"), std::string::npos);
}

// The pictures of a start from an earlier data folder come from its raster cache:
// no picture library is opened. The first start, which rasterises them, opens it.
TEST(ProgramModules, AWindowStartFromTheRasterCacheOpensNoPictureLibrary) {
  testing::TempFolder dir;
  const std::string window = "SDL_VIDEODRIVER=offscreen VELMIRA_RENDERER=software VELMIRA_WINDOW_SIZE=540x960 "
                             "LSAN_OPTIONS=suppressions=" VELMIRA_SCRIPTS_DIR "/../desktop/lsan.supp:print_suppressions=0";
  const std::string run = "--scene Splash --after 0.2 --screenshot " + testing::ShellWord((dir.path / "shot.png").string());
  std::string first = LoadedLibraries(run, dir.path / "d", window);
  EXPECT_NE(first.find("libSDL2_image"), std::string::npos) << first;
  std::string again = LoadedLibraries(run, dir.path / "d", window);
  ASSERT_NE(again.find("libSDL2-2.0"), std::string::npos) << "not a window run:\n" << again;
  for (const char* lib : {"libSDL2_image", "libtiff", "libwebp", "libjpeg"})
    EXPECT_EQ(again.find(lib), std::string::npos) << lib << " was loaded:\n" << again;
  EXPECT_TRUE(fs::exists(dir.path / "shot.png"));
}

// Modules are bound lazily: a symbol the program does not export would only fail
// when first called. Bound all at once here, a window run still draws.
TEST(ProgramModules, EverySymbolOfTheDesktopModuleIsThere) {
  testing::TempFolder dir;
  testing::ProgramExit r = testing::RunCommand(
      "env SDL_VIDEODRIVER=offscreen VELMIRA_RENDERER=software VELMIRA_WINDOW_SIZE=540x960 LD_BIND_NOW=1 "
      "LSAN_OPTIONS=suppressions=" VELMIRA_SCRIPTS_DIR "/../desktop/lsan.supp:print_suppressions=0 timeout 60 "
      VELMIRA_BINARY " --scene Splash --after 0.2 --data-dir " + testing::ShellWord((dir.path / "d").string()) +
      " --screenshot " + testing::ShellWord((dir.path / "shot.png").string()));
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir.path / "shot.png"));
}

TEST(ProgramModules, WithoutItsDesktopModuleTheProgramSaysSoAndHeadlessRunsStillPlay) {
  testing::TempFolder dir;
  const fs::path alone = dir.path / "velmira";
  fs::copy_file(VELMIRA_BINARY, alone);
  fs::permissions(alone, fs::perms::owner_all);
  const std::string run = "env SDL_VIDEODRIVER=offscreen timeout 60 " + testing::ShellWord(alone.string()) +
                          " --data-dir " + testing::ShellWord((dir.path / "d").string());
  testing::ProgramExit window = testing::RunCommand(run + " --scene Splash");
  EXPECT_EQ(window.code, 2);
  EXPECT_NE(window.err.find("cannot open a window: the desktop backend did not load"), std::string::npos) << window.err;
  EXPECT_NE(window.err.find("libvelmira_desktop.so"), std::string::npos) << window.err;
  EXPECT_EQ(testing::RunCommand(run + " --headless --frames 60").code, 0);
}
#endif

}  // namespace
}  // namespace vel
