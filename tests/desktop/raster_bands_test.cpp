// Big SVG rasters are made in bands of rows, each from the document with its
// viewBox moved to the band and the shapes above and below it left out. Leaving
// shapes out must change no pixel, and the bands must join into the picture made
// in one piece. That holds exactly for edges nanosvg places the same either way
// (straight, not on a sample row); sloped edges may move a little, since nanosvg
// steps them down the rows in fixed point and a band starts them afresh.
#ifdef VELMIRA_HAVE_DESKTOP
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/desktop/svg_bands.h"

namespace vel::desktop {
namespace {

namespace fs = std::filesystem;

struct Raster {
  std::vector<uint32_t> px;
  int w = 0, h = 0;
};

Raster Make(const std::string& svg, int ph, int bands, bool leaveOut) {
  Raster r;
  r.px = RasterizeSvg(svg, 4096, ph, bands, leaveOut, r.w, r.h);  // fitted to ph rows
  return r;
}

// A colour channel weighted by alpha: what blending shows.
int Channel(uint32_t p, int shift) {
  int alpha = static_cast<int>(p >> 24);
  return shift == 24 ? alpha : static_cast<int>(p >> shift & 0xff) * alpha / 255;
}

struct Difference {
  int largest = 0;
  double mean = 0;
  std::string where;
};

Difference Compare(const Raster& a, const Raster& b) {
  Difference d;
  double sum = 0;
  for (size_t i = 0; i < a.px.size(); ++i)
    for (int shift = 0; shift < 32; shift += 8) {
      int v = std::abs(Channel(a.px[i], shift) - Channel(b.px[i], shift));
      sum += v;
      if (v > d.largest) {
        d.largest = v;
        d.where = "pixel " + std::to_string(i % a.w) + "," + std::to_string(i / a.w) + " of " +
                  std::to_string(a.w) + "x" + std::to_string(a.h);
      }
    }
  d.mean = a.px.empty() ? 0 : sum / (4.0 * a.px.size());
  return d;
}

// The whole raster, and the banded one with shapes left out, which must equal the
// banded one without.
Difference Banded(const std::string& svg, int ph, int bands, const std::string& what) {
  Raster whole = Make(svg, ph, 1, true), cut = Make(svg, ph, bands, false), culled = Make(svg, ph, bands, true);
  EXPECT_FALSE(whole.px.empty()) << what;
  EXPECT_EQ(cut.w, whole.w) << what;
  EXPECT_EQ(cut.h, whole.h) << what;
  EXPECT_TRUE(culled.px == cut.px) << what << ": leaving shapes out of " << bands << " bands changed pixels";
  if (cut.px.size() != whole.px.size()) return {255, 255, "size"};
  return Compare(whole, cut);
}

std::string Svg(const std::string& body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"400\" viewBox=\"0 0 200 400\">" + body +
         "</svg>";
}

// Straight edges across and between band edges, a gradient, an opaque backdrop:
// bands put every row where the whole raster has it.
TEST(DesktopRasterBands, BandsJoinExactlyWhereEdgesAreStraight) {
  std::string body =
      "<defs><linearGradient id=\"a\" x1=\"0%\" y1=\"0%\" x2=\"0%\" y2=\"100%\"><stop offset=\"0%\" "
      "stop-color=\"#fff\"/><stop offset=\"100%\" stop-color=\"#f0a\"/></linearGradient></defs>"
      "<rect x=\"0\" y=\"0\" width=\"200\" height=\"400\" fill=\"url(#a)\"/>";
  for (int i = 0; i < 12; ++i) {
    float y = 7.37f + i * 32.9f;
    body += "<rect x=\"" + std::to_string(10 + i * 7) + ".3\" y=\"" + std::to_string(y) + "\" width=\"61.7\" height=\"" +
            std::to_string(3 + i * 2) + ".41\" fill=\"#" + (i % 2 ? "203080" : "c0ffee") + "\" opacity=\"0.8\"/>";
  }
  for (int bands : {2, 5, 11})
    for (int ph : {173, 400, 611}) {
      Difference d = Banded(Svg(body), ph, bands, "rectangles");
      EXPECT_LE(d.largest, 2) << bands << " bands at " << ph << " rows: " << d.where;
    }
}

// Shapes whose extent is easy to get wrong, each crossing band edges: arcs bulging
// past their end points, relative curves, implicit line-tos, strokes and miters
// reaching out of a shape, a transformed group, gradients in definitions.
TEST(DesktopRasterBands, ShapesLeftOutOfABandAreOnlyThoseOutsideIt) {
  const char* bodies[] = {
      "<path d=\"M20 100 A80 80 0 0 1 180 100\" fill=\"#c03\"/>",
      "<path d=\"m20 150 c0 -120 160 -120 160 0 z\" fill=\"#0a6\"/>",
      "<path d=\"M10 40 30 60 50 45 70 90 h100 v30 H10 Z\" fill=\"#36c\"/>",
      "<polyline points=\"10,200 100,120 190,200\" fill=\"none\" stroke=\"#000\" stroke-width=\"18\" "
      "stroke-linejoin=\"miter\"/>",
      "<rect x=\"20\" y=\"248\" width=\"160\" height=\"3\" fill=\"none\" stroke=\"#f80\" stroke-width=\"12\"/>",
      "<path d=\"M10 244 H190\" stroke=\"#a00\" stroke-width=\"14\" fill=\"none\"/>",  // reaches 251
      "<g transform=\"translate(0 300)\"><circle cx=\"100\" cy=\"-10\" r=\"30\" fill=\"#808\"/></g>",
      "<defs><linearGradient id=\"a\" x1=\"0%\" y1=\"0%\" x2=\"0%\" y2=\"100%\"><stop offset=\"0%\" stop-color=\"#fff\"/>"
      "<stop offset=\"100%\" stop-color=\"#f0a\"/></linearGradient></defs>"
      "<ellipse cx=\"100\" cy=\"330\" rx=\"90\" ry=\"60\" fill=\"url(#a)\" opacity=\"0.7\"/>",
      "<line x1=\"0\" y1=\"399\" x2=\"200\" y2=\"1\" stroke=\"#222\" stroke-width=\"5\"/>",
  };
  std::string all;
  for (const char* b : bodies) all += b;
  for (int bands : {3, 8, 16}) {
    Banded(Svg(all), 200, bands, "all shapes");
    for (const char* b : bodies) Banded(Svg(b), 346, bands, b);
  }
}

// Rows no shape can reach (through its group's transform, its stroke) are left
// clear without rasterising them; a picture with a shape that cannot be placed
// rasterises every band. Either way the pixels are those of every band rasterised.
TEST(DesktopRasterBands, RowsNoShapeReachesAreLeftClearWithoutRasterising) {
  struct Case {
    const char* body;
    bool someClear;
  } cases[] = {
      {"<circle cx=\"100\" cy=\"60\" r=\"20\" fill=\"#c03\"/>", true},
      // Rotated about the middle: the group's shapes land far from where they are written.
      {"<g transform=\"translate(100 200) rotate(90) scale(1.5) translate(-100 -200)\"><rect x=\"0\" y=\"195\" "
       "width=\"40\" height=\"10\" fill=\"#0a6\"/></g>",
       true},
      {"<g transform=\"matrix(1 0 0 1 0 300)\"><path d=\"M20 0 h60 v30 h-60 z\" fill=\"none\" stroke=\"#36c\" "
       "stroke-width=\"16\"/></g>",
       true},
      {"<g transform=\"skewY(30)\"><rect x=\"150\" y=\"10\" width=\"40\" height=\"10\" fill=\"#808\"/></g>", false},
      {"<text x=\"10\" y=\"30\" font-size=\"20\">a</text>", false},
      {"<rect x=\"0\" y=\"0\" width=\"200\" height=\"400\" fill=\"#fff\"/>", false},
  };
  for (const Case& c : cases) {
    const std::string svg = Svg(c.body);
    RasterJob job(svg, 200, 400, 1);
    job.Plan(8, 1, true);
    size_t clear = std::count_if(job.bands.begin(), job.bands.end(), [](const Band& b) { return b.empty; });
    EXPECT_EQ(clear > 0, c.someClear) << c.body << ": " << clear << " of " << job.bands.size() << " bands left clear";
    EXPECT_LT(clear, job.bands.size()) << c.body;
    Raster culled = Make(svg, 400, 8, true), cut = Make(svg, 400, 8, false);
    EXPECT_TRUE(culled.px == cut.px) << c.body;
  }
}

// Every picture of the game, at about a third of its design size.
TEST(DesktopRasterBands, EveryPictureOfTheGameBandedAsInOnePiece) {
  int checked = 0;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(VELMIRA_CONTENT_DIR) / "art")) {
    if (e.path().extension() != ".svg") continue;
    std::ifstream in(e.path());
    std::stringstream text;
    text << in.rdbuf();
    std::string svg = text.str();
    size_t at = svg.find("height=\"");
    ASSERT_NE(at, std::string::npos) << e.path();
    int ph = std::max(96, static_cast<int>(std::strtof(svg.c_str() + at + 8, nullptr) * 0.3f));
    Difference d = Banded(svg, ph, 6, e.path().string());
    EXPECT_LE(d.mean, 0.5) << e.path() << ": largest " << d.largest << " at " << d.where;
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace vel::desktop
#endif
