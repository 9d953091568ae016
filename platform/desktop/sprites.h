// Textures behind the engine's sprites. SVG art is rasterised at the size it is
// drawn on screen (so nothing is blurred by scaling up) and again only when it is
// drawn clearly larger than the cached raster; PNG/JPEG files load as they are; a
// missing picture becomes a placeholder rounded rectangle in a colour hashed from
// its path, logged once. The cache owns the textures; Sprite::native points into it.
#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "platform/desktop/raster_cache.h"
#include "platform/desktop/svg_bands.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace vel::desktop {

// A number no other texture of the run had: what is drawn can tell a texture made
// again from the one it replaced, even at the same address.
inline uint64_t NewTextureSerial() {
  static uint64_t next = 0;
  return ++next;
}

struct SpriteTexture {
  enum class Kind { Vector, Raster, Placeholder };
  Kind kind = Kind::Vector;
  SDL_Texture* texture = nullptr;
  uint64_t serial = NewTextureSerial();  // a new one whenever `texture` is made again
  int width = 0, height = 0;  // of the texture, in pixels
  bool opaque = false;        // no pixel lets anything through: drawn without blending
  bool opaqueInside = false;  // all opaque but maybe the last column and row (sizes round up)
  // Rasters keep only the part of the picture with visible pixels (plus a clear
  // pixel around it): `crop` is that part in pixels of the whole raster, which is
  // fullW x fullH. Drawing then blends no empty margins (the character's layers
  // are mostly empty).
  int fullW = 0, fullH = 0;
  int cropX = 0, cropY = 0;  // the texture's top-left corner in the whole raster
  bool cropped() const { return width != fullW || height != fullH; }
  float scale = 0;            // screen pixels per design unit of the raster (vector kinds)
  // The largest size it was drawn at in the latest frame, and for how many frames
  // in a row that size held: a raster made for another size is made again once
  // the drawn size has settled (scaling every frame is slow and blurs).
  uint64_t seenFrame = 0;
  float seenX = 0, seenY = 0, settledX = 0, settledY = 0;  // screen pixels per design unit
  uint64_t prevSeenFrame = 0;  // the frame before, and its size: a size that moves is a tween
  float prevSeenX = 0, prevSeenY = 0;
  bool moving = false;  // its size moved from the frame before that to the frame before
  // Made while its size moved (a pop-in grows through it), so not filed on disk:
  // no later frame asks for that size again. One that then holds is filed after all.
  bool unfiled = false;
  int settledFrames = 0;
  float scaleX = 0, scaleY = 0;  // the raster's, on each axis (they differ when made stretched)
  // A picture drawn at several sizes keeps a raster for each size that lasts
  // (kSettleFrames), so each is copied 1:1: these, made from `svg` of the entry.
  std::vector<std::unique_ptr<SpriteTexture>> variants;
  struct Size {
    int w, h;
    int frames;          // frames in a row it was drawn at
    uint64_t lastFrame;  // the last of them
  };
  std::vector<Size> sizes;     // sizes drawn that no raster fits yet
  uint64_t lastUsed = 0;       // the last frame drawn (Prefetch's count)
  // True when drawn pxW x pxH, it is copied 1:1.
  bool Fits(float pxW, float pxH) const {
    return texture && std::abs(fullW - pxW) <= 1.f && std::abs(fullH - pxH) <= 1.f;
  }
  std::string svg;            // the document, kept to rasterise again
};

class WorkerPool;

class SpriteCache {
 public:
  SpriteCache(Engine& engine, SDL_Renderer* renderer);
  ~SpriteCache();  // frees every texture and clears Sprite::native
  SpriteCache(const SpriteCache&) = delete;

  // The texture of `s` drawn `pxW` x `pxH` screen pixels large; null when it has no pixels.
  SpriteTexture* Get(Sprite& s, float pxW, float pxH);
  struct Want {
    Sprite* sprite;
    float pxW, pxH;
  };
  // Makes, on worker threads, the rasters a coming frame lacks, so the Gets that
  // draw it find them ready: a scene's first frame rasterises many sprites at once.
  // `meanwhile` runs on the calling thread while they work. `resized`: the game
  // area changed size since the last frame (a banner took a strip, the window was
  // resized), so every size drawn jumped rather than tweened: pictures drawn off
  // their raster's size are made at the new size now, not after settling.
  void Prefetch(const std::vector<Want>& wants, const std::function<void()>& meanwhile = {}, bool resized = false);
  // Frees what `s` holds (Resources::releaseSprite).
  void Release(Sprite& s);
  // Decodes a PNG/JPEG file into the sprite registered under `path`, replacing an
  // earlier picture of that path; null (logged) when it cannot be read.
  Sprite* AddFromFile(const std::string& path);
  // The same for pixels decoded elsewhere (RGBA rows, top first).
  Sprite* AddFromPixels(const std::string& name, int w, int h, const std::vector<uint8_t>& rgba);
  // Keeps rasters in `folder` between runs (raster_cache.h) from now on; `maxBytes` bounds it.
  void UseDiskCache(const std::string& folder, uint64_t maxBytes = RasterDiskCache::kDefaultMaxBytes);
  RasterDiskCache* disk() { return disk_.get(); }
  // A soft white dot for particles that name no sprite.
  SDL_Texture* Dot();
  size_t size() const { return entries_.size(); }
  // The pixels of every raster held, in bytes.
  size_t bytes() const;
  // Rasters of SVG art not drawn in the last few frames stay while they take at
  // most this many bytes; the rest are freed (made again, mostly from the disk
  // cache, when drawn again): an intro's card is megabytes the scene after it
  // never draws.
  static size_t idleBytes();

 private:
  SpriteTexture* Create(Sprite& s);
  // Hands the memory the process freed back to the system (malloc keeps it).
  void Trim();
  // Frees the rasters drawn longest ago, past idleBytes().
  void DropIdle();
  // Uploads `surf` (freed here) as the picture of the sprite `name`.
  Sprite* AddSurface(const std::string& name, SDL_Surface* surf);
  // Uploads a finished raster (main thread) and frees its surfaces, or logs why
  // there is none; with a `keep` key it is also queued for the disk cache.
  void Install(SpriteTexture& t, const Sprite& s, float scale, float scaleY, RasterPart& raster, bool opaque,
               bool inside, const std::string& error, uint64_t keep = 0);
  // Uploads a raster read from the disk cache or compacted; false when it cannot.
  bool Install(SpriteTexture& t, float scale, float scaleY, const StoredRaster& stored);
  void Adopt(SpriteTexture& t, SDL_Texture* tex, float scale, float scaleY, const RasterPart& where, bool opaque,
             bool inside);

  Engine& engine_;
  SDL_Renderer* renderer_;
  std::unordered_map<const Sprite*, std::unique_ptr<SpriteTexture>> entries_;
  std::set<std::string> reported_;  // missing pictures already logged
  std::unique_ptr<WorkerPool> pool_;
  std::unique_ptr<RasterDiskCache> disk_;
  uint64_t frame_ = 0;              // Prefetch calls
  double lastTrimAt_ = 0;           // the engine's real time of the last trim
  class Trimmer;
  std::unique_ptr<Trimmer> trimmer_;
  std::vector<SpriteTexture*> seen_;
  SDL_Texture* dot_ = nullptr;
};

// The placeholder drawn for a missing picture: an SVG document of the sprite's size.
std::string PlaceholderSvg(const std::string& path, float width, float height);

}  // namespace vel::desktop
