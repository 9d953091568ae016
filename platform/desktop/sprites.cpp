// Sprite textures: SVG rasterised at drawn size, PNG/JPEG decoded, placeholders.
#include "platform/desktop/sprites.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/desktop/content_files.h"

namespace vel::desktop {

namespace {

// Past this the raster is drawn upscaled rather than rebuilt: a scale tween on a
// star or a pop-in should not rasterise every frame.
constexpr float kGrowBeforeRebuild = 1.25f;
constexpr int kMaxTextureSide = 4096;
// A scene's first frame can need dozens of rasters (58 for the dress-up scene).
constexpr size_t kMaxWorkers = 8;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// In the format SDL's blitters handle fastest (the software renderer blends
// ARGB8888 onto the XRGB window through its SIMD path; RGBA goes pixel by pixel).
// Any thread. Frees `s`; null when it cannot convert.
SDL_Surface* ToArgb(SDL_Surface* s) {
  if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return c;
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

// The bounding box of a raster's visible pixels grown by one clear pixel (so
// filtered scaling sees the same neighbours), or the whole raster when that saves
// little. Copies it out of `s` (freed) when smaller.
RasterPart CropToVisible(SDL_Surface* s) {
  RasterPart c{s, s ? s->w : 0, s ? s->h : 0, 0, 0};
  if (!s) return c;
  int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    int first = 0;
    while (first < s->w && (row[first] >> 24) == 0) ++first;
    if (first == s->w) continue;
    int last = s->w - 1;
    while ((row[last] >> 24) == 0) --last;
    x0 = std::min(x0, first), x1 = std::max(x1, last);
    y0 = std::min(y0, y), y1 = y;
  }
  if (x1 < 0) x0 = y0 = x1 = y1 = 0;  // nothing visible: keep one pixel
  x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1);
  x1 = std::min(s->w - 1, x1 + 1), y1 = std::min(s->h - 1, y1 + 1);
  int w = x1 - x0 + 1, h = y1 - y0 + 1;
  if (static_cast<long>(w) * h > static_cast<long>(s->w) * s->h * 9 / 10) return c;
  SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!part) return c;
  for (int y = 0; y < h; ++y)
    std::memcpy(static_cast<uint8_t*>(part->pixels) + y * part->pitch,
                static_cast<const uint8_t*>(s->pixels) + (y0 + y) * s->pitch + x0 * 4, static_cast<size_t>(w) * 4);
  SDL_FreeSurface(s);
  return {part, c.fullW, c.fullH, x0, y0};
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

SpriteCache::SpriteCache(Engine& engine, SDL_Renderer* renderer) : engine_(engine), renderer_(renderer) {}

SpriteCache::~SpriteCache() {
  for (auto& [sprite, t] : entries_) {
    if (t->texture) SDL_DestroyTexture(t->texture);
    const_cast<Sprite*>(sprite)->native = nullptr;
  }
  if (dot_) SDL_DestroyTexture(dot_);
}

void SpriteCache::Release(Sprite& s) {
  auto it = entries_.find(&s);
  if (it == entries_.end()) return;
  if (it->second->texture) SDL_DestroyTexture(it->second->texture);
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
      SDL_Surface* surf = ToArgb(IMG_Load(file.c_str()));
      t->opaque = surf && IsOpaque(surf);
      t->texture = Upload(renderer_, surf);
      if (t->texture) SDL_QueryTexture(t->texture, nullptr, nullptr, &t->width, &t->height);
      else engine_.log.Write("Desktop: cannot decode " + file + ": " + IMG_GetError(), LogLevel::Error);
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

// One raster to make: fills `surface` (or `error`) and touches nothing shared, so
// jobs run on worker threads.
struct RasterJob {
  SpriteTexture* texture;
  const Sprite* sprite;
  float scale;
  RasterPart raster;
  bool opaque = false;
  std::string error;

  void Run() {
    float w = std::max(sprite->width, 1.f), h = std::max(sprite->height, 1.f);
    scale = std::min(scale, kMaxTextureSide / std::max(w, h));
    int pw = std::max(1, static_cast<int>(std::ceil(w * scale)));
    int ph = std::max(1, static_cast<int>(std::ceil(h * scale)));
    SDL_RWops* rw = SDL_RWFromConstMem(texture->svg.data(), static_cast<int>(texture->svg.size()));
    SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, pw, ph) : nullptr;
    if (rw) SDL_RWclose(rw);
    surface = ToArgb(surface);
    if (!surface) {
      error = SDL_GetError();  // kept per thread: read it here
      return;
    }
    opaque = IsOpaque(surface);
    raster = opaque ? RasterPart{surface, surface->w, surface->h, 0, 0} : CropToVisible(surface);
  }
};

float NeededScale(const Sprite& s, float pxW, float pxH) {
  return std::max(pxW / std::max(s.width, 1.f), pxH / std::max(s.height, 1.f));
}

bool NeedsRaster(const SpriteTexture& t, float need) {
  return t.kind != SpriteTexture::Kind::Raster && !t.svg.empty() && need > 0 &&
         (!t.texture || need > t.scale * kGrowBeforeRebuild);
}

}  // namespace

void SpriteCache::Install(SpriteTexture& t, const Sprite& s, float scale, const RasterPart& raster, bool opaque,
                          const std::string& error) {
  SDL_Texture* tex = Upload(renderer_, raster.surface);
  if (!tex) {
    if (reported_.insert("raster:" + s.path).second)
      engine_.log.Write("Desktop: cannot rasterise sprite \"" + s.path + "\": " +
                            (error.empty() ? std::string(SDL_GetError()) : error),
                        LogLevel::Error);
    t.scale = std::max(t.scale, scale);  // do not retry every frame
    return;
  }
  if (t.texture) SDL_DestroyTexture(t.texture);
  t.texture = tex;
  t.opaque = opaque;
  SDL_QueryTexture(tex, nullptr, nullptr, &t.width, &t.height);
  t.fullW = raster.fullW;
  t.fullH = raster.fullH;
  t.cropX = raster.x;
  t.cropY = raster.y;
  t.scale = scale;
}

SpriteTexture* SpriteCache::Get(Sprite& s, float pxW, float pxH) {
  auto* t = static_cast<SpriteTexture*>(s.native);
  if (!t) t = Create(s);
  float need = NeededScale(s, pxW, pxH);
  if (NeedsRaster(*t, need)) {
    RasterJob job{t, &s, need, {}, false, {}};
    job.Run();
    Install(*t, s, job.scale, job.raster, job.opaque, job.error);
  }
  return t->texture ? t : nullptr;
}

void SpriteCache::Prefetch(const std::vector<Want>& wants) {
  std::vector<RasterJob> jobs;
  for (const Want& w : wants) {
    auto* t = static_cast<SpriteTexture*>(w.sprite->native);
    if (!t) t = Create(*w.sprite);
    float need = NeededScale(*w.sprite, w.pxW, w.pxH);
    if (!NeedsRaster(*t, need)) continue;
    auto same = std::find_if(jobs.begin(), jobs.end(), [&](const RasterJob& j) { return j.texture == t; });
    if (same == jobs.end()) jobs.push_back({t, w.sprite, need, {}, false, {}});
    else same->scale = std::max(same->scale, need);
  }
  if (jobs.empty()) return;
  size_t workers = std::min<size_t>({jobs.size(), kMaxWorkers, std::max(1u, std::thread::hardware_concurrency())});
  if (workers <= 1) {
    for (RasterJob& j : jobs) j.Run();
  } else {
    std::atomic<size_t> next{0};
    auto work = [&] {
      for (size_t i; (i = next.fetch_add(1)) < jobs.size();) jobs[i].Run();
    };
    std::vector<std::thread> pool;
    for (size_t i = 1; i < workers; ++i) pool.emplace_back(work);
    work();
    for (std::thread& th : pool) th.join();
  }
  // Textures belong to the renderer's thread.
  for (RasterJob& j : jobs) Install(*j.texture, *j.sprite, j.scale, j.raster, j.opaque, j.error);
}

Sprite* SpriteCache::AddFromFile(const std::string& path) {
  SDL_Surface* surf = ToArgb(IMG_Load(path.c_str()));
  if (!surf) {
    engine_.log.Write("Desktop: cannot read picture " + path + ": " + IMG_GetError(), LogLevel::Error);
    return nullptr;
  }
  int w = surf->w, h = surf->h;
  bool opaque = IsOpaque(surf);
  SDL_Texture* tex = Upload(renderer_, surf);
  if (!tex) {
    engine_.log.Write("Desktop: cannot upload picture " + path + ": " + SDL_GetError(), LogLevel::Error);
    return nullptr;
  }
  engine_.resources.AddSpriteInfo(path, static_cast<float>(w), static_cast<float>(h));
  Sprite* s = engine_.resources.LoadSprite(path);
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
