// The software renderer's pixel loops: four pixels at a time must give what the
// one-pixel formula gives, for every alignment, tint and alpha.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/desktop/blend.h"

namespace vel::desktop {
namespace {

TEST(DesktopBlend, OverKeepsClearCopiesOpaqueAndMixesTheRest) {
  uint32_t d[3] = {0xff102030u, 0xff102030u, 0xff000000u};
  const uint32_t s[3] = {0x00ffffffu, 0xffa0b0c0u, 0x80ff8000u};
  blend::Over(s, 3, d, 3, 3, 1);
  EXPECT_EQ(d[0], 0xff102030u);
  EXPECT_EQ(d[1], 0xffa0b0c0u);
  EXPECT_EQ(d[2], 0xff804000u);  // alpha 128 counts as 129 (so 255 is a copy): 255 * 129 / 256, 128 * 129 / 256
}

TEST(DesktopBlend, FourAtATimeMatchesOneAtATime) {
  std::mt19937 rng(7);
  auto pixel = [&] {
    uint32_t a = rng() % 4 == 0 ? 0 : rng() % 4 == 1 ? 255 : rng() & 0xff;  // runs of clear and opaque too
    return a << 24 | (rng() & 0xffffff);
  };
  for (uint32_t tint : {blend::kNoTint, 0xffccccccu, 0x80ffffffu, 0x3f20a0ffu})
    for (int w : {1, 3, 4, 5, 8, 13, 37}) {
      const int h = 3, stride = w + 2;
      std::vector<uint32_t> src(static_cast<size_t>(stride) * h), dst(src.size()), want;
      for (auto& p : src) p = pixel();
      for (auto& p : dst) p = 0xff000000u | (rng() & 0xffffff);
      want = dst;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          size_t i = static_cast<size_t>(y) * stride + x;
          want[i] = blend::detail::Over(src[i], want[i], tint);
        }
      blend::Over(src.data(), stride, dst.data(), stride, w, h, tint);
      EXPECT_EQ(dst, want) << "tint " << std::hex << tint << std::dec << ", width " << w;

      std::vector<uint32_t> filled(dst.size(), 0xff336699u), fillWant = filled;
      uint32_t colour = src[0] | 0x01000000u;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          size_t i = static_cast<size_t>(y) * stride + x;
          fillWant[i] = blend::detail::Over(colour, fillWant[i], blend::kNoTint);
        }
      blend::Fill(filled.data(), stride, w, h, colour, true);
      EXPECT_EQ(filled, fillWant) << "fill, width " << w;
    }
}

TEST(DesktopBlend, CopyIgnoresAlphaAndAppliesTheTintsColour) {
  const uint32_t s[2] = {0x00102030u, 0x80ffffffu};
  uint32_t d[2] = {0, 0};
  blend::Copy(s, 2, d, 2, 2, 1);
  EXPECT_EQ(d[0], 0x00102030u);  // copied as it is: the frame's alpha byte is not shown
  blend::Copy(s, 2, d, 2, 2, 1, 0xff808080u);
  EXPECT_EQ(d[1], 0xff808080u);
}

}  // namespace
}  // namespace vel::desktop
