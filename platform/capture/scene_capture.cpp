/*
 * Reads single pixels and makes small pictures by averaging blocks of source pixels. Thumbnail
 * gets the full picture from the subclass's Frame and hands it to Shrunk.
 */
#include "platform/capture/scene_capture.h"

#include <algorithm>

namespace vel::capture {

// The position is not checked, so x and y must lie inside the picture.
uint32_t Picture::At(int x, int y) const {
  const uint8_t* px = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
  return static_cast<uint32_t>(px[0]) << 16 | static_cast<uint32_t>(px[1]) << 8 | px[2];
}

Picture Shrunk(const Picture& p, int maxWidth, int maxHeight) {
  if (p.empty() || maxWidth <= 0 || maxHeight <= 0 || (p.width <= maxWidth && p.height <= maxHeight)) return p;
  // The tighter side decides: 540x960 into 270x270 gives 0.28125 and so 151x270.
  const double scale = std::min(static_cast<double>(maxWidth) / p.width, static_cast<double>(maxHeight) / p.height);
  Picture out;
  out.width = std::max(1, static_cast<int>(p.width * scale));
  out.height = std::max(1, static_cast<int>(p.height * scale));
  out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
  for (int y = 0; y < out.height; ++y) {
    // Each band ends where the next begins, so no row is skipped or counted twice: 5 rows into 2
    // gives rows 0-1 and 2-4.
    const int y0 = y * p.height / out.height, y1 = std::max(y0 + 1, (y + 1) * p.height / out.height);
    for (int x = 0; x < out.width; ++x) {
      const int x0 = x * p.width / out.width, x1 = std::max(x0 + 1, (x + 1) * p.width / out.width);
      uint32_t sum[3] = {0, 0, 0};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx)
          for (int c = 0; c < 3; ++c) sum[c] += p.rgb[(static_cast<size_t>(sy) * p.width + sx) * 3 + c];
      // Adding half of n rounds to the nearest value: a sum of 7 over 4 pixels gives 2, not 1.
      const uint32_t n = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
      for (int c = 0; c < 3; ++c)
        out.rgb[(static_cast<size_t>(y) * out.width + x) * 3 + c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
    }
  }
  return out;
}

bool SceneCapture::Thumbnail(Picture& out, int maxWidth, int maxHeight) {
  Picture full;
  if (!Frame(full)) return false;
  out = Shrunk(full, maxWidth, maxHeight);
  return true;
}

}  // namespace vel::capture
