// SVG rasters in bands: the document cut to each band's rows, the bands made and
// joined. Sections: surfaces, reading the document, the job.
#include "platform/desktop/svg_bands.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/desktop/image_library.h"

namespace vel::desktop {

// ---- surfaces ---------------------------------------------------------------------

SDL_Surface* ToArgb(SDL_Surface* s) {
  if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return c;
}

namespace {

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

}  // namespace

const uint8_t* RasterPart::Piece::Row(int y) const {
  return static_cast<const uint8_t*>(surface->pixels) + (y + skip) * surface->pitch;
}

void Band::Scan() {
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

// ---- reading the document ----------------------------------------------------------

namespace {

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

// A rectangle of user units; empty while lo > hi.
struct Extent {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  void See(float x, float y) { x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y); }
  bool Valid() const { return x0 <= x1 && y0 <= y1; }
};

// The extent (user units) of the points of a path's data, control points included
// (a curve stays within its control points' hull; an arc within twice its radius
// of its start). False when the data is not understood.
bool PathExtent(std::string_view d, Extent& e) {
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
  e = Extent{};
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
        e.See(cx, cy);
        if (std::tolower(static_cast<unsigned char>(cmd)) == 'm') {
          sx = cx, sy = cy;
          cmd = rel ? 'l' : 'L';  // further pairs are lines
        }
        break;
      case 'h':
        if (!number(v[0])) return false;
        cx = ox + v[0];
        e.See(cx, cy);
        break;
      case 'v':
        if (!number(v[0])) return false;
        cy = oy + v[0];
        e.See(cx, cy);
        break;
      case 'c':
      case 's':
      case 'q': {
        int pairs = std::tolower(static_cast<unsigned char>(cmd)) == 'c' ? 3 : 2;
        for (int k = 0; k < pairs; ++k) {
          if (!number(v[0]) || !number(v[1])) return false;
          e.See(ox + v[0], oy + v[1]);
          if (k == pairs - 1) cx = ox + v[0], cy = oy + v[1];
        }
        break;
      }
      case 'a': {
        for (float& x : v)
          if (!number(x)) return false;
        float nx = ox + v[5], ny = oy + v[6];
        float reach = std::max(2 * std::max(std::abs(v[0]), std::abs(v[1])), std::hypot(nx - cx, ny - cy));
        e.See(cx - reach, cy - reach), e.See(cx + reach, cy + reach);
        cx = nx, cy = ny;
        break;
      }
      default:
        return false;
    }
  }
  return e.Valid();
}

// The extent of a simple shape element (its tag text), or false.
bool ShapeExtent(std::string_view name, std::string_view tag, Extent& e) {
  std::string v;
  auto num = [&](const char* attr, float& out) {
    if (!Attr(tag, attr, v)) return false;
    char* end = nullptr;
    out = std::strtof(v.c_str(), &end);
    return end != v.c_str() && *end == 0;
  };
  float x = 0, y = 0, a = 0, b = 0;
  e = Extent{};
  if (name == "rect") {
    if (!num("x", x)) x = 0;
    if (!num("y", y)) y = 0;
    if (!num("width", a) || !num("height", b)) return false;
    e.See(x, y), e.See(x + a, y + b);
  } else if (name == "circle" || name == "ellipse") {
    if (!num("cx", x)) x = 0;
    if (!num("cy", y)) y = 0;
    if (!num(name == "circle" ? "r" : "rx", a) || !num(name == "circle" ? "r" : "ry", b)) return false;
    e.See(x - a, y - b), e.See(x + a, y + b);
  } else if (name == "line") {
    if (!num("x1", x)) x = 0;
    if (!num("y1", y)) y = 0;
    if (!num("x2", a)) a = 0;
    if (!num("y2", b)) b = 0;
    e.See(x, y), e.See(a, b);
  } else if (name == "polygon" || name == "polyline") {
    if (!Attr(tag, "points", v)) return false;
    std::string d = "M" + v;
    return PathExtent(d, e);
  } else if (name == "path") {
    return Attr(tag, "d", v) && PathExtent(v, e);
  } else {
    return false;
  }
  return e.Valid();
}

// An SVG transform attribute's matrix (a b c d e f, as SVG writes it) times `m`,
// or false when it holds something other than translate, scale, rotate, matrix.
bool ApplyTransform(std::string_view t, std::array<float, 6>& m) {
  size_t i = 0;
  while (true) {
    while (i < t.size() && (t[i] == ' ' || t[i] == ',')) ++i;
    if (i >= t.size()) return true;
    size_t open = t.find('(', i), close = t.find(')', i);
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return false;
    std::string_view name = t.substr(i, open - i);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    std::string args(t.substr(open + 1, close - open - 1));
    std::replace(args.begin(), args.end(), ',', ' ');
    float v[6];
    int n = 0;
    for (const char* p = args.c_str(); n < 6;) {
      char* end = nullptr;
      float f = std::strtof(p, &end);
      if (end == p) break;
      v[n++] = f;
      p = end;
    }
    std::array<float, 6> k{1, 0, 0, 1, 0, 0};
    if (name == "translate" && (n == 1 || n == 2)) {
      k[4] = v[0], k[5] = n == 2 ? v[1] : 0;
    } else if (name == "scale" && (n == 1 || n == 2)) {
      k[0] = v[0], k[3] = n == 2 ? v[1] : v[0];
    } else if (name == "rotate" && (n == 1 || n == 3)) {
      float r = v[0] * 3.14159265f / 180, c = std::cos(r), s = std::sin(r);
      float px = n == 3 ? v[1] : 0, py = n == 3 ? v[2] : 0;
      k = {c, s, -s, c, px - c * px + s * py, py - s * px - c * py};
    } else if (name == "matrix" && n == 6) {
      k = {v[0], v[1], v[2], v[3], v[4], v[5]};
    } else {
      return false;
    }
    m = {m[0] * k[0] + m[2] * k[1], m[1] * k[0] + m[3] * k[1], m[0] * k[2] + m[2] * k[3],
         m[1] * k[2] + m[3] * k[3], m[0] * k[4] + m[2] * k[5] + m[4], m[1] * k[4] + m[3] * k[5] + m[5]};
    i = close + 1;
  }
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
  bool allIndexed = false;  // every shape the document draws is in `shapes`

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
      bool draws;   // not definitions: its shapes are drawn
      std::array<float, 6> m;  // its transform, and those above it
      bool known;              // and it is understood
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
      bool blocked = false, drawn = true;
      for (const Open& o : stack) blocked = blocked || o.blocks, drawn = drawn && o.draws;
      std::array<float, 6> m = stack.empty() ? std::array<float, 6>{1, 0, 0, 1, 0, 0} : stack.back().m;
      bool known = stack.empty() || stack.back().known;
      std::string transform;
      bool transformed = Attr(tag, "transform", transform);
      if (transformed) known = known && ApplyTransform(transform, m);
      bool definitions = name == "defs" || name == "clipPath" || name == "linearGradient" || name == "radialGradient";
      if (!selfClosing) {
        stack.push_back({name, transformed || definitions, !definitions, m, known});
        if (drawn && !definitions && name != "g") unindexed = true;  // text, a shape with children
        continue;
      }
      Extent e;
      if (!drawn || name == "stop") continue;
      if (!known || !ShapeExtent(name, tag, e)) {
        unindexed = true;
        continue;
      }
      if (!blocked && !transformed) shapes.push_back({lt, gt + 1, e.y0, e.y1});
      // Where it lands in the root's units, a stroke's reach scaled with it.
      float lo = 1e30f, hi = -1e30f;
      for (float x : {e.x0, e.x1})
        for (float y : {e.y0, e.y1}) {
          float ty = m[1] * x + m[3] * y + m[5];
          lo = std::min(lo, ty), hi = std::max(hi, ty);
        }
      float grow = std::max({1.f, std::hypot(m[0], m[1]), std::hypot(m[2], m[3])});
      reach.push_back({lo - margin * (grow - 1), hi + margin * (grow - 1)});
    }
    allIndexed = !unindexed;
  }
  bool unindexed = false;
  // The rows every drawn shape may reach (root units, before `margin`), transformed or not.
  std::vector<std::pair<float, float>> reach;

  // Whether user units lo..hi lie wholly above or below rows row0..row0+rows of the raster.
  bool Outside(float lo, float hi, int row0, int rows) const {
    float top = vy + row0 * unitsPerPx - margin, bottom = vy + (row0 + rows) * unitsPerPx + margin;
    return hi < top || lo > bottom;
  }
  // Nothing the document draws reaches those rows.
  bool Clear(int row0, int rows) const {
    return allIndexed &&
           std::all_of(reach.begin(), reach.end(), [&](const auto& r) { return Outside(r.first, r.second, row0, rows); });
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
    size_t from = 0;
    for (const Shape& sh : shapes)
      if (Outside(sh.lo, sh.hi, row0, rows)) {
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

}  // namespace

// ---- the job ----------------------------------------------------------------------

bool RasterJob::Size() {
  float w = std::max(width, 1.f), h = std::max(height, 1.f);
  if (scaleY > 0 && std::abs(scaleY - scale) > scale * 0.005f) {
    scale = std::min(scale, kMaxTextureSide / w);
    scaleY = std::min(scaleY, kMaxTextureSide / h);
    pw = std::max(1, static_cast<int>(std::ceil(w * scale)));
    ph = std::max(1, static_cast<int>(std::ceil(h * scaleY)));
    return true;
  }
  SizeWhole();
  return false;
}

void RasterJob::SizeWhole() {
  float w = std::max(width, 1.f), h = std::max(height, 1.f);
  scale = std::max(scale, scaleY);
  scaleY = scale;
  scale = std::min(scale, kMaxTextureSide / std::max(w, h));
  scaleY = scale;
  pw = std::max(1, static_cast<int>(std::ceil(w * scale)));
  ph = std::max(1, static_cast<int>(std::ceil(h * scale)));
}

void RasterJob::Plan(size_t maxBands, long pixelsPerBand, bool leaveOut) {
  bands.clear();
  if (Size()) {
    Band b;
    b.doc = StretchedDoc(*svg, pw, ph);
    b.rows = ph;
    if (!b.doc.empty()) {
      bandW = pw;
      bands.push_back(std::move(b));
      return;
    }
    SizeWhole();
  }
  size_t n = std::min<size_t>(maxBands, static_cast<size_t>(static_cast<long>(pw) * ph / pixelsPerBand));
  BandLayout layout;
  if (n >= 2 && layout.Plan(*svg, pw, ph, leaveOut) && layout.surfH >= static_cast<int>(n) * 16) {
    bandW = layout.surfW;
    for (size_t i = 0; i < n; ++i) {
      Band b;
      b.row0 = static_cast<int>(layout.surfH * i / n);
      b.rows = static_cast<int>(layout.surfH * (i + 1) / n) - b.row0;
      b.above = i > 0 ? 2 : 0;
      b.below = i + 1 < n ? 2 : 0;
      b.doc = layout.Doc(b.row0 - b.above, b.rows + b.above + b.below);
      // A character's layer is mostly clear rows: rasterising them would give zeros.
      b.empty = leaveOut && layout.Clear(b.row0 - b.above, b.rows + b.above + b.below);
      bands.push_back(std::move(b));
    }
  } else {
    bands.emplace_back();
  }
}

void RasterJob::RunBand(size_t i) {
  Band& b = bands[i];
  if (b.empty) return;
  const std::string& doc = b.doc.empty() ? *svg : b.doc;
  std::string unopened;
  const ImageLibrary* img = Images(unopened);
  if (!img) {
    b.error = unopened;
    return;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(doc.data(), static_cast<int>(doc.size()));
  SDL_Surface* surface = rw ? img->LoadSizedSVG_RW(rw, b.doc.empty() ? pw : bandW, b.doc.empty() ? ph : b.above + b.rows + b.below) : nullptr;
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

void RasterJob::Finish() {
  int fullW = 0, fullH = 0, x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  opaque = inside = true;
  fullW = bandW;
  for (const Band& b : bands) {
    if (b.empty) {
      raster.pieces.push_back({nullptr, fullH, 0, b.rows});
      fullH += b.rows;
      opaque = inside = false;
      continue;
    }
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

std::vector<uint32_t> RasterizeSvg(const std::string& svg, int pw, int ph, int bands, bool leaveOut, int& w, int& h) {
  RasterJob job(svg, static_cast<float>(pw), static_cast<float>(ph), 1);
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
    for (int y = std::max(r.y, p.row0); p.surface && y < std::min(r.y + r.h, p.row0 + p.rows); ++y)
      std::memcpy(&px[static_cast<size_t>(y) * w + r.x], p.Row(y - p.row0) + r.x * 4, static_cast<size_t>(r.w) * 4);
    SDL_FreeSurface(p.surface);
  }
  return px;
}

}  // namespace vel::desktop
