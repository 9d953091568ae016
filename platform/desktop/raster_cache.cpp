/*
 * Keeps rasterised SVGs as checksummed files, so a later start can read pixels instead of drawing
 * them. A file is a fixed header followed by the raw rows, named by a hash of the document, the
 * size and the format. Reading is split in two: Open checks the header and leaves the descriptor
 * at the first pixel, then Read takes the pixels and closes it. Writing goes through a queue,
 * guarded by one mutex, to a single thread that starts with the first Store, and trims the folder
 * after each batch. Small rest records, one for a document, hold its two scales.
 */
#include "platform/desktop/raster_cache.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace vel::desktop {

namespace {

namespace fs = std::filesystem;

// Bumped whenever what a raster holds for a given document and size changes
// (banding, pixel format, cropping).
constexpr uint32_t kRasterFormat = 1;
constexpr uint64_t kMagic = 0x3154534152564c45ull;  // "ELVRAST1"
constexpr const char* kSuffix = ".raster";
constexpr const char* kRestSuffix = ".rest";
constexpr uint64_t kRestMagic = 0x3154534552564c45ull;  // "ELVREST1"

struct RestRecord {
  uint64_t magic;
  uint64_t document;
  float scaleX, scaleY;
  uint64_t sum;  // of everything above
};
// Pins the layout, which goes to disk as raw bytes. With no padding between the fields, the sum
// covers only bytes that were set.
static_assert(sizeof(RestRecord) == 32);

// The sums are split so that Open can trust the sizes after reading 72 bytes, while the pixels are
// checked only when Read fetches them.
struct Header {
  uint64_t magic;
  uint64_t key;
  uint32_t format;
  int32_t fullW, fullH, x, y, w, h;
  uint32_t flags;  // 1: opaque, 2: opaque inside
  uint64_t payloadBytes;
  uint64_t payloadSum;
  uint64_t headerSum;  // of everything above
};
static_assert(sizeof(Header) == 72);

// A fast checksum (four independent multiply-xor lanes over 64-bit words): it
// must catch torn and flipped files, not attackers, and read megabytes in well
// under the time rasterising them takes.
uint64_t Sum(const void* data, size_t n, uint64_t seed = 0) {
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
  const auto* b = static_cast<const uint8_t*>(data);
  uint64_t h[4] = {seed ^ 0x243F6A8885A308D3ull, seed ^ 0x13198A2E03707344ull, seed ^ 0xA4093822299F31D0ull,
                   seed ^ 0x082EFA98EC4E6C89ull};
  size_t i = 0;
  for (; i + 32 <= n; i += 32)
    for (int k = 0; k < 4; ++k) {
      uint64_t w;
      std::memcpy(&w, b + i + 8 * k, 8);
      h[k] = (h[k] ^ w) * kMul;
      h[k] ^= h[k] >> 29;
    }
  // The tail starts from the length, so inputs that differ only in trailing zero bytes start it
  // differently. It also takes the bytes after the last full block of 32: a 72-byte input gives
  // two rounds of the lanes and 8 tail bytes.
  uint64_t tail = n;
  for (; i < n; ++i) tail = (tail ^ b[i]) * kMul;
  uint64_t r = tail;
  for (uint64_t x : h) r = (r ^ x) * kMul, r ^= r >> 31;
  return r;
}

// Shared by Open and Write, so what is written passes the same test when read. The crop must be
// non-empty and lie inside the full raster, and the payload must be 4 bytes a pixel: a 100 x 50
// crop needs exactly 20000.
bool Fits(const Header& h) {
  return h.w > 0 && h.h > 0 && h.x >= 0 && h.y >= 0 && h.fullW <= kMaxTextureSide && h.fullH <= kMaxTextureSide &&
         h.x + h.w <= h.fullW && h.y + h.h <= h.fullH &&
         h.payloadBytes == static_cast<uint64_t>(h.w) * static_cast<uint64_t>(h.h) * 4;
}

// Loops because read may return fewer bytes than asked. End of file before `n` bytes counts as
// failure; an interrupted call is repeated.
bool ReadAll(int fd, void* to, size_t n) {
  auto* p = static_cast<uint8_t*>(to);
  while (n > 0) {
    ssize_t got = read(fd, p, n);
    if (got <= 0) {
      if (got < 0 && errno == EINTR) continue;
      return false;
    }
    p += got, n -= static_cast<size_t>(got);
  }
  return true;
}

bool WriteAll(int fd, const void* from, size_t n) {
  const auto* p = static_cast<const uint8_t*>(from);
  while (n > 0) {
    ssize_t put = write(fd, p, n);
    if (put <= 0) {
      if (put < 0 && errno == EINTR) continue;
      return false;
    }
    p += put, n -= static_cast<size_t>(put);
  }
  return true;
}

}  // namespace

// Joins the pieces of a raster into one tightly packed crop. Each piece is clipped to the crop's
// rows: with r.y = 10, r.h = 20 and a piece of 16 rows from row 0, rows 10 to 15 land in output
// rows 0 to 5. Rows that no piece covers stay zero from the resize.
StoredRaster StoredRaster::Of(const RasterPart& r, bool opaque, bool inside) {
  StoredRaster out;
  out.fullW = r.fullW, out.fullH = r.fullH, out.x = r.x, out.y = r.y, out.w = r.w, out.h = r.h;
  out.opaque = opaque, out.inside = inside;
  out.pixels.resize(static_cast<size_t>(std::max(r.w, 0)) * static_cast<size_t>(std::max(r.h, 0)));
  for (const RasterPart::Piece& piece : r.pieces)
    for (int y = std::max(r.y, piece.row0); piece.surface && y < std::min(r.y + r.h, piece.row0 + piece.rows); ++y)
      std::memcpy(&out.pixels[static_cast<size_t>(y - r.y) * r.w], piece.Row(y - piece.row0) + r.x * 4,
                  static_cast<size_t>(r.w) * 4);
  return out;
}

RasterDiskCache::RasterDiskCache(std::string folder, uint64_t maxBytes)
    : folder_(std::move(folder)), maxBytes_(maxBytes) {}

// The flag is set under the lock so the writer cannot miss it between testing its condition and
// going to sleep. The join then waits until everything still queued has been written.
RasterDiskCache::~RasterDiskCache() {
  {
    std::lock_guard<std::mutex> lock(m_);
    stop_ = true;
  }
  wake_.notify_all();
  if (writer_.joinable()) writer_.join();
}

uint64_t RasterDiskCache::Key(std::string_view svg, int pw, int ph) {
  // The SDL_image the game was built with: asking the loaded one would load it at
  // every start, though a start from the cache rasterises nothing.
  uint64_t salt = (static_cast<uint64_t>(kRasterFormat) << 32) ^ (static_cast<uint64_t>(SDL_IMAGE_MAJOR_VERSION) << 16) ^
                  (static_cast<uint64_t>(SDL_IMAGE_MINOR_VERSION) << 8) ^ SDL_IMAGE_PATCHLEVEL;
  // Width in the upper half and height in the lower, so 200 x 100 and 100 x 200 get different
  // keys.
  uint64_t size = static_cast<uint64_t>(static_cast<uint32_t>(pw)) << 32 | static_cast<uint32_t>(ph);
  uint64_t parts[3] = {Sum(svg.data(), svg.size()), size, salt};
  return Sum(parts, sizeof parts, 0x5eed);
}

// Size 0 x 0 stands for the document as a whole; Fits accepts no raster that small. The salt is in
// this key too, so a new raster format also leaves the old rest records behind.
uint64_t RasterDiskCache::DocumentKey(std::string_view svg) { return Key(svg, 0, 0); }

std::string RasterDiskCache::RestPathOf(uint64_t document) const {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(document));
  return folder_ + "/" + name + kRestSuffix;
}

std::string RasterDiskCache::PathOf(uint64_t key) const {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(key));
  return folder_ + "/" + name + kSuffix;
}

RasterFile::~RasterFile() {
  if (fd >= 0) close(fd);
}

// A missing file counts as a miss and a damaged or foreign one as rejected; a hit is counted only
// once Read has verified the pixels. The exact file size is compared as well, so a truncated
// payload is refused here without reading it.
bool RasterDiskCache::Open(uint64_t key, RasterFile& file) {
  int fd = open(PathOf(key).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    ++counts_.misses;
    return false;
  }
  Header h{};
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && st.st_size >= static_cast<off_t>(sizeof h) && ReadAll(fd, &h, sizeof h) &&
            h.magic == kMagic && h.format == kRasterFormat && h.key == key &&
            h.headerSum == Sum(&h, offsetof(Header, headerSum)) && Fits(h) &&
            static_cast<uint64_t>(st.st_size) == sizeof h + h.payloadBytes;
  if (!ok) {
    close(fd);
    ++counts_.rejected;
    return false;
  }
  // `file` may be reused: it owns its descriptor, so the earlier one is closed before being
  // replaced.
  if (file.fd >= 0) close(file.fd);
  file.fd = fd;
  file.sum = h.payloadSum;
  StoredRaster& out = file.info;
  out.fullW = h.fullW, out.fullH = h.fullH, out.x = h.x, out.y = h.y, out.w = h.w, out.h = h.h;
  out.opaque = h.flags & 1;
  out.inside = h.flags & 2;
  return true;
}

// Works once for each Open, since the descriptor is closed and reset whatever the result. `pitch`
// is the distance in bytes between rows of `to`.
bool RasterDiskCache::Read(RasterFile& file, uint32_t* to, int pitch) {
  const StoredRaster& r = file.info;
  const size_t row = static_cast<size_t>(r.w) * 4, bytes = row * static_cast<size_t>(r.h);
  bool ok = file.fd >= 0;
  // Packed rows are read straight into the target, which may hold bad pixels when the sum fails,
  // so the caller must heed the result. With any other pitch, such as 512 for a row of 400 bytes,
  // the pixels are verified in a buffer first and `to` is written only if they are good.
  if (ok && static_cast<size_t>(pitch) == row) {
    ok = ReadAll(file.fd, to, bytes) && Sum(to, bytes) == file.sum;
  } else if (ok) {
    std::vector<uint32_t> pixels(bytes / 4);
    ok = ReadAll(file.fd, pixels.data(), bytes) && Sum(pixels.data(), bytes) == file.sum;
    for (int y = 0; ok && y < r.h; ++y)
      std::memcpy(reinterpret_cast<uint8_t*>(to) + static_cast<size_t>(y) * pitch, &pixels[y * static_cast<size_t>(r.w)], row);
  }
  if (ok) futimens(file.fd, nullptr);  // used now: the trimming keeps it longer
  if (file.fd >= 0) close(file.fd);
  file.fd = -1;
  ++(ok ? counts_.hits : counts_.rejected);
  return ok;
}

bool RasterDiskCache::Load(uint64_t key, StoredRaster& out) {
  RasterFile file;
  if (!Open(key, file)) return false;
  out = file.info;
  out.pixels.resize(static_cast<size_t>(out.w) * static_cast<size_t>(out.h));
  if (Read(file, out.pixels.data(), out.w * 4)) return true;
  out.pixels.clear();
  return false;
}

bool RasterDiskCache::RestOf(uint64_t document, RasterRest& out) const {
  int fd = open(RestPathOf(document).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  RestRecord r{};
  char extra;
  // The extra one-byte read must hit end of file, so a record with anything after it is refused.
  bool ok = ReadAll(fd, &r, sizeof r) && read(fd, &extra, 1) == 0;
  close(fd);
  // Planning caps a raster's size, but a scale no raster can have is refused here.
  auto sane = [](float s) { return std::isfinite(s) && s > 0 && s <= kMaxTextureSide; };
  if (!ok || r.magic != kRestMagic || r.document != document || r.sum != Sum(&r, offsetof(RestRecord, sum)) ||
      !sane(r.scaleX) || !sane(r.scaleY))
    return false;
  out = {document, r.scaleX, r.scaleY};
  return true;
}

void RasterDiskCache::WriteRest(const RasterRest& rest) {
  RestRecord r{kRestMagic, rest.document, rest.scaleX, rest.scaleY, 0};
  r.sum = Sum(&r, offsetof(RestRecord, sum));
  // Written beside the target and renamed over it, so a reader finds either the old record or the
  // whole new one. The process id keeps two running games from sharing a temporary file.
  const std::string path = RestPathOf(rest.document), temp = path + ".tmp" + std::to_string(getpid());
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  bool ok = WriteAll(fd, &r, sizeof r);
  ok = close(fd) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) unlink(temp.c_str());
}

// Key 0 marks an entry without a raster; Write then stores only the rest record.
void RasterDiskCache::Store(RasterRest rest) { Store(0, {}, rest); }

void RasterDiskCache::Store(uint64_t key, StoredRaster raster, RasterRest rest) {
  std::lock_guard<std::mutex> lock(m_);
  // Once the destructor has begun, new entries are dropped, as the writer may already have left
  // its loop.
  if (stop_) return;
  queue_.push_back({key, std::move(raster), rest});
  if (!writer_.joinable()) writer_ = std::thread([this] { Loop(); });
  wake_.notify_one();
}

// Returns when the queue is empty and the writer is idle, which includes the trim after the last
// batch. With nothing ever stored it returns at once.
void RasterDiskCache::Flush() {
  std::unique_lock<std::mutex> lock(m_);
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void RasterDiskCache::Loop() {
  std::unique_lock<std::mutex> lock(m_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and everything is written
    bool wrote = false;
    while (!queue_.empty()) {
      Pending p = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
      // The lock is released during disk work so Store never waits for a write. busy_ stays true
      // meanwhile, which keeps Flush from returning while an entry is off the queue but not yet on
      // disk.
      lock.unlock();
      Write(p);
      wrote = true;
      lock.lock();
    }
    if (wrote) {
      lock.unlock();
      Trim();
      lock.lock();
    }
    busy_ = false;
    idle_.notify_all();
  }
}

void RasterDiskCache::Write(Pending& p) {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (!p.key) {
    if (p.rest.document) WriteRest(p.rest);
    return;
  }
  const StoredRaster& r = p.raster;
  const std::vector<uint32_t>& pixels = r.pixels;
  Header h{kMagic, p.key, kRasterFormat, r.fullW, r.fullH, r.x, r.y, r.w, r.h,
           (r.opaque ? 1u : 0u) | (r.inside ? 2u : 0u), pixels.size() * 4, 0, 0};
  // Also refuses a raster whose pixel count does not match its w and h, before any file is
  // created.
  if (!Fits(h)) return;
  h.payloadSum = Sum(pixels.data(), h.payloadBytes);
  // Must follow the payload sum, which is among the bytes it covers.
  h.headerSum = Sum(&h, offsetof(Header, headerSum));
  const std::string path = PathOf(p.key), temp = path + ".tmp" + std::to_string(getpid());
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;  // a cache that cannot be written only costs the next start time
  // No fsync: a file torn by a crash fails its check and is made again.
  bool ok = WriteAll(fd, &h, sizeof h) && WriteAll(fd, pixels.data(), h.payloadBytes);
  ok = close(fd) == 0 && ok;
  if (ok && std::rename(temp.c_str(), path.c_str()) == 0) {
    ++counts_.written;
    // The rest record follows only after the raster is in place, so a failed raster write does not
    // leave a new record behind.
    if (p.rest.document) WriteRest(p.rest);
  } else {
    unlink(temp.c_str());
  }
}

void RasterDiskCache::Trim() {
  struct File {
    fs::path path;
    fs::file_time_type used;
    uint64_t bytes;
  };
  std::vector<File> files;
  uint64_t total = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code e;
    if (!it->is_regular_file(e)) continue;
    // The write time serves as the time of last use, because Read renews it on every hit.
    File f{it->path(), it->last_write_time(e), it->file_size(e)};
    if (e) continue;
    total += f.bytes;
    files.push_back(std::move(f));
  }
  if (total <= maxBytes_) return;
  // Down to three quarters, so a full cache is not trimmed after every write.
  std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.used < b.used; });
  // Oldest first. With a limit of 400 MB, a folder of 410 MB is cut until at most 300 MB remain.
  for (const File& f : files) {
    if (total <= maxBytes_ / 4 * 3) break;
    if (fs::remove(f.path, ec)) {
      total -= f.bytes;
      ++counts_.evicted;
    }
  }
}

}  // namespace vel::desktop
