// The program's runs in the window (SDL's offscreen driver, the software renderer:
// the same pixels as under X): a play script's `screenshot` and --screenshot
// read the frame back through one path, so they take the same picture.
#ifdef VELMIRA_HAVE_DESKTOP
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/harness/program.h"

namespace vel {
namespace {

namespace fs = std::filesystem;

class WindowRunTest : public ::testing::Test {
 protected:
  WindowRunTest() {
    std::string t = (fs::path(::testing::TempDir()) / "velmira-window-XXXXXX").string();
    if (::mkdtemp(t.data())) dir = t;
  }
  ~WindowRunTest() override {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
  using Exit = testing::ProgramExit;
  // The program in a 540x960 window, state in a folder of its own.
  Exit Velmira(const std::string& args) {
    static int run = 0;
    return testing::RunCommand(
        "env SDL_VIDEODRIVER=offscreen VELMIRA_RENDERER=software VELMIRA_WINDOW_SIZE=540x960 "
        "SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions=" VELMIRA_SCRIPTS_DIR
        "/../desktop/lsan.supp:print_suppressions=0 timeout 60 " VELMIRA_BINARY " --data-dir " +
        (dir / ("data" + std::to_string(++run))).string() + " " + args);
  }
  std::string Script(const std::string& name, const std::string& text) {
    std::string path = (dir / name).string();
    std::ofstream(path) << text;
    return path;
  }
  static std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir;
};

TEST_F(WindowRunTest, AScriptScreenshotIsTheFrameScreenshotTakesAtTheSameTime) {
  ASSERT_FALSE(dir.empty());
  // 0.5 s is 30 steps: --screenshot draws the 30th; the script runs 29 and its
  // `screenshot` draws one more. The splash bar moves every frame.
  const fs::path shot = dir / "shot.png", same = dir / "same.png", next = dir / "next.png";
  Exit a = Velmira("--scene Splash --screenshot " + shot.string() + " --after 0.5");
  ASSERT_EQ(a.code, 0) << a.err;
  std::string script = Script("s.script", "frames 29\nscreenshot " + same.string() + "\nscreenshot " + next.string() + "\n");
  Exit b = Velmira("--scene Splash --script " + script);
  ASSERT_EQ(b.code, 0) << b.err;
  std::string picture = Bytes(shot);
  ASSERT_GT(picture.size(), 1000u);
  EXPECT_TRUE(Bytes(same) == picture) << "the script's screenshot of step 30 differs from --screenshot's";
  EXPECT_FALSE(Bytes(next) == picture) << "a screenshot must step the game: the next one shows frame 31";
}

// A play script steps faster than a clock, so it sounds only on a device named for
// it; then that device plays, and unnamed no plays are kept waiting for one.
TEST_F(WindowRunTest, AScriptRunPlaysOnTheSoundDeviceItWasGiven) {
  ASSERT_FALSE(dir.empty());
  const fs::path sound = dir / "sound.raw";
  std::string script = Script("music.script", "frames 120\n");
  Exit run = testing::RunCommand(
      "env SDL_VIDEODRIVER=offscreen VELMIRA_RENDERER=software VELMIRA_WINDOW_SIZE=540x960 SDL_AUDIODRIVER=disk "
      "SDL_DISKAUDIOFILE=" + sound.string() + " SDL_DISKAUDIODELAY=1 LSAN_OPTIONS=suppressions=" VELMIRA_SCRIPTS_DIR
      "/../desktop/lsan.supp:print_suppressions=0 timeout 60 " VELMIRA_BINARY " --data-dir " + (dir / "d").string() +
      " --scene Velmira --script " + script);
  ASSERT_EQ(run.code, 0) << run.err;
  std::string samples = Bytes(sound);
  ASSERT_GT(samples.size(), 4096u) << "the scene's music never reached the device";
  EXPECT_NE(samples.find_first_not_of('\0'), std::string::npos) << "the device played only silence";
}

TEST_F(WindowRunTest, ScreenshotsThatCannotBeWrittenFailTheRun) {
  ASSERT_FALSE(dir.empty());
  const std::string nowhere = (dir / "no-such-folder" / "x.png").string();
  Exit run = Velmira("--scene Demo --screenshot " + nowhere);
  EXPECT_EQ(run.code, 1) << run.err;
  EXPECT_NE(run.err.find("cannot write the screenshot " + nowhere), std::string::npos) << run.err;

  const struct {
    std::string line, message;
  } cases[] = {
      {"screenshot " + nowhere, "line 1: screenshot " + nowhere + ": cannot write the screenshot " + nowhere},
      {"screenshot", "line 1: screenshot: usage: screenshot FILE"},
  };
  for (const auto& c : cases) {
    Exit r = Velmira("--scene Demo --script " + Script("bad.script", c.line + "\n"));
    EXPECT_EQ(r.code, 1) << c.line << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.line << "\n got: " << r.err;
  }
}

}  // namespace
}  // namespace vel
#endif
