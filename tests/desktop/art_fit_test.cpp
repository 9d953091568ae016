// The wardrobe's pictures as the player sees them: every piece, worn, stays on the
// figure (within the body's box plus what its kind may reach past it), and every
// item's tile picture fills its tile with more than one colour, standing out from
// the tile behind it. Rasterised with the game's own SVG rasteriser.
#ifdef VELMIRA_HAVE_DESKTOP
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "content/dressup/categories.h"
#include "platform/desktop/svg_bands.h"

namespace vel::desktop {
namespace {

namespace fs = std::filesystem;
using content::Category;
using content::CategoryOf;

struct Raster {
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

std::string Read(const std::string& name) {
  std::ifstream in(fs::path(VELMIRA_CONTENT_DIR) / "art" / (name + ".svg"));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

Raster Rasterise(const std::string& name, int pw, int ph) {
  Raster r;
  r.px = RasterizeSvg(Read(name), pw, ph, 1, false, r.w, r.h);
  return r;
}

// Bounds of the pixels `keep` accepts, in raster pixels; empty (x0 > x1) if none.
struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  bool empty() const { return x1 < x0; }
  void Add(int x, int y) { x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y); }
};

template <class Keep>
Box BoundsOf(const Raster& r, Keep keep) {
  Box b;
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x)
      if (keep(r.at(x, y))) b.Add(x, y);
  return b;
}

bool Visible(uint32_t p) { return (p >> 24) > 24; }

int Distance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int s = 0; s < 24; s += 8) d += std::abs(static_cast<int>(a >> s & 0xff) - static_cast<int>(b >> s & 0xff));
  return d;
}

// The 600 x 1200 character frame at a quarter of its size: 4 frame units a pixel.
constexpr int kW = 150, kH = 300, kUnit = 4;

// How far, in frame units, a kind of piece may reach past the body's box on each
// side (left, top, right, bottom); a negative figure means it must stay that far
// inside (make-up stays on the face).
struct Allowance {
  Category category;
  std::array<int, 4> past;
};
const Allowance kAllowances[] = {
    {Category::Dress, {110, 0, 110, 30}},       // wide lehenga hems
    {Category::Sari, {20, 0, 20, 10}},
    {Category::ShortDress, {30, 0, 30, 0}},      // puffed sleeves
    {Category::Top, {24, 0, 24, 0}},            // capes and kimono sleeves
    {Category::Gloves, {30, 0, 30, 0}},
    {Category::Shrug, {0, 0, 0, -400}},         // the mangalsutras hang on the chest
    {Category::Mala, {0, 0, 0, -300}},
    {Category::Hair, {20, 40, 20, -420}},       // volume above the head, never past the hips
    {Category::Necklace, {0, 0, 0, -600}},
    {Category::Bracelet, {20, 0, 20, -400}},
    {Category::Earrings, {-30, -60, -30, -800}},
    {Category::Crown, {-40, 40, -40, -950}},
    {Category::Shoes, {0, 0, 0, 20}},
    {Category::Bag, {70, 0, 0, 0}},             // held in the hand at the viewer's left
    {Category::Bouquet, {0, 0, 70, 0}},         // held in the other hand
    {Category::Blush, {-60, -60, -60, -850}},
    {Category::EyeShade, {-60, -40, -60, -850}},
    {Category::Lips, {-100, -120, -100, -850}},
};

TEST(ArtFit, EveryPieceWornStaysOnTheFigure) {
  Box body;
  for (int tone = 1; tone <= CategoryOf(Category::SkinTone).pictures; ++tone) {
    Box b = BoundsOf(Rasterise("skin/" + std::to_string(tone), kW, kH), Visible);
    ASSERT_FALSE(b.empty()) << "skin/" << tone;
    body.Add(b.x0, b.y0);
    body.Add(b.x1, b.y1);
  }
  int checked = 0;
  for (const Allowance& a : kAllowances) {
    const content::CategoryRow& row = CategoryOf(a.category);
    for (int n = 1; n <= row.pictures; ++n) {
      const std::string name = row.art + std::to_string(n);
      Raster r = Rasterise(name, kW, kH);
      ASSERT_EQ(r.w, kW) << name << " is not drawn in the character's frame";
      Box b = BoundsOf(r, Visible);
      ASSERT_FALSE(b.empty()) << name << " draws nothing";
      // in frame units, how far the piece reaches past each side of the body's box
      const int past[4] = {(body.x0 - b.x0) * kUnit, (body.y0 - b.y0) * kUnit, (b.x1 - body.x1) * kUnit,
                           (b.y1 - body.y1) * kUnit};
      const char* side[4] = {"left", "top", "right", "bottom"};
      for (int k = 0; k < 4; ++k)
        EXPECT_LE(past[k], a.past[static_cast<size_t>(k)] + kUnit)
            << name << " reaches " << past[k] << " units past the body's " << side[k] << " (allowed "
            << a.past[static_cast<size_t>(k)] << ")";
      // a piece touching the frame's edge is cut off there
      EXPECT_TRUE(b.x0 > 0 && b.y0 > 0 && b.x1 < kW - 1 && b.y1 < kH - 1) << name << " is cut off by the frame";
      ++checked;
    }
  }
  EXPECT_GT(checked, 100);
}

// The tile colour: what most of the picture's outer ring shows.
uint32_t TileColour(const Raster& r) {
  std::map<uint32_t, int> seen;
  const int in = r.w / 16;
  for (int k = in; k < r.w - in; ++k)
    for (uint32_t p : {r.at(k, in), r.at(k, r.h - 1 - in), r.at(in, k), r.at(r.w - 1 - in, k)})
      if ((p >> 24) == 255) ++seen[p & 0xf0f0f0];
  uint32_t best = 0;
  int most = -1;
  for (const auto& [c, n] : seen)
    if (n > most) best = c, most = n;
  return best;
}

struct TileReport {
  double filled = 0;   // share of the tile the content's bounds cover
  size_t colours = 0;  // distinct colours of the content (to 4 bits a channel)
  int contrast = 0;    // the content's mean colour against the tile's
};

TileReport Inspect(const Raster& r) {
  const uint32_t tile = TileColour(r);
  auto content = [&](uint32_t p) { return (p >> 24) == 255 && Distance(p & 0xf0f0f0, tile) > 64; };
  Box b = BoundsOf(r, content);
  TileReport t;
  if (b.empty()) return t;
  t.filled = static_cast<double>(b.x1 - b.x0 + 1) * (b.y1 - b.y0 + 1) / (static_cast<double>(r.w) * r.h);
  std::set<uint32_t> colours;
  long sum[3] = {0, 0, 0}, n = 0;
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x)
      if (uint32_t p = r.at(x, y); content(p)) {
        colours.insert(p & 0xf0f0f0);
        for (int s = 0; s < 3; ++s) sum[s] += p >> (8 * s) & 0xff;
        ++n;
      }
  t.colours = colours.size();
  uint32_t mean = 0;
  for (int s = 0; s < 3; ++s) mean |= static_cast<uint32_t>(sum[s] / n) << (8 * s);
  t.contrast = Distance(mean, tile);
  return t;
}

TEST(ArtFit, EveryThumbnailFillsItsTileAndStandsOutFromIt) {
  int checked = 0;
  for (int c = 0; c < content::kCategories; ++c) {
    const content::CategoryRow& row = CategoryOf(static_cast<Category>(c));
    for (int n = 1; n <= row.pictures; ++n) {
      const std::string name = content::ThumbnailOf(row.art + std::to_string(n));
      Raster r = Rasterise(name, 96, 96);
      ASSERT_EQ(r.px.size(), 96u * 96u) << name << " is missing or not square";
      TileReport t = Inspect(r);
      EXPECT_GE(t.filled, 0.5) << name << " fills " << t.filled << " of its tile";
      EXPECT_GE(t.colours, 3u) << name << " is drawn in one colour";
      EXPECT_GE(t.contrast, 60) << name << " hardly stands out from its tile";
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

// What the tile check must catch: a tiny item in a corner, a flat swatch, and a
// white glove on a white tile.
TEST(ArtFit, ThumbnailFaultsAreSeen) {
  const std::string tile = R"(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96"><rect width="96" height="96" fill="#fff3e6"/>)";
  auto inspect = [](const std::string& svg) {
    Raster r;
    r.px = RasterizeSvg(svg, 96, 96, 1, false, r.w, r.h);
    return Inspect(r);
  };
  EXPECT_LT(inspect(tile + R"(<circle cx="80" cy="80" r="8" fill="#d7263d"/><circle cx="82" cy="78" r="3" fill="#fff"/></svg>)").filled, 0.5);
  EXPECT_LT(inspect(tile + R"(<rect x="8" y="8" width="80" height="80" fill="#22b5a8"/></svg>)").colours, 3u);
  EXPECT_LT(inspect(tile + R"(<rect x="8" y="8" width="80" height="80" fill="#fffaf2"/><circle cx="48" cy="48" r="30" fill="#f4ece6"/></svg>)").contrast, 60);
}

}  // namespace
}  // namespace vel::desktop
#endif
