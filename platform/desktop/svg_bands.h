// SVG documents rasterised by SDL_image (nanosvg) into ARGB8888 surfaces. A big
// one is made in bands of rows, each band from the document with its viewBox moved
// to its rows and the shapes above and below them left out, so the bands of one
// picture can be made on several threads and join into the picture made whole
// (tests/desktop/raster_bands_test.cpp). Only documents where moving the viewBox
// changes nothing else are cut; the others are made in one piece.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

namespace vel::desktop {

// Big rasters are cut into bands of about this many pixels.
constexpr long kBandPixels = 100 * 1024;
constexpr int kMaxTextureSide = 4096;  // pixels, the longest side of a raster

// In the format SDL's blitters handle fastest (the software renderer blends
// ARGB8888 onto the XRGB window through its SIMD path; RGBA goes pixel by pixel).
// Any thread. Frees `s`; null when it cannot convert.
SDL_Surface* ToArgb(SDL_Surface* s);

// A finished raster before upload: the surfaces of its bands of rows (ARGB8888
// pixels), the whole raster's size and the rectangle of it the texture keeps.
struct RasterPart {
  struct Piece {
    SDL_Surface* surface;  // null: clear rows
    int row0;  // its first row in the whole raster
    int skip;  // rows of the surface before that one
    int rows;  // rows it gives
    const uint8_t* Row(int y) const;
  };
  std::vector<Piece> pieces;
  int fullW = 0, fullH = 0;
  int x = 0, y = 0, w = 0, h = 0;
};

// Rows of a raster made on their own: their pixels, whether all are opaque, and
// the box of the visible ones (x1 < 0: none).
struct Band {
  int row0 = 0, rows = 0;
  // Rows rasterised past each end and dropped: nanosvg gives a clear pixel the
  // colour of its visible neighbours, which must be there for the band's own rows.
  int above = 0, below = 0;
  std::string doc;  // the document cut to these rows; empty: the whole one
  // Nothing of the document reaches these rows: they are clear, made without
  // rasterising (no surface; its piece has none either).
  bool empty = false;
  SDL_Surface* surface = nullptr;
  std::string error;
  bool opaque = false;
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  bool inside = true;            // every pixel opaque but the last column (and last row, when allowed)
  bool lastRowMayBeClear = false;

  // Finds the visible box and whether the rows are opaque (the surface is made).
  void Scan();
};

// One raster to make, maybe in bands: Plan, then RunBand for every band (any
// thread: they touch nothing shared), then Finish.
struct RasterJob {
  // `svg` outlives the job; width x height is the picture's size in design units,
  // `sc` (and `scY`, when drawn stretched) the screen pixels per unit wanted.
  RasterJob(const std::string& svg, float width, float height, float sc, float scY = 0)
      : svg(&svg), width(width), height(height), scale(sc), scaleY(scY) {}
  const std::string* svg;
  float width, height;
  float scale;       // across, and down unless scaleY says otherwise
  float scaleY = 0;  // down, when the picture is drawn stretched
  std::vector<Band> bands;
  RasterPart raster;
  bool opaque = false, inside = true;
  std::string error;
  int pw = 0, ph = 0;
  int bandW = 0;  // width of each band's raster

  // Sizes the raster (at most kMaxTextureSide a side) and cuts it into at most
  // `maxBands` bands of about `pixelsPerBand` pixels, each leaving out the shapes
  // outside it when `leaveOut`; stretched pictures are made in one piece.
  void Plan(size_t maxBands, long pixelsPerBand = kBandPixels, bool leaveOut = true);
  // Only the sizing of Plan (scale, scaleY, pw, ph; cheap): true when drawn stretched.
  bool Size();
  void RunBand(size_t i);
  // Decides what the texture keeps of the bands: the visible pixels (plus a clear
  // pixel around them, so filtered scaling sees the same neighbours), or the whole
  // raster when cropping saves little. Nothing is copied here.
  void Finish();

 private:
  void SizeWhole();
};

// The ARGB pixels `svg` rasterises to (w x h, sized the way SDL_image fits it into
// pw x ph) made in up to `bands` bands of rows as the cache makes big rasters (1:
// in one piece), each band leaving out the shapes that lie above or below it when
// `leaveOut`; empty when it cannot be rasterised.
std::vector<uint32_t> RasterizeSvg(const std::string& svg, int pw, int ph, int bands, bool leaveOut, int& w, int& h);

}  // namespace vel::desktop
