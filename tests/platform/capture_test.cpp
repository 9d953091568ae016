// Pictures of the scene: PNG files written and read back, shrinking, and the
// headless capture drawing the real dress-up scene off screen.
#include <unistd.h>

#include <filesystem>
#include <set>

#include "platform/capture/png.h"
#include "platform/capture/scene_capture.h"
#include "tests/harness/harness.h"
#ifdef VELMIRA_HAVE_DESKTOP
#include "platform/desktop/scene_capture_sdl.h"
#endif

namespace vel::testing {
namespace {

namespace fs = std::filesystem;

// Only builds the path and creates nothing. The process id keeps test programs running side by
// side out of each other's files; whoever writes the file has to remove it.
fs::path TempFile(const std::string& name) {
  return fs::temp_directory_path() / ("velmira-capture-" + std::to_string(::getpid()) + "-" + name);
}

TEST(Png, WhatIsWrittenReadsBackPixelForPixel) {
  capture::Picture p{5, 3, {}};
  // 37 shares no factor with 256, so the 45 bytes all differ (i = 7 gives 259 % 256 = 3). A
  // swapped channel or a shifted row therefore can't go unnoticed.
  for (int i = 0; i < 5 * 3 * 3; ++i) p.rgb.push_back(static_cast<uint8_t>(i * 37 % 256));
  const fs::path file = TempFile("round.png");
  ASSERT_TRUE(capture::WritePng(file.string(), p));
  capture::Picture back;
  ASSERT_TRUE(capture::ReadPng(file.string(), back));
  EXPECT_EQ(back.width, 5);
  EXPECT_EQ(back.height, 3);
  EXPECT_EQ(back.rgb, p.rgb);
  int w = 0, h = 0;
  EXPECT_TRUE(capture::PngSize(file.string(), w, h));
  // Both sizes in one check: 5 * 10 + 3.
  EXPECT_EQ(w * 10 + h, 53);
  fs::remove(file);
  EXPECT_FALSE(capture::ReadPng(file.string(), back)) << "no file";
  // The folder "none" is never made, so the file can't be opened for writing.
  EXPECT_FALSE(capture::WritePng((TempFile("none") / "x.png").string(), p)) << "no folder";
  EXPECT_FALSE(capture::WritePng(file.string(), capture::Picture{})) << "nothing to write";
  // The file was removed above, so this shows that the refused empty picture left no file behind.
  EXPECT_FALSE(fs::exists(file));
}

TEST(Png, ADamagedFileIsNoPicture) {
  const fs::path file = TempFile("damaged.png");
  capture::Picture p{4, 4, std::vector<uint8_t>(48, 200)};
  ASSERT_TRUE(capture::WritePng(file.string(), p));
  // A PNG's closing IEND chunk takes 12 bytes, so cutting 20 also takes 8 bytes off the chunk
  // before it.
  fs::resize_file(file, fs::file_size(file) - 20);  // the data cut short
  capture::Picture back;
  EXPECT_FALSE(capture::ReadPng(file.string(), back));
  fs::remove(file);
}

TEST(Shrunk, EachPixelIsTheMeanOfWhatItCoversAndTheAspectIsKept) {
  // 4 x 2: a dark left half, a light right half.
  capture::Picture p{4, 2, {}};
  // Each row holds 10, 30, 250, 250, the same value in all three channels.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      for (int c = 0; c < 3; ++c) p.rgb.push_back(x < 2 ? (x == 0 ? 10 : 30) : 250);
  struct Case {
    int maxW, maxH, w, h;
  } cases[] = {{2, 100, 2, 1}, {100, 1, 2, 1}, {4, 2, 4, 2}, {100, 100, 4, 2}};
  // The tighter limit sets the scale: 2 x 100 halves the width, so the height goes from 2 to 1 as
  // well. A box larger than the picture leaves it at 4 x 2, never enlarged.
  for (const Case& c : cases) {
    capture::Picture s = capture::Shrunk(p, c.maxW, c.maxH);
    EXPECT_EQ(s.width, c.w) << c.maxW << "x" << c.maxH;
    EXPECT_EQ(s.height, c.h) << c.maxW << "x" << c.maxH;
  }
  capture::Picture half = capture::Shrunk(p, 2, 1);
  // 20 is 0x14 in each channel; the right pixel covers only 250s, which is 0xfa.
  EXPECT_EQ(half.At(0, 0), 0x141414u) << "(10 + 30) / 2";
  EXPECT_EQ(half.At(1, 0), 0xfafafau);
}

#ifdef VELMIRA_HAVE_DESKTOP
// Headless, the scene is drawn by the window's renderer into a surface of its own.
TEST_F(GameTest, TheHeadlessCaptureDrawsTheSceneOffScreen) {
  auto camera = std::make_shared<desktop::OffscreenCapture>(engine);
  // Provided before the scene loads, so that the service is there from the scene's first frame.
  engine.Provide<capture::SceneCapture>(camera);
  Load("Velmira");
  Wait(3);
  capture::Picture frame;
  ASSERT_TRUE(camera->Frame(frame));
  EXPECT_EQ(frame.width, 540);
  EXPECT_EQ(frame.height, 960);
  std::set<uint32_t> colours;
  // Every 40th pixel each way: 14 columns by 24 rows, 336 samples.
  for (int y = 0; y < frame.height; y += 40)
    for (int x = 0; x < frame.width; x += 40) colours.insert(frame.At(x, y));
  EXPECT_GT(colours.size(), 10u) << "a scene, not a flat fill";
  capture::Picture small;
  ASSERT_TRUE(camera->Thumbnail(small, 90, 90));
  // 960 has to fit in 90, so the width becomes 540 * 90 / 960 = 50.6, cut down to 50.
  EXPECT_EQ(small.width, 50);
  EXPECT_EQ(small.height, 90);
  const fs::path file = TempFile("scene.png");
  ASSERT_TRUE(capture::WritePng(file.string(), small));
  Sprite* s = camera->LoadPicture(file.string());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->width, 50);
  EXPECT_EQ(camera->LoadPicture((TempFile("missing.png")).string()), nullptr);
  fs::remove(file);
}
#endif

}  // namespace
}  // namespace vel::testing
