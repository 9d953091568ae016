// The window size setting on displays of several sizes.
#include "platform/desktop/geometry.h"

#include <gtest/gtest.h>

namespace vel::desktop {
namespace {

TEST(WindowSizeTest, EachChoiceIsItsHeightButNeverMoreThanTheDisplayFits) {
  struct Case {
    const char* choice;
    int usableW, usableH, w, h;
  };
  const Case cases[] = {
      {"S", 2560, 1400, 540, 960},    {"M", 2560, 1400, 708, 1260},  // 90% of 1400 is less than 1280
      {"L", 2560, 2000, 900, 1600},   {"fit", 2560, 2000, 1012, 1800}, {"fit", 2560, 1400, 708, 1260},
      {"M", 2560, 2000, 720, 1280},   {"XL", 2560, 2000, 1012, 1800},   // unknown: fit
      {"L", 600, 2000, 540, 960},     // a narrow display holds the width to 90%
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.choice) + " on " + std::to_string(c.usableW) + "x" + std::to_string(c.usableH));
    int w = 0, h = 0;
    WindowSizeFor(c.choice, c.usableW, c.usableH, 1080, 1920, w, h);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
  }
}

}  // namespace
}  // namespace vel::desktop
