// Sprite textures: SVG rasterised at drawn size, PNG/JPEG decoded, placeholders.
#include "platform/desktop/sprites.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

#include "platform/desktop/content_files.h"

namespace vel::desktop {

namespace {

// Past this the raster is drawn upscaled rather than rebuilt: a scale tween on a
// star or a pop-in should not rasterise every frame.
constexpr float kGrowBeforeRebuild = 1.25f;
constexpr int kMaxTextureSide = 4096;
// Drawn this far off its raster's size (a fraction, on either axis) for this many
// frames at one size: rasterised again at that size.
constexpr float kSettleOff = 0.005f;
constexpr int kSettleFrames = 30;
constexpr size_t kMaxVariants = 4;  // rasters of other sizes kept for one picture
// A scene's first frame can need dozens of rasters (58 for the dress-up scene).
constexpr size_t kMaxWorkers = 16;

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

// SDL_image's SVG surfaces are RGBA bytes: swap red and blue in place rather than
// convert into a second buffer. The surface's pixels are ARGB8888 afterwards (its
// format field is not: only the pixels are read).
SDL_Surface* SwizzleToArgb(SDL_Surface* s) {
  if (!s || s->format->format != SDL_PIXELFORMAT_ABGR8888) return ToArgb(s);
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      uint32_t p = row[x];
      row[x] = (p & 0xff00ff00u) | (p & 0xffu) << 16 | (p >> 16 & 0xffu);
    }
  }
  return s;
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

WorkerPool::WorkerPool(size_t threads) {
  for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void WorkerPool::Work() {
  uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    wake_.wait(lock, [&] { return stop_ || round_ != seen; });
    if (stop_) return;
    seen = round_;
    while (next_ < count_) {
      size_t i = next_++;
      lock.unlock();
      (*fn_)(i);
      lock.lock();
      if (++finished_ == count_) done_.notify_all();
    }
  }
}

void WorkerPool::Run(size_t count, const std::function<void(size_t)>& fn, const std::function<void()>& meanwhile) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    fn_ = &fn;
    count_ = count;
    next_ = finished_ = 0;
    ++round_;
  }
  wake_.notify_all();
  if (meanwhile) meanwhile();
  std::unique_lock<std::mutex> lock(mutex_);
  while (next_ < count_) {
    size_t i = next_++;
    lock.unlock();
    fn(i);
    lock.lock();
    ++finished_;
  }
  done_.wait(lock, [&] { return finished_ == count_; });
  fn_ = nullptr;
  count_ = 0;
}

SpriteCache::SpriteCache(Engine& engine, SDL_Renderer* renderer)
    : engine_(engine),
      renderer_(renderer),
      pool_(std::make_unique<WorkerPool>(std::min<size_t>(kMaxWorkers, std::max(1u, std::thread::hardware_concurrency())) - 1)) {}

SpriteCache::~SpriteCache() {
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

// Rows of a raster made on their own: their pixels, whether all are opaque, and
// the box of the visible ones (x1 < 0: none).
struct Band {
  int row0 = 0, rows = 0;
  // Rows rasterised past each end and dropped: nanosvg gives a clear pixel the
  // colour of its visible neighbours, which must be there for the band's own rows.
  int above = 0, below = 0;
  std::string doc;  // the document cut to these rows; empty: the whole one
  SDL_Surface* surface = nullptr;
  std::string error;
  bool opaque = false;
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;

  void Scan() {
    opaque = true;
    x0 = surface->w, y0 = rows;
    for (int y = 0; y < rows; ++y) {
      const auto* row =
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + (y + above) * surface->pitch);
      int first = 0;
      while (first < surface->w && (row[first] >> 24) == 0) ++first;
      if (first < surface->w) {
        int last = surface->w - 1;
        while ((row[last] >> 24) == 0) --last;
        x0 = std::min(x0, first), x1 = std::max(x1, last);
        y0 = std::min(y0, y), y1 = y;
      }
      // The last column and row may be partly covered (sizes round up): "inside"
      // leaves them out; the caller drops the row condition for a final band.
      bool full = true;
      for (int x = 0; x + 1 < surface->w && full; ++x) full = (row[x] >> 24) == 0xff;
      if (!full) inside = y + 1 == rows ? inside && lastRowMayBeClear : false;
      opaque = opaque && full && (row[surface->w - 1] >> 24) == 0xff;
    }
  }
  bool inside = true;            // every pixel opaque but the last column (and last row, when allowed)
  bool lastRowMayBeClear = false;
};

// A number as nanosvg reads it back to the same float.
std::string Num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.9g", v);
  return b;
}

// The value of attribute `name` in tag text `tag`; false when absent.
bool Attr(std::string_view tag, std::string_view name, std::string& value) {
  for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    if (at == 0 || tag[at - 1] != ' ') continue;
    size_t eq = at + name.size();
    if (eq + 1 >= tag.size() || tag[eq] != '=' || (tag[eq + 1] != '"' && tag[eq + 1] != '\'')) continue;
    size_t end = tag.find(tag[eq + 1], eq + 2);
    if (end == std::string_view::npos) return false;
    value = std::string(tag.substr(eq + 2, end - eq - 2));
    return true;
  }
  return false;
}

// The vertical extent (user units) of the points of a path's data, control points
// included (a curve stays within its control points' hull; an arc within twice its
// radius of its start). False when the data is not understood.
bool PathYExtent(std::string_view d, float& lo, float& hi) {
  size_t i = 0;
  auto skip = [&] {
    while (i < d.size() && (d[i] == ' ' || d[i] == ',' || d[i] == '\n' || d[i] == '\t' || d[i] == '\r')) ++i;
  };
  auto number = [&](float& v) {
    skip();
    if (i >= d.size()) return false;
    const char* start = d.data() + i;
    char* end = nullptr;
    v = std::strtof(start, &end);
    if (end == start) return false;
    i += static_cast<size_t>(end - start);
    return true;
  };
  float cx = 0, cy = 0, sx = 0, sy = 0;
  lo = 1e30f, hi = -1e30f;
  auto see = [&](float y) { lo = std::min(lo, y), hi = std::max(hi, y); };
  char cmd = 0;
  while (true) {
    skip();
    if (i >= d.size()) break;
    if (std::isalpha(static_cast<unsigned char>(d[i]))) cmd = d[i++];
    else if (!cmd) return false;
    bool rel = std::islower(static_cast<unsigned char>(cmd));
    float ox = rel ? cx : 0, oy = rel ? cy : 0;
    float v[7];
    switch (std::tolower(static_cast<unsigned char>(cmd))) {
      case 'z':
        cx = sx, cy = sy;
        cmd = 0;  // a number after Z is malformed
        continue;
      case 'm':
      case 'l':
      case 't':
        if (!number(v[0]) || !number(v[1])) return false;
        cx = ox + v[0], cy = oy + v[1];
        see(cy);
        if (std::tolower(static_cast<unsigned char>(cmd)) == 'm') {
          sx = cx, sy = cy;
          cmd = rel ? 'l' : 'L';  // further pairs are lines
        }
        break;
      case 'h':
        if (!number(v[0])) return false;
        cx = ox + v[0];
        break;
      case 'v':
        if (!number(v[0])) return false;
        cy = oy + v[0];
        see(cy);
        break;
      case 'c':
      case 's':
      case 'q': {
        int pairs = std::tolower(static_cast<unsigned char>(cmd)) == 'c' ? 3 : 2;
        for (int k = 0; k < pairs; ++k) {
          if (!number(v[0]) || !number(v[1])) return false;
          see(oy + v[1]);
          if (k == pairs - 1) cx = ox + v[0], cy = oy + v[1];
        }
        break;
      }
      case 'a': {
        for (float& x : v)
          if (!number(x)) return false;
        float nx = ox + v[5], ny = oy + v[6];
        float reach = std::max(2 * std::max(std::abs(v[0]), std::abs(v[1])), std::hypot(nx - cx, ny - cy));
        see(cy - reach), see(cy + reach);
        cx = nx, cy = ny;
        break;
      }
      default:
        return false;
    }
  }
  return lo <= hi;
}

// The vertical extent of a simple shape element (its tag text), or false.
bool ShapeYExtent(std::string_view name, std::string_view tag, float& lo, float& hi) {
  std::string v;
  auto num = [&](const char* attr, float& out) {
    if (!Attr(tag, attr, v)) return false;
    char* end = nullptr;
    out = std::strtof(v.c_str(), &end);
    return end != v.c_str() && *end == 0;
  };
  float a = 0, b = 0;
  if (name == "rect") {
    if (!num("y", a)) a = 0;
    if (!num("height", b)) return false;
    lo = a, hi = a + b;
  } else if (name == "circle" || name == "ellipse") {
    if (!num("cy", a)) a = 0;
    if (!num(name == "circle" ? "r" : "ry", b)) return false;
    lo = a - b, hi = a + b;
  } else if (name == "line") {
    if (!num("y1", a)) a = 0;
    if (!num("y2", b)) b = 0;
    lo = std::min(a, b), hi = std::max(a, b);
  } else if (name == "polygon" || name == "polyline") {
    if (!Attr(tag, "points", v)) return false;
    std::string d = "M" + v;
    return PathYExtent(d, lo, hi);
  } else if (name == "path") {
    return Attr(tag, "d", v) && PathYExtent(v, lo, hi);
  } else {
    return false;
  }
  return true;
}

// How to cut an SVG document into bands of rows rasterised on their own (in
// parallel) with the pixels the whole raster would have: the root's viewBox is
// moved to each band. Only for documents where that changes nothing else: no
// percentages outside gradients (they would follow the viewport), no user-space
// gradients, no preserveAspectRatio.
struct BandLayout {
  std::string head, tail;  // the document before and after the root's attributes
  float vx = 0, vy = 0, unitsPerPx = 0;
  int surfW = 0, surfH = 0;
  // Shapes a band can leave out when they lie above or below it (nanosvg walks
  // every row of the raster for every shape): their place in `tail` and extent.
  struct Shape {
    size_t begin, end;
    float lo, hi;
  };
  std::vector<Shape> shapes;
  float margin = 0;  // user units a stroke, a miter or antialiasing may reach past a shape

  // Finds the self-closing shapes outside definitions and transformed groups.
  void IndexShapes() {
    const std::string whole = head + tail;
    for (const char* risky : {"style", "<use", "clip-path", "mask", "filter", "marker", "<symbol", "<pattern"})
      if (whole.find(risky) != std::string::npos) return;
    float widest = 1;
    for (size_t at = whole.find("stroke-width="); at != std::string::npos; at = whole.find("stroke-width=", at + 1))
      widest = std::max(widest, std::strtof(whole.c_str() + at + 14, nullptr));  // past the quote
    margin = 2 * widest + 2 + 2 * unitsPerPx;
    struct Open {
      std::string name;
      bool blocks;  // a transform, or definitions: its shapes stay
    };
    std::vector<Open> stack;
    for (size_t lt = tail.find('<'); lt != std::string::npos; lt = tail.find('<', lt + 1)) {
      if (tail.compare(lt, 4, "<!--") == 0) {
        lt = tail.find("-->", lt);
        if (lt == std::string::npos) return;
        continue;
      }
      size_t gt = tail.find('>', lt);
      if (gt == std::string::npos) return;
      std::string_view tag(tail.data() + lt, gt - lt + 1);
      if (tag.size() > 1 && tag[1] == '/') {
        if (!stack.empty()) stack.pop_back();
        continue;
      }
      if (tag.size() > 1 && (tag[1] == '?' || tag[1] == '!')) continue;
      size_t nameEnd = 1;
      while (nameEnd < tag.size() && std::isalnum(static_cast<unsigned char>(tag[nameEnd]))) ++nameEnd;
      std::string name(tag.substr(1, nameEnd - 1));
      bool selfClosing = tag.size() >= 2 && tag[tag.size() - 2] == '/';
      bool blocked = false;
      for (const Open& o : stack) blocked = blocked || o.blocks;
      std::string ignored;
      bool transformed = Attr(tag, "transform", ignored);
      if (!selfClosing) {
        stack.push_back({name, transformed || name == "defs" || name == "clipPath" || name == "linearGradient" ||
                                   name == "radialGradient"});
        continue;
      }
      float lo, hi;
      if (!blocked && !transformed && ShapeYExtent(name, tag, lo, hi)) shapes.push_back({lt, gt + 1, lo, hi});
    }
  }

  bool Plan(const std::string& svg, int pw, int ph, bool leaveOut) {
    if (svg.find("userSpaceOnUse") != std::string::npos || svg.find("preserveAspectRatio") != std::string::npos)
      return false;
    for (size_t pct = svg.find('%'); pct != std::string::npos; pct = svg.find('%', pct + 1)) {
      size_t open = svg.rfind('<', pct);
      if (open == std::string::npos || svg.find('>', open) < pct) return false;
      std::string_view name(svg.data() + open + 1, std::min<size_t>(16, svg.size() - open - 1));
      if (!name.starts_with("linearGradient") && !name.starts_with("radialGradient") && !name.starts_with("stop"))
        return false;
    }
    size_t open = svg.find("<svg ");
    size_t close = open == std::string::npos ? open : svg.find('>', open);
    if (close == std::string::npos) return false;
    std::string_view root(svg.data() + open, close - open);
    std::string ws, hs, vb;
    if (!Attr(root, "width", ws) || !Attr(root, "height", hs) || !Attr(root, "viewBox", vb)) return false;
    char* end = nullptr;
    float w = std::strtof(ws.c_str(), &end);
    if (*end) return false;
    float h = std::strtof(hs.c_str(), &end);
    if (*end) return false;
    float vw = 0, vh = 0;
    if (std::sscanf(vb.c_str(), "%f %f %f %f", &vx, &vy, &vw, &vh) != 4 || w <= 0 || h <= 0 || vw <= 0 || vh <= 0)
      return false;
    if (std::abs(vw / w - vh / h) > 1e-5f * (vw / w)) return false;  // stretched: not one scale
    // SDL_image's size for (pw, ph), computed the way it does.
    float scale = std::min(static_cast<float>(pw) / w, static_cast<float>(ph) / h);
    surfW = static_cast<int>(std::ceil(w * scale));
    surfH = static_cast<int>(std::ceil(h * scale));
    unitsPerPx = vw / (w * scale);
    // The root rebuilt without its size and viewBox; each band adds its own.
    std::string attrs(root.substr(4));
    for (const char* a : {"width", "height", "viewBox"}) {
      std::string v;
      Attr(attrs, a, v);
      std::string whole = std::string(" ") + a + "=";
      size_t at = attrs.find(whole);
      attrs.erase(at, whole.size() + v.size() + 2);
    }
    head = svg.substr(0, open) + "<svg" + attrs;
    tail = svg.substr(close);
    if (leaveOut) IndexShapes();
    return true;
  }
  std::string Doc(int row0, int rows) const {
    std::string doc = head + " width=\"" + std::to_string(surfW) + "\" height=\"" + std::to_string(rows) +
                      "\" viewBox=\"" + Num(vx) + " " + Num(vy + row0 * static_cast<double>(unitsPerPx)) + " " +
                      Num(surfW * static_cast<double>(unitsPerPx)) + " " + Num(rows * static_cast<double>(unitsPerPx)) +
                      "\"";
    float top = vy + row0 * unitsPerPx - margin, bottom = vy + (row0 + rows) * unitsPerPx + margin;
    size_t from = 0;
    for (const Shape& sh : shapes)
      if (sh.hi < top || sh.lo > bottom) {
        doc.append(tail, from, sh.begin - from);
        from = sh.end;
      }
    doc.append(tail, from, std::string::npos);
    return doc;
  }
};

// `svg` with its root sized pw x ph pixels and its picture stretched to fill them
// (preserveAspectRatio none): for images drawn at another aspect than their own.
// Empty when the root is not understood.
std::string StretchedDoc(const std::string& svg, int pw, int ph) {
  size_t open = svg.find("<svg ");
  size_t close = open == std::string::npos ? open : svg.find('>', open);
  if (close == std::string::npos) return {};
  std::string root = svg.substr(open + 4, close - open - 4);
  std::string ws, hs, vb;
  if (!Attr(root, "width", ws) || !Attr(root, "height", hs)) return {};
  if (!Attr(root, "viewBox", vb)) vb = "0 0 " + ws + " " + hs;
  for (const char* a : {"width", "height", "viewBox", "preserveAspectRatio"}) {
    std::string v;
    if (!Attr(root, a, v)) continue;
    size_t at = root.find(std::string(" ") + a + "=");
    root.erase(at, std::strlen(a) + v.size() + 4);
  }
  if (root.size() && root.back() == '/') return {};
  return svg.substr(0, open) + "<svg" + root + " width=\"" + std::to_string(pw) + "\" height=\"" + std::to_string(ph) +
         "\" viewBox=\"" + vb + "\" preserveAspectRatio=\"none\"" + svg.substr(close);
}

// Big rasters are cut into bands of about this many pixels.
constexpr long kBandPixels = 100 * 1024;

// One raster to make, maybe in bands: Plan, then RunBand for every band (any
// thread: they touch nothing shared), then Finish.
struct RasterJob {
  RasterJob(SpriteTexture* t, const Sprite* s, float sc, float scY = 0) : texture(t), sprite(s), scale(sc), scaleY(scY) {}
  SpriteTexture* texture;
  const Sprite* sprite;
  float scale;       // across, and down unless scaleY says otherwise
  float scaleY = 0;  // down, when the picture is drawn stretched
  std::vector<Band> bands;
  RasterPart raster;
  bool opaque = false, inside = true;
  std::string error;
  int pw = 0, ph = 0;
  int bandW = 0;  // width of each band's raster

  void Plan(size_t maxBands, long pixelsPerBand = kBandPixels, bool leaveOut = true) {
    float w = std::max(sprite->width, 1.f), h = std::max(sprite->height, 1.f);
    bands.clear();
    if (scaleY > 0 && std::abs(scaleY - scale) > scale * 0.005f) {
      scale = std::min(scale, kMaxTextureSide / w);
      scaleY = std::min(scaleY, kMaxTextureSide / h);
      pw = std::max(1, static_cast<int>(std::ceil(w * scale)));
      ph = std::max(1, static_cast<int>(std::ceil(h * scaleY)));
      Band b;
      b.doc = StretchedDoc(texture->svg, pw, ph);
      b.rows = ph;
      if (!b.doc.empty()) {
        bandW = pw;
        bands.push_back(std::move(b));
        return;
      }
    }
    scale = std::max(scale, scaleY);
    scaleY = scale;
    scale = std::min(scale, kMaxTextureSide / std::max(w, h));
    scaleY = scale;
    pw = std::max(1, static_cast<int>(std::ceil(w * scale)));
    ph = std::max(1, static_cast<int>(std::ceil(h * scale)));
    size_t n = std::min<size_t>(maxBands, static_cast<size_t>(static_cast<long>(pw) * ph / pixelsPerBand));
    BandLayout layout;
    if (n >= 2 && layout.Plan(texture->svg, pw, ph, leaveOut) && layout.surfH >= static_cast<int>(n) * 16) {
      bandW = layout.surfW;
      for (size_t i = 0; i < n; ++i) {
        Band b;
        b.row0 = static_cast<int>(layout.surfH * i / n);
        b.rows = static_cast<int>(layout.surfH * (i + 1) / n) - b.row0;
        b.above = i > 0 ? 2 : 0;
        b.below = i + 1 < n ? 2 : 0;
        b.doc = layout.Doc(b.row0 - b.above, b.rows + b.above + b.below);
        bands.push_back(std::move(b));
      }
    } else {
      bands.emplace_back();
    }
  }

  void RunBand(size_t i) {
    Band& b = bands[i];
    const std::string& doc = b.doc.empty() ? texture->svg : b.doc;
    SDL_RWops* rw = SDL_RWFromConstMem(doc.data(), static_cast<int>(doc.size()));
    SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, b.doc.empty() ? pw : bandW, b.doc.empty() ? ph : b.above + b.rows + b.below) : nullptr;
    if (rw) SDL_RWclose(rw);
    b.surface = SwizzleToArgb(surface);
    if (!b.surface) {
      b.error = SDL_GetError();  // kept per thread: read it here
      return;
    }
    if (b.doc.empty()) b.rows = b.surface->h;
    if (b.surface->h != b.above + b.rows + b.below) {
      b.error = "band of " + std::to_string(b.surface->h) + " rows, not " + std::to_string(b.above + b.rows + b.below);
      SDL_FreeSurface(b.surface);
      b.surface = nullptr;
      return;
    }
    b.lastRowMayBeClear = i + 1 == bands.size();
    b.Scan();
  }

  // Decides what the texture keeps of the bands: the visible pixels (plus a clear
  // pixel around them, so filtered scaling sees the same neighbours), or the whole
  // raster when cropping saves little. Nothing is copied here.
  void Finish() {
    int fullW = 0, fullH = 0, x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    opaque = inside = true;
    for (const Band& b : bands) {
      if (!b.surface) {
        error = b.error;
        continue;
      }
      fullW = b.surface->w;
      if (b.x1 >= 0) x0 = std::min(x0, b.x0), x1 = std::max(x1, b.x1), y0 = std::min(y0, fullH + b.y0), y1 = fullH + b.y1;
      raster.pieces.push_back({b.surface, fullH, b.above, b.rows});
      fullH += b.rows;
      opaque = opaque && b.opaque;
      inside = inside && b.inside;
    }
    bands.clear();
    if (!error.empty()) {
      for (auto& p : raster.pieces) SDL_FreeSurface(p.surface);
      raster.pieces.clear();
      return;
    }
    if (x1 < 0) x0 = y0 = x1 = y1 = 0;  // nothing visible: keep one pixel
    x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1);
    x1 = std::min(fullW - 1, x1 + 1), y1 = std::min(fullH - 1, y1 + 1);
    int w = x1 - x0 + 1, h = y1 - y0 + 1;
    if (opaque || static_cast<long>(w) * h > static_cast<long>(fullW) * fullH * 9 / 10) x0 = y0 = 0, w = fullW, h = fullH;
    raster.fullW = fullW;
    raster.fullH = fullH;
    raster.x = x0, raster.y = y0, raster.w = w, raster.h = h;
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

const uint8_t* RasterPart::Piece::Row(int y) const {
  return static_cast<const uint8_t*>(surface->pixels) + (y + skip) * surface->pitch;
}

void SpriteCache::Install(SpriteTexture& t, const Sprite& s, float scale, float scaleY, const RasterPart& raster,
                          bool opaque, bool inside, const std::string& error) {
  SDL_Texture* tex = raster.pieces.empty() ? nullptr
                                           // Streaming: the software renderer reads its pixels in place.
                                           : SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                                               SDL_TEXTUREACCESS_STREAMING, raster.w, raster.h);
  for (const RasterPart::Piece& p : raster.pieces) {
    int from = std::max(raster.y, p.row0), to = std::min(raster.y + raster.h, p.row0 + p.rows);
    if (tex && from < to) {
      SDL_Rect rows{0, from - raster.y, raster.w, to - from};
      SDL_UpdateTexture(tex, &rows, p.Row(from - p.row0) + raster.x * 4, p.surface->pitch);
    }
    SDL_FreeSurface(p.surface);
  }
  if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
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
  t.opaqueInside = inside && raster.w == raster.fullW && raster.h == raster.fullH;
  SDL_QueryTexture(tex, nullptr, nullptr, &t.width, &t.height);
  t.fullW = raster.fullW;
  t.fullH = raster.fullH;
  t.cropX = raster.x;
  t.cropY = raster.y;
  t.scale = std::max(scale, scaleY);
  t.scaleX = scale;
  t.scaleY = scaleY;
}

SpriteTexture* SpriteCache::Get(Sprite& s, float pxW, float pxH) {
  auto* t = static_cast<SpriteTexture*>(s.native);
  if (!t) t = Create(s);
  float need = NeededScale(s, pxW, pxH);
  if (NeedsRaster(*t, need)) {
    RasterJob job(t, &s, pxW / std::max(s.width, 1.f), pxH / std::max(s.height, 1.f));
    job.Plan(1);
    job.RunBand(0);
    job.Finish();
    Install(*t, s, job.scale, job.scaleY, job.raster, job.opaque, job.inside, job.error);
  }
  if (!t->Fits(pxW, pxH))
    for (auto& v : t->variants)
      if (v->Fits(pxW, pxH)) {
        v->lastUsed = frame_;
        return v.get();
      }
  return t->texture ? t : nullptr;
}

void SpriteCache::Prefetch(const std::vector<Want>& wants, const std::function<void()>& meanwhile) {
  ++frame_;
  seen_.clear();
  std::vector<const Sprite*> sprites;
  for (const Want& w : wants) {
    auto* t = static_cast<SpriteTexture*>(w.sprite->native);
    if (!t) t = Create(*w.sprite);
    float nx = w.pxW / std::max(w.sprite->width, 1.f), ny = w.pxH / std::max(w.sprite->height, 1.f);
    if (t->seenFrame != frame_) {
      t->seenFrame = frame_;
      t->seenX = nx, t->seenY = ny;
      seen_.push_back(t);
      sprites.push_back(w.sprite);
    } else {
      t->seenX = std::max(t->seenX, nx), t->seenY = std::max(t->seenY, ny);
    }
  }
  std::vector<RasterJob> jobs;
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
  for (size_t i = 0; i < seen_.size(); ++i) {
    SpriteTexture* t = seen_[i];
    float need = std::max(t->seenX, t->seenY);
    if (NeedsRaster(*t, need)) {
      jobs.emplace_back(t, sprites[i], t->seenX, t->seenY);  // stretched as drawn
      continue;
    }
    // Drawn at another size than its raster's (or stretched), at the same size for a while.
    auto off = [](float a, float b) { return std::abs(a - b) > b * kSettleOff; };
    if (t->texture && t->kind != SpriteTexture::Kind::Raster && !t->svg.empty() && need > 0 &&
        (off(t->seenX, t->scaleX) || off(t->seenY, t->scaleY))) {
      if (!off(t->seenX, t->settledX) && !off(t->seenY, t->settledY)) {
        if (++t->settledFrames == kSettleFrames) jobs.emplace_back(t, sprites[i], t->seenX, t->seenY);
      } else {
        t->settledX = t->seenX, t->settledY = t->seenY;
        t->settledFrames = 0;
      }
    }
  }
  if (jobs.empty()) {
    if (meanwhile) meanwhile();
    return;
  }
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  // Bands of the big rasters and the small ones whole, largest first, on one queue.
  std::vector<std::pair<RasterJob*, size_t>> work;
  for (RasterJob& j : jobs) {
    j.Plan(std::min(cores, kMaxWorkers));
    for (size_t b = 0; b < j.bands.size(); ++b) work.emplace_back(&j, b);
  }
  auto pixels = [](const std::pair<RasterJob*, size_t>& w) {
    const Band& b = w.first->bands[w.second];
    return static_cast<long>(w.first->pw) * (b.doc.empty() ? w.first->ph : b.rows);
  };
  std::stable_sort(work.begin(), work.end(), [&](const auto& a, const auto& b) { return pixels(a) > pixels(b); });
  pool_->Run(work.size(), [&](size_t i) { work[i].first->RunBand(work[i].second); }, meanwhile);
  // Textures belong to the renderer's thread.
  for (RasterJob& j : jobs) {
    j.Finish();
    Install(*j.texture, *j.sprite, j.scale, j.scaleY, j.raster, j.opaque, j.inside, j.error);
  }
}

std::vector<uint32_t> RasterizeSvg(const std::string& svg, int pw, int ph, int bands, bool leaveOut, int& w, int& h) {
  SpriteTexture t;
  t.svg = svg;
  Sprite s;
  s.width = static_cast<float>(pw);
  s.height = static_cast<float>(ph);
  RasterJob job(&t, &s, 1);
  job.Plan(static_cast<size_t>(std::max(bands, 1)), 1, leaveOut);
  for (size_t i = 0; i < job.bands.size(); ++i) job.RunBand(i);
  job.Finish();
  const RasterPart& r = job.raster;
  w = r.fullW;
  h = r.fullH;
  std::vector<uint32_t> px;
  if (!job.error.empty()) return px;
  px.assign(static_cast<size_t>(w) * h, 0);
  for (const RasterPart::Piece& p : r.pieces) {
    for (int y = std::max(r.y, p.row0); y < std::min(r.y + r.h, p.row0 + p.rows); ++y)
      std::memcpy(&px[static_cast<size_t>(y) * w + r.x], p.Row(y - p.row0) + r.x * 4, static_cast<size_t>(r.w) * 4);
    SDL_FreeSurface(p.surface);
  }
  return px;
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
