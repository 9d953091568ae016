// The toast's label picture: opaque inside, clear outside its rounded corners,
// smoothed over one pixel at the edge.
#ifdef VELMIRA_HAVE_DESKTOP
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "platform/desktop/toast_label.h"

namespace vel::desktop {
namespace {

TEST(ToastLabelTest, RoundedCornersClearInsideFullEdgesSmoothed) {
  const int w = 60, h = 20;
  auto px = RoundedLabel(w, h, 8, 0xe1262626u);
  auto alpha = [&](int x, int y) { return px[static_cast<size_t>(y) * w + x] >> 24; };
  EXPECT_EQ(px[10 * w + 30] & 0xffffffu, 0x262626u) << "its colour";
  const std::vector<std::tuple<const char*, int, int, uint32_t>> cases = {
      {"centre", 30, 10, 0xe1},         {"middle of the top edge", 30, 0, 0xe1},
      {"middle of the left edge", 0, 10, 0xe1}, {"corner, outside the curve", 0, 0, 0},
      {"opposite corner", w - 1, h - 1, 0},     {"inside the corner square, outside the curve", 1, 1, 0},
  };
  for (auto& [what, x, y, a] : cases) EXPECT_EQ(alpha(x, y), a) << what;
  // Along the diagonal from the corner the cover rises from clear to full.
  bool partial = false;
  for (int k = 0; k < 6; ++k) partial |= alpha(k, k) > 0 && alpha(k, k) < 0xe1;
  EXPECT_TRUE(partial) << "the curve is smoothed";
  EXPECT_EQ(alpha(5, 5), 0xe1u);
}

}  // namespace
}  // namespace vel::desktop
#endif
