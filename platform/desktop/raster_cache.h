// Rasters of SVG art kept on disk between runs, so a start draws its first frame
// without rasterising what an earlier run already made. One file per raster,
// named by a key over the document's bytes, the raster's pixel size and the
// rasteriser's version: changed art (or a build against another SDL_image) gets
// new files and the old ones age out. Files are written on a thread of their own, to a temporary
// name and renamed over, and the folder is held under a size by removing the
// files used longest ago. A file is trusted only when its header, length and
// checksum agree; anything else is ignored and made again.
//
// The folder is <data-dir>/cache/rasters: the data folder is where the game keeps
// everything it writes (tests and benchmarks run against folders of their own),
// and its cache/ subfolder holds what can be made again (the remote settings'
// last document lives there too).
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/desktop/svg_bands.h"

namespace vel::desktop {

// A raster as the sprite cache installs it: the kept part (x, y, w, h) of a
// fullW x fullH raster, ARGB8888 rows, and its two opacity facts.
struct StoredRaster {
  int fullW = 0, fullH = 0;
  int x = 0, y = 0, w = 0, h = 0;
  bool opaque = false, inside = false;
  std::vector<uint32_t> pixels;  // w * h

  // The kept rows of a finished raster, copied out of its bands' surfaces.
  static StoredRaster Of(const RasterPart& raster, bool opaque, bool inside);
};

// The size a document's picture was last filed at, as the scales it was made
// for: where a pop-in comes to rest. Another run reads it back while the picture
// is still growing and draws it from that raster, rather than rasterising each
// size it grows through.
struct RasterRest {
  uint64_t document = 0;  // RasterDiskCache::DocumentKey; 0: none
  float scaleX = 0, scaleY = 0;
};

// Where a run on the data folder `dataDir` keeps its rasters.
inline std::string RasterCacheFolder(const std::string& dataDir) { return dataDir + "/cache/rasters"; }

// A file of the cache opened and its header checked, its pixels not read yet: the
// raster's size is known before they are (so they can go straight where they are
// wanted).
struct RasterFile {
  int fd = -1;
  uint64_t sum = 0;
  StoredRaster info;  // all but the pixels
  RasterFile() = default;
  RasterFile(RasterFile&& o) noexcept : fd(o.fd), sum(o.sum), info(std::move(o.info)) { o.fd = -1; }
  RasterFile& operator=(RasterFile&&) = delete;
  ~RasterFile();
};

class RasterDiskCache {
 public:
  static constexpr uint64_t kDefaultMaxBytes = 128ull << 20;

  explicit RasterDiskCache(std::string folder, uint64_t maxBytes = kDefaultMaxBytes);
  ~RasterDiskCache();  // writes what is queued, then stops
  RasterDiskCache(const RasterDiskCache&) = delete;

  // The key of `svg` rasterised to pw x ph pixels by this build's rasteriser.
  static uint64_t Key(std::string_view svg, int pw, int ph);

  // The raster stored under `key`; false when there is none or it does not check
  // out. Any thread.
  bool Load(uint64_t key, StoredRaster& out);
  // Load in two steps: the header (false when missing or refused), then the pixels
  // into `to`, rows `pitch` bytes apart (false when they do not check out; the
  // file is closed either way). Read may run on another thread than Open.
  bool Open(uint64_t key, RasterFile& file);
  bool Read(RasterFile& file, uint32_t* to, int pitch);
  // The key of the document `svg` itself, whatever size it is drawn at.
  static uint64_t DocumentKey(std::string_view svg);
  // Queues `raster` to be written under `key`, and `rest` after it.
  void Store(uint64_t key, StoredRaster raster, RasterRest rest = {});
  // Queues `rest` alone (its raster is already on disk).
  void Store(RasterRest rest);
  // The last rest filed for `document`; false when none is or it does not check out.
  bool RestOf(uint64_t document, RasterRest& out) const;
  // Waits until every queued raster is written and the folder is trimmed.
  void Flush();

  const std::string& folder() const { return folder_; }
  std::string PathOf(uint64_t key) const;
  std::string RestPathOf(uint64_t document) const;

  struct Counts {
    std::atomic<int> hits{0}, misses{0}, rejected{0}, written{0}, evicted{0};
  };
  const Counts& counts() const { return counts_; }

 private:
  struct Pending {
    uint64_t key;
    StoredRaster raster;
    RasterRest rest;
  };
  void Write(Pending& p);
  void WriteRest(const RasterRest& rest);
  void Trim();
  void Loop();

  std::string folder_;
  uint64_t maxBytes_;
  Counts counts_;
  std::mutex m_;
  std::condition_variable wake_, idle_;
  std::deque<Pending> queue_;
  bool busy_ = false, stop_ = false;
  std::thread writer_;  // started by the first Store
};

}  // namespace vel::desktop
