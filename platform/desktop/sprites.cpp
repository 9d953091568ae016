// Sprite textures: SVG rasterised at drawn size (svg_bands.h, on the worker pool),
// PNG/JPEG decoded, placeholders.
#include "platform/desktop/sprites.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include <malloc.h>
#include <unistd.h>

#include "platform/desktop/content_files.h"
#include "platform/desktop/image_library.h"
#include "platform/desktop/worker_pool.h"

namespace vel::desktop {

namespace {

// A PNG or JPEG file decoded; null with why in `error` (empty: SDL_GetError's).
SDL_Surface* DecodeFile(const std::string& file, std::string& error) {
  const ImageLibrary* img = Images(error);
  return img ? img->Load(file.c_str()) : nullptr;
}

// Past this the raster is drawn upscaled rather than rebuilt: a scale tween on a
// star or a pop-in should not rasterise every frame.
constexpr float kGrowBeforeRebuild = 1.25f;
// Drawn this far off its raster's size (a fraction, on either axis) for this many
// frames at one size: rasterised again at that size.
constexpr float kSettleOff = 0.005f;
constexpr int kSettleFrames = 30;
constexpr size_t kMaxVariants = 4;  // rasters of other sizes kept for one picture
// A scene's first frame can need dozens of rasters (58 for the dress-up scene).
constexpr size_t kMaxWorkers = 16;
// A frame that made rasters of this many pixels gives the freed memory back.
constexpr long kTrimAfterPixels = 1 << 20;
// And, in a quiet frame, every so many seconds of the engine's real time (time, not
// frames: a play script draws only its pictures, seconds apart).
constexpr double kTrimEverySeconds = 5;
constexpr size_t kIdleBytes = 2u << 20;  // a category of thumbnails; not a full-window card
constexpr uint64_t kIdleAfterFrames = 3;  // not drawn for this long: idle
constexpr uint64_t kIdleCheckFrames = 15;

size_t BytesOf(const SpriteTexture& t) {
  size_t n = t.texture ? static_cast<size_t>(t.width) * t.height * 4 : 0;
  for (const auto& v : t.variants) n += BytesOf(*v);
  return n;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every pixel of an ARGB8888 surface fully opaque: it can be copied without blending.
bool IsOpaque(const SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] >> 24) != 0xff) return false;
  }
  return true;
}

SDL_Texture* Upload(SDL_Renderer* r, SDL_Surface* s) {
  if (!s) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  SDL_FreeSurface(s);
  if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

}  // namespace

std::string PlaceholderSvg(const std::string& path, float width, float height) {
  // FNV-1a of the path picks a hue; saturation and value stay mid so it reads on any background.
  uint32_t h = 2166136261u;
  for (unsigned char c : path) h = (h ^ c) * 16777619u;
  float hue = (h % 360) / 60.f, s = 0.55f, v = 0.85f;
  float c = v * s, x = c * (1 - std::abs(std::fmod(hue, 2.f) - 1)), m = v - c;
  float rgb[3] = {0, 0, 0};
  int sector = static_cast<int>(hue) % 6;
  const int order[6][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}, {1, 2, 0}, {0, 2, 1}};
  rgb[order[sector][0]] = c;
  rgb[order[sector][1]] = x;
  auto byte = [&](float f, float k) { return static_cast<int>(std::lround((f + m) * k * 255)); };
  float w = std::max(width, 1.f), hgt = std::max(height, 1.f);
  float line = std::max(2.f, std::min(w, hgt) * 0.04f), radius = std::min(w, hgt) * 0.18f;
  char buf[640];
  std::snprintf(buf, sizeof buf,
                "<svg xmlns='http://www.w3.org/2000/svg' width='%g' height='%g' viewBox='0 0 %g %g'>"
                "<rect x='%g' y='%g' width='%g' height='%g' rx='%g' fill='#%02x%02x%02x' fill-opacity='0.85' "
                "stroke='#%02x%02x%02x' stroke-width='%g'/></svg>",
                w, hgt, w, hgt, line / 2, line / 2, w - line, hgt - line, radius, byte(rgb[0], 1), byte(rgb[1], 1),
                byte(rgb[2], 1), byte(rgb[0], 0.6f), byte(rgb[1], 0.6f), byte(rgb[2], 0.6f), line);
  return buf;
}

SpriteCache::SpriteCache(Engine& engine, SDL_Renderer* renderer)
    : engine_(engine),
      renderer_(renderer),
      pool_(std::make_unique<WorkerPool>(std::min<size_t>(kMaxWorkers, std::max(1u, std::thread::hardware_concurrency())) - 1)) {}

SpriteCache::~SpriteCache() {
  trimmer_.reset();
  for (auto& [sprite, t] : entries_) {
    if (t->texture) SDL_DestroyTexture(t->texture);
    for (auto& v : t->variants) SDL_DestroyTexture(v->texture);
    const_cast<Sprite*>(sprite)->native = nullptr;
  }
  if (dot_) SDL_DestroyTexture(dot_);
}

void SpriteCache::Release(Sprite& s) {
  auto it = entries_.find(&s);
  if (it == entries_.end()) return;
  if (it->second->texture) SDL_DestroyTexture(it->second->texture);
  for (auto& v : it->second->variants) SDL_DestroyTexture(v->texture);
  entries_.erase(it);
  s.native = nullptr;
}

SpriteTexture* SpriteCache::Create(Sprite& s) {
  auto t = std::make_unique<SpriteTexture>();
  const std::vector<std::string>& roots = engine_.resources.roots;
  std::string file = FindContentFile(roots, "art", s.path, {".svg"});
  if (!file.empty()) {
    t->svg = ReadFile(file);
  } else {
    file = FindContentFile(roots, "art", s.path, {".png", ".jpg"});
    if (file.empty()) file = FindContentFile(roots, "", s.path, {".png", ".jpg"});
    if (!file.empty()) {
      t->kind = SpriteTexture::Kind::Raster;
      std::string error;
      SDL_Surface* surf = ToArgb(DecodeFile(file, error));
      t->opaque = surf && IsOpaque(surf);
      t->texture = Upload(renderer_, surf);
      if (t->texture) SDL_QueryTexture(t->texture, nullptr, nullptr, &t->width, &t->height);
      else engine_.log.Write("Desktop: cannot decode " + file + ": " + (error.empty() ? SDL_GetError() : error), LogLevel::Error);
      t->fullW = t->width;
      t->fullH = t->height;
    }
  }
  if (t->svg.empty() && !t->texture) {
    if (reported_.insert(s.path).second)
      engine_.log.Write("Desktop: no picture for sprite \"" + s.path + "\"; drawing a placeholder",
                        LogLevel::Warning);
    t->kind = SpriteTexture::Kind::Placeholder;
    t->svg = PlaceholderSvg(s.path, s.width, s.height);
  }
  SpriteTexture* raw = t.get();
  entries_[&s] = std::move(t);
  s.native = raw;
  return raw;
}

namespace {

// A raster the cache makes, and the texture it is for.
struct CacheJob : RasterJob {
  CacheJob(SpriteTexture* t, const Sprite* s, float sc, float scY = 0)
      : RasterJob(t->svg, s->width, s->height, sc, scY), texture(t), sprite(s) {}
  SpriteTexture* texture;
  const Sprite* sprite;
  // The disk cache's key for the size the job was sized to (0: no disk cache).
  uint64_t key = 0;
  int keyW = 0, keyH = 0;
  bool onDisk = false;  // a file is there to try
  bool loaded = false;  // and it was read
  RasterFile file;      // its header read (Prefetch)
  SDL_Texture* tex = nullptr;  // locked: the file's pixels are read straight into it
  void* pixels = nullptr;
  int pitch = 0;
  StoredRaster stored;  // or read here (Get); or, rasterised, its visible pixels
  std::shared_ptr<std::atomic<size_t>> bandsLeft;
  bool compacted = false;  // `stored` holds the finished raster
  bool passing = false;    // made for a size the sprite is tweening through
  // Made for the size the picture's own raster came to rest at (held for a
  // while): filed as its rest (RasterRest) too.
  bool rests = false;
  // The key to store the finished raster under: none when planning changed the
  // size, nor for a passing size.
  uint64_t Keep() const { return !passing && key && pw == keyW && ph == keyH ? key : 0; }
  // After its last band (on that band's thread): only the visible pixels are kept,
  // so a first frame's whole-size bands do not all live until the uploads.
  void Compact() {
    Finish();
    if (!error.empty()) return;
    stored = StoredRaster::Of(raster, opaque, inside);
    for (const RasterPart::Piece& p : raster.pieces) SDL_FreeSurface(p.surface);
    raster.pieces.clear();
    compacted = true;
  }
};

// Where a stored raster's pixels lie in the whole raster.
RasterPart PlaceOf(const StoredRaster& r) {
  RasterPart where;
  where.fullW = r.fullW, where.fullH = r.fullH, where.x = r.x, where.y = r.y, where.w = r.w, where.h = r.h;
  return where;
}

// A raster about to be replaced by one of another size goes first: a scene's
// first frame remakes dozens (the intro's sizes for the settled ones) and both
// sets alive at once were the window's peak of memory.
void DropTexture(SpriteTexture& t) {
  if (t.texture) SDL_DestroyTexture(t.texture);
  t.texture = nullptr;
}

constexpr size_t kLoadFromDisk = static_cast<size_t>(-1);  // a work item that reads the job's file

// Sizes `j` and looks for its raster in the disk cache (a file there, not yet read).
void KeyOnDisk(RasterDiskCache* disk, CacheJob& j) {
  if (!disk) return;
  j.Size();
  j.key = RasterDiskCache::Key(*j.svg, j.pw, j.ph);
  j.keyW = j.pw, j.keyH = j.ph;
  j.onDisk = access(disk->PathOf(j.key).c_str(), F_OK) == 0;
}

// The same, and when a file is there its header read and a texture of its size
// made and locked for a worker to read the pixels into: no copy of them is held
// beside the textures (a scene's first frame reads dozens).
void OpenOnDisk(RasterDiskCache* disk, SDL_Renderer* renderer, CacheJob& j) {
  KeyOnDisk(disk, j);
  if (!j.onDisk) return;
  j.onDisk = false;
  if (!disk->Open(j.key, j.file)) return;
  DropTexture(*j.texture);
  j.tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, j.file.info.w,
                            j.file.info.h);
  if (j.tex && SDL_LockTexture(j.tex, nullptr, &j.pixels, &j.pitch) == 0) {
    j.onDisk = true;
    return;
  }
  if (j.tex) SDL_DestroyTexture(j.tex);
  j.tex = nullptr;
}

// For a picture growing past its raster: a job that reads the raster of the size
// it came to rest at in an earlier run, when that is at least as large as drawn
// now and still on disk; false (nothing added) otherwise.
bool FromRest(RasterDiskCache* disk, SpriteTexture& t, const Sprite& s, std::vector<CacheJob>& jobs) {
  RasterRest rest;
  if (!disk || !disk->RestOf(RasterDiskCache::DocumentKey(t.svg), rest)) return false;
  // Only a rest at least as large on both axes, of the same shape: drawn smaller
  // from it, never scaled up or distorted.
  const float sx = t.seenX, sy = t.seenY;
  if (rest.scaleX < sx || rest.scaleY < sy || std::abs(rest.scaleX * sy - rest.scaleY * sx) > 0.01f * rest.scaleX * sy)
    return false;
  jobs.emplace_back(&t, &s, rest.scaleX, rest.scaleY);
  KeyOnDisk(disk, jobs.back());
  if (jobs.back().onDisk) return true;
  jobs.pop_back();  // its raster is no longer there: made at the drawn size as before
  return false;
}

// Drawn at a size off `b` by more than the size may wander while it holds.
bool Off(float a, float b) { return std::abs(a - b) > b * kSettleOff; }

float NeededScale(const Sprite& s, float pxW, float pxH) {
  return std::max(pxW / std::max(s.width, 1.f), pxH / std::max(s.height, 1.f));
}

bool NeedsRaster(const SpriteTexture& t, float need) {
  return t.kind != SpriteTexture::Kind::Raster && !t.svg.empty() && need > 0 &&
         (!t.texture || need > t.scale * kGrowBeforeRebuild);
}

}  // namespace

void SpriteCache::UseDiskCache(const std::string& folder, uint64_t maxBytes) {
  disk_ = std::make_unique<RasterDiskCache>(folder, maxBytes);
}

void SpriteCache::Install(SpriteTexture& t, const Sprite& s, float scale, float scaleY, RasterPart& raster,
                          bool opaque, bool inside, const std::string& error, uint64_t keep) {
  SDL_Texture* tex = raster.pieces.empty() ? nullptr
                                           // Streaming: the software renderer reads its pixels in place.
                                           : SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                                               SDL_TEXTUREACCESS_STREAMING, raster.w, raster.h);
  for (const RasterPart::Piece& p : raster.pieces) {
    int from = std::max(raster.y, p.row0), to = std::min(raster.y + raster.h, p.row0 + p.rows);
    if (tex && from < to) {
      SDL_Rect rows{0, from - raster.y, raster.w, to - from};
      if (p.surface) {
        SDL_UpdateTexture(tex, &rows, p.Row(from - p.row0) + raster.x * 4, p.surface->pitch);
      } else {
        std::vector<uint32_t> clear(static_cast<size_t>(rows.w) * rows.h, 0);
        SDL_UpdateTexture(tex, &rows, clear.data(), rows.w * 4);
      }
    }
  }
  // Copied out now, so the bands' surfaces go at once (a first frame makes dozens).
  if (tex && keep && disk_) disk_->Store(keep, StoredRaster::Of(raster, opaque, inside));
  for (const RasterPart::Piece& p : raster.pieces) SDL_FreeSurface(p.surface);
  raster.pieces.clear();
  if (!tex) {
    if (reported_.insert("raster:" + s.path).second)
      engine_.log.Write("Desktop: cannot rasterise sprite \"" + s.path + "\": " +
                            (error.empty() ? std::string(SDL_GetError()) : error),
                        LogLevel::Error);
    t.scale = std::max(t.scale, scale);  // do not retry every frame
    return;
  }
  Adopt(t, tex, scale, scaleY, raster, opaque, inside);
}

bool SpriteCache::Install(SpriteTexture& t, float scale, float scaleY, const StoredRaster& stored) {
  DropTexture(t);
  SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, stored.w,
                                       stored.h);
  if (!tex) return false;
  SDL_UpdateTexture(tex, nullptr, stored.pixels.data(), stored.w * 4);
  Adopt(t, tex, scale, scaleY, PlaceOf(stored), stored.opaque, stored.inside);
  return true;
}

void SpriteCache::Adopt(SpriteTexture& t, SDL_Texture* tex, float scale, float scaleY, const RasterPart& where,
                        bool opaque, bool inside) {
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  if (t.texture) SDL_DestroyTexture(t.texture);
  t.texture = tex;
  t.serial = NewTextureSerial();
  t.opaque = opaque;
  t.opaqueInside = inside && where.w == where.fullW && where.h == where.fullH;
  SDL_QueryTexture(tex, nullptr, nullptr, &t.width, &t.height);
  t.fullW = where.fullW;
  t.fullH = where.fullH;
  t.cropX = where.x;
  t.cropY = where.y;
  t.scale = std::max(scale, scaleY);
  t.scaleX = scale;
  t.scaleY = scaleY;
}

SpriteTexture* SpriteCache::Get(Sprite& s, float pxW, float pxH) {
  auto* t = static_cast<SpriteTexture*>(s.native);
  if (!t) t = Create(s);
  t->lastUsed = frame_;
  float need = NeededScale(s, pxW, pxH);
  if (NeedsRaster(*t, need)) {
    CacheJob job(t, &s, pxW / std::max(s.width, 1.f), pxH / std::max(s.height, 1.f));
    KeyOnDisk(disk_.get(), job);
    if (job.onDisk && disk_->Load(job.key, job.stored)) {
      Install(*t, job.scale, job.scaleY, job.stored);
    } else {
      job.Plan(1);
      job.RunBand(0);
      job.Finish();
      Install(*t, s, job.scale, job.scaleY, job.raster, job.opaque, job.inside, job.error, job.Keep());
    }
  }
  if (!t->Fits(pxW, pxH))
    for (auto& v : t->variants)
      if (v->Fits(pxW, pxH)) {
        v->lastUsed = frame_;
        return v.get();
      }
  return t->texture ? t : nullptr;
}

void SpriteCache::Prefetch(const std::vector<Want>& wants, const std::function<void()>& meanwhile, bool resized) {
  ++frame_;
  seen_.clear();
  std::vector<const Sprite*> sprites;
  for (const Want& w : wants) {
    auto* t = static_cast<SpriteTexture*>(w.sprite->native);
    if (!t) t = Create(*w.sprite);
    float nx = w.pxW / std::max(w.sprite->width, 1.f), ny = w.pxH / std::max(w.sprite->height, 1.f);
    t->lastUsed = frame_;
    if (t->seenFrame != frame_) {
      t->moving = t->prevSeenFrame + 1 == t->seenFrame && t->seenFrame + 1 == frame_ &&
                  (Off(t->seenX, t->prevSeenX) || Off(t->seenY, t->prevSeenY));
      t->prevSeenFrame = t->seenFrame;
      t->prevSeenX = t->seenX, t->prevSeenY = t->seenY;
      t->seenFrame = frame_;
      t->seenX = nx, t->seenY = ny;
      seen_.push_back(t);
      sprites.push_back(w.sprite);
    } else {
      t->seenX = std::max(t->seenX, nx), t->seenY = std::max(t->seenY, ny);
    }
  }
  std::vector<CacheJob> jobs;
  // Sizes drawn that no raster fits: one that lasts gets a raster of its own.
  for (const Want& w : wants) {
    auto* t = static_cast<SpriteTexture*>(w.sprite->native);
    if (!t->texture || t->svg.empty() || t->kind == SpriteTexture::Kind::Raster || t->Fits(w.pxW, w.pxH)) continue;
    if (std::any_of(t->variants.begin(), t->variants.end(), [&](auto& v) { return v->Fits(w.pxW, w.pxH); })) continue;
    int pw = static_cast<int>(std::lround(w.pxW)), ph = static_cast<int>(std::lround(w.pxH));
    auto size = std::find_if(t->sizes.begin(), t->sizes.end(),
                             [&](const SpriteTexture::Size& z) { return std::abs(z.w - pw) <= 1 && std::abs(z.h - ph) <= 1; });
    if (size == t->sizes.end()) {
      if (t->sizes.size() >= kMaxVariants * 2) t->sizes.erase(t->sizes.begin());
      t->sizes.push_back({pw, ph, 0, 0});
      size = t->sizes.end() - 1;
    }
    if (size->lastFrame == frame_) continue;  // drawn twice this frame at this size
    size->frames = size->lastFrame + 1 == frame_ ? size->frames + 1 : 1;
    size->lastFrame = frame_;
    // The primary raster settles on one size (below); the others get variants.
    if (size->frames == kSettleFrames && t->seenFrame == frame_ &&
        (std::abs(w.pxW / std::max(w.sprite->width, 1.f) - t->seenX) > t->seenX * kSettleOff ||
         std::abs(w.pxH / std::max(w.sprite->height, 1.f) - t->seenY) > t->seenY * kSettleOff)) {
      if (t->variants.size() >= kMaxVariants) {
        auto oldest = std::min_element(t->variants.begin(), t->variants.end(),
                                       [](auto& a, auto& b) { return a->lastUsed < b->lastUsed; });
        SDL_DestroyTexture((*oldest)->texture);
        t->variants.erase(oldest);
      }
      auto v = std::make_unique<SpriteTexture>();
      v->kind = t->kind;
      v->svg = t->svg;
      v->lastUsed = frame_;
      jobs.emplace_back(v.get(), w.sprite, w.pxW / std::max(w.sprite->width, 1.f),
                        w.pxH / std::max(w.sprite->height, 1.f));
      t->variants.push_back(std::move(v));
    }
  }
  // The drawn size held since the last time `t` was checked, counted in settledFrames:
  // true in the frame it has held for kSettleFrames.
  auto held = [&](SpriteTexture* t) {
    if (Off(t->seenX, t->settledX) || Off(t->seenY, t->settledY)) {
      t->settledX = t->seenX, t->settledY = t->seenY;
      t->settledFrames = 0;
      return false;
    }
    return ++t->settledFrames == kSettleFrames;
  };
  // Its size moved from the frame before to this one: a tween passing through.
  auto movesNow = [&](const SpriteTexture* t) {
    return t->prevSeenFrame + 1 == frame_ && (Off(t->seenX, t->prevSeenX) || Off(t->seenY, t->prevSeenY));
  };
  for (size_t i = 0; i < seen_.size(); ++i) {
    SpriteTexture* t = seen_[i];
    float need = std::max(t->seenX, t->seenY);
    if (NeedsRaster(*t, need)) {
      const bool passing = !resized && t->texture && movesNow(t);
      if (passing && FromRest(disk_.get(), *t, *sprites[i], jobs)) continue;
      jobs.emplace_back(t, sprites[i], t->seenX, t->seenY);  // stretched as drawn
      jobs.back().passing = passing;
      continue;
    }
    // Drawn at another size than its raster's (or stretched), at the same size for a while.
    if (t->texture && t->kind != SpriteTexture::Kind::Raster && !t->svg.empty() && need > 0 &&
        (Off(t->seenX, t->scaleX) || Off(t->seenY, t->scaleY))) {
      // A tween the new size caught (a card popping out as a banner takes its
      // strip: its size moves in this frame and moved in the one before) passes
      // sizes that follow the frame times: left to settle as tweens do.
      const bool tweening = t->moving && movesNow(t);
      if (resized && !tweening) {
        // Drawn scaled until it settled, a whole game area would be redrawn scaled
        // (slow) every frame something moved over it.
        t->settledX = t->seenX, t->settledY = t->seenY;
        t->settledFrames = kSettleFrames;
        jobs.emplace_back(t, sprites[i], t->seenX, t->seenY);
      } else if (held(t)) {
        jobs.emplace_back(t, sprites[i], t->seenX, t->seenY);
        // A rest a pop-in grows to; not where a pop-out leaves it (the same star
        // shrinks into a corner): the next pop-in could not be drawn down from that.
        jobs.back().rests = t->seenX > t->scaleX || t->seenY > t->scaleY;
      }
    } else if (t->unfiled && t->texture && held(t)) {
      // The tween ended on (about) a size it had passed through: made again at
      // the size it rests at, which every run shares, and filed. (The size it
      // passed through follows the frame times: filed, no later run would ask.)
      jobs.emplace_back(t, sprites[i], t->seenX, t->seenY);
      jobs.back().rests = true;
    }
  }
  if (frame_ % kIdleCheckFrames == 0) DropIdle();
  if (jobs.empty()) {
    if (meanwhile) meanwhile();
    // What a scene frees as it goes (an intro's pictures and texts, rasters of
    // other sizes) goes back too, now and then.
    if (engine_.time.unscaledTime() - lastTrimAt_ >= kTrimEverySeconds) Trim();
    return;
  }
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  // Files of the disk cache read, bands of the big rasters and the small ones
  // whole, largest first, on one queue.
  std::vector<std::pair<CacheJob*, size_t>> work;
  auto plan = [&](CacheJob& j) {
    // Only texts are drawn while the workers run: the raster being replaced goes
    // now rather than live beside the bands and the copy of its successor.
    DropTexture(*j.texture);
    j.Plan(std::min(cores, kMaxWorkers));
    j.bandsLeft = std::make_shared<std::atomic<size_t>>(j.bands.size());
    for (size_t b = 0; b < j.bands.size(); ++b) work.emplace_back(&j, b);
  };
  for (CacheJob& j : jobs) {
    OpenOnDisk(disk_.get(), renderer_, j);
    if (j.onDisk) work.emplace_back(&j, kLoadFromDisk);
    else plan(j);
  }
  auto pixels = [](const std::pair<CacheJob*, size_t>& w) {
    if (w.second == kLoadFromDisk) return static_cast<long>(w.first->pw) * w.first->ph;
    const Band& b = w.first->bands[w.second];
    return static_cast<long>(w.first->pw) * (b.doc.empty() ? w.first->ph : b.rows);
  };
  auto run = [&](const std::function<void()>& alongside) {
    std::stable_sort(work.begin(), work.end(), [&](const auto& a, const auto& b) { return pixels(a) > pixels(b); });
    pool_->Run(work.size(), [&](size_t i) {
      CacheJob& j = *work[i].first;
      if (work[i].second == kLoadFromDisk) {
        j.loaded = disk_->Read(j.file, static_cast<uint32_t*>(j.pixels), j.pitch);
        return;
      }
      j.RunBand(work[i].second);
      if (j.bandsLeft->fetch_sub(1) == 1) j.Compact();
    }, alongside);
  };
  run(meanwhile);
  // A file that did not check out: made from the document after all.
  work.clear();
  for (CacheJob& j : jobs) {
    if (j.tex) SDL_UnlockTexture(j.tex);
    if (j.onDisk && !j.loaded) {
      SDL_DestroyTexture(j.tex);
      j.tex = nullptr;
      plan(j);
    }
  }
  if (!work.empty()) run({});
  // Textures belong to the renderer's thread.
  long made = 0;
  for (CacheJob& j : jobs) {
    made += static_cast<long>(j.pw) * j.ph;
    j.texture->unfiled = j.passing && !j.loaded;
    if (j.loaded) {
      const StoredRaster& r = j.file.info;
      Adopt(*j.texture, j.tex, j.scale, j.scaleY, PlaceOf(r), r.opaque, r.inside);
      RasterRest filed;
      const uint64_t document = j.rests ? RasterDiskCache::DocumentKey(*j.svg) : 0;
      if (document && (!disk_->RestOf(document, filed) || filed.scaleX != j.scale || filed.scaleY != j.scaleY))
        disk_->Store(RasterRest{document, j.scale, j.scaleY});
      continue;
    }
    if (j.compacted && Install(*j.texture, j.scale, j.scaleY, j.stored)) {
      if (disk_ && j.Keep()) {
        RasterRest rest;
        if (j.rests) rest = {RasterDiskCache::DocumentKey(*j.svg), j.scale, j.scaleY};
        disk_->Store(j.Keep(), std::move(j.stored), rest);
      }
      std::vector<uint32_t>().swap(j.stored.pixels);
      continue;
    }
    if (j.error.empty() && j.compacted) j.error = SDL_GetError();
    Install(*j.texture, *j.sprite, j.scale, j.scaleY, j.raster, j.opaque, j.inside, j.error);  // says why
  }
  // The bands, the rasteriser's working memory and the files read were freed on
  // many threads' heaps, which keep what they are given back: after a burst (a
  // scene's first frame) hand it to the system, or the process stays at the
  // burst's peak for the rest of the scene.
  if (made >= kTrimAfterPixels) Trim();
}

size_t SpriteCache::bytes() const {
  size_t n = 0;
  for (const auto& [sprite, t] : entries_) n += BytesOf(*t);
  return n;
}

size_t SpriteCache::idleBytes() { return kIdleBytes; }

void SpriteCache::DropIdle() {
  // Only what can be made again from its document: decoded files and pixels
  // handed in have nothing to be made from.
  std::vector<SpriteTexture*> idle;
  size_t idleSum = 0;
  for (auto& [sprite, t] : entries_)
    if (t->kind != SpriteTexture::Kind::Raster && !t->svg.empty() && t->lastUsed + kIdleAfterFrames <= frame_ &&
        (t->texture || !t->variants.empty())) {
      idle.push_back(t.get());
      idleSum += BytesOf(*t);
    }
  if (idleSum <= kIdleBytes) return;
  std::sort(idle.begin(), idle.end(), [](const SpriteTexture* a, const SpriteTexture* b) { return a->lastUsed < b->lastUsed; });
  for (SpriteTexture* t : idle) {
    if (idleSum <= kIdleBytes) break;
    idleSum -= BytesOf(*t);
    for (auto& v : t->variants) SDL_DestroyTexture(v->texture);
    t->variants.clear();
    t->sizes.clear();
    if (t->texture) SDL_DestroyTexture(t->texture);
    t->texture = nullptr;
    t->scale = t->scaleX = t->scaleY = 0;  // made again at the size it is next drawn
    t->settledFrames = 0;
    t->serial = NewTextureSerial();
  }
}

// malloc_trim can take milliseconds (it returns pages one range at a time): on a
// thread of its own, so no frame waits for it.
class SpriteCache::Trimmer {
 public:
  Trimmer() : thread_([this] { Loop(); }) {}
  ~Trimmer() {
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  void Ask() {
    {
      std::lock_guard<std::mutex> lock(m_);
      asked_ = true;
    }
    wake_.notify_one();
  }

 private:
  void Loop() {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || asked_; });
      if (stop_) return;
      asked_ = false;
      lock.unlock();
      malloc_trim(0);
      lock.lock();
    }
  }
  std::mutex m_;
  std::condition_variable wake_;
  bool asked_ = false, stop_ = false;
  std::thread thread_;
};

void SpriteCache::Trim() {
  lastTrimAt_ = engine_.time.unscaledTime();
  if (!trimmer_) trimmer_ = std::make_unique<Trimmer>();
  trimmer_->Ask();
}

Sprite* SpriteCache::AddFromFile(const std::string& path) {
  std::string error;
  SDL_Surface* surf = ToArgb(DecodeFile(path, error));
  if (!surf) {
    engine_.log.Write("Desktop: cannot read picture " + path + ": " + (error.empty() ? SDL_GetError() : error), LogLevel::Error);
    return nullptr;
  }
  return AddSurface(path, surf);
}

Sprite* SpriteCache::AddFromPixels(const std::string& name, int w, int h, const std::vector<uint8_t>& rgba) {
  SDL_Surface* surf = nullptr;
  if (w > 0 && h > 0 && rgba.size() >= static_cast<size_t>(w) * h * 4) {
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), w, h, 32, w * 4,
                                                           SDL_PIXELFORMAT_RGBA32);
    surf = ToArgb(view);  // a converted copy: the pixels stay the caller's
  }
  if (!surf) {
    engine_.log.Write("Desktop: cannot make a picture of " + name + ": " + SDL_GetError(), LogLevel::Error);
    return nullptr;
  }
  return AddSurface(name, surf);
}

Sprite* SpriteCache::AddSurface(const std::string& name, SDL_Surface* surf) {
  int w = surf->w, h = surf->h;
  bool opaque = IsOpaque(surf);
  SDL_Texture* tex = Upload(renderer_, surf);
  if (!tex) {
    engine_.log.Write("Desktop: cannot upload picture " + name + ": " + SDL_GetError(), LogLevel::Error);
    return nullptr;
  }
  engine_.resources.AddSpriteInfo(name, static_cast<float>(w), static_cast<float>(h));
  Sprite* s = engine_.resources.LoadSprite(name);
  Release(*s);
  auto t = std::make_unique<SpriteTexture>();
  t->kind = SpriteTexture::Kind::Raster;
  t->texture = tex;
  t->opaque = opaque;
  t->width = t->fullW = w;
  t->height = t->fullH = h;
  s->native = t.get();
  entries_[s] = std::move(t);
  return s;
}

SDL_Texture* SpriteCache::Dot() {
  if (dot_) return dot_;
  constexpr int kSide = 64;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      float dx = (x + 0.5f) / kSide * 2 - 1, dy = (y + 0.5f) / kSide * 2 - 1;
      float d = std::sqrt(dx * dx + dy * dy);
      float a = std::clamp((1 - d) * 1.6f, 0.f, 1.f);
      auto* px = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch) + x;
      *px = static_cast<uint32_t>(a * a * (3 - 2 * a) * 255) << 24 | 0xffffff;
    }
  dot_ = Upload(renderer_, s);
  return dot_;
}

}  // namespace vel::desktop