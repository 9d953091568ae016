// Drawing of one frame. Sections: frame, components, primitives.
#include "platform/desktop/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "platform/desktop/blend.h"

namespace vel::desktop {

namespace {

Renderer* gActive = nullptr;  // SDL itself is one per process; so is the window drawing it

constexpr float kPressedScale = 0.95f;
constexpr Color kPressedTint{0.8f, 0.8f, 0.8f, 1};
// A label shrinks to fit its box down to this share of its size, then is cut short.
constexpr float kMinTextShare = 0.6f;
// A text whose scale tweens is drawn from its last rendering up to this much larger.
constexpr float kTextGrowBeforeRender = 1.25f;

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Uint8 Byte(float f) { return static_cast<Uint8>(std::lround(std::clamp(f, 0.f, 1.f) * 255)); }

SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

// Screen pixels per local unit along the object's x and y axes.
float ScaleX(const Affine2& q) { return std::hypot(q.a, q.b); }
float ScaleY(const Affine2& q) { return std::hypot(q.c, q.d); }

}  // namespace

Renderer::Renderer(Engine& engine, SDL_Renderer* renderer)
    : engine_(engine), renderer_(renderer), sprites_(engine, renderer), texts_(renderer, engine.log) {
  gActive = this;
  view_ = CurrentView();  // events before the first frame still map through the letterbox
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0;
}

Renderer::~Renderer() {
  if (gActive == this) gActive = nullptr;
}

Renderer* Renderer::Active() { return gActive; }

// ---- frame ------------------------------------------------------------------------

namespace {
// Camera::main looks objects up through Engine::Current, which is only set in a frame.
Camera* MainCamera(Engine& e) {
  return Engine::HasCurrent() && &Engine::Current() == &e ? Camera::main() : nullptr;
}
}  // namespace

View Renderer::CurrentView() const { return ViewOf(MainCamera(engine_)); }

const Camera* Renderer::FrameCamera() {
  if (!Engine::HasCurrent() || &Engine::Current() != &engine_) return nullptr;
  std::vector<Scene*> scenes = engine_.scenes.AllScenes();
  if (const Camera* c = camera_.get(); c && scenes == cameraScenes_ && c->gameObject()->activeInHierarchy() &&
                                       c->gameObject()->tag == "MainCamera")
    return c;
  camera_ = Camera::main();
  cameraScenes_ = std::move(scenes);
  return camera_.get();
}

View Renderer::ViewOf(const Camera* cam) const {
  View v;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  v.vp = Letterbox(std::max(w, 1), std::max(h - reservedTop - reservedBottom, 1));
  v.vp.y += reservedTop;
  if (cam && cam->orthographicSize > 0) {
    Vec3 p = cam->gameObject()->transform.position();
    v.camX = p.x;
    v.camY = p.y;
    v.halfHeight = cam->orthographicSize;
  }
  return v;
}

namespace {
constexpr size_t kMaxDamageRects = 8;
// What is drawn may land a pixel outside an object's rectangle (whole-pixel
// rounding, filtering): boxes are widened by this much.
constexpr int kBoxMargin = 2;
constexpr float kFar = 1 << 28;  // beyond any window, within an int

// The pixels a rectangle of an object's units may touch on screen (`q` maps them).
Box ScreenBox(const Affine2& q, float x0, float y0, float x1, float y1) {
  float l = kFar, t = kFar, r = -kFar, b = -kFar;
  for (Vec2 c : {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}, Vec2{x0, y1}}) {
    Vec2 p = q.Apply(c);
    l = std::min(l, p.x), t = std::min(t, p.y), r = std::max(r, p.x), b = std::max(b, p.y);
  }
  if (!(l <= r && t <= b)) return {};  // not a number
  auto in = [](float v) { return std::clamp(v, -kFar, kFar); };
  return {static_cast<int>(std::floor(in(l))) - kBoxMargin, static_cast<int>(std::floor(in(t))) - kBoxMargin,
          static_cast<int>(std::ceil(in(r))) + kBoxMargin, static_cast<int>(std::ceil(in(b))) + kBoxMargin};
}
Box ToBox(const SDL_Rect& r) { return {r.x, r.y, r.x + r.w, r.y + r.h}; }
SDL_Rect ToRect(const Box& b) { return {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0}; }
}  // namespace

Renderer::DrawnKind Renderer::KindOf(const Component& c) {
  const TypeInfo* info = c.type();
  auto& slot = kinds_[(reinterpret_cast<uintptr_t>(info) >> 4) % kinds_.size()];
  if (info && slot.first == info) return slot.second;
  // The exact type, as typeid tells it: a subclass of Image is not drawn as one.
  const std::type_info& t = typeid(c);
  const DrawnKind kind = t == typeid(Image)            ? DrawnKind::Image
                         : t == typeid(Text)           ? DrawnKind::Text
                         : t == typeid(RawImage)       ? DrawnKind::Raw
                         : t == typeid(ParticleSystem) ? DrawnKind::Particles
                         : t == typeid(RectMask)       ? DrawnKind::Mask
                         : t == typeid(Button)         ? DrawnKind::Button
                                                       : DrawnKind::None;
  if (info) slot = {info, kind};
  return kind;
}

void Renderer::Collect(const Affine2& toScreen) {
  int pressDepth = -1;  // depth of the pressed button while walking its subtree
  Affine2 press;
  stack_.clear();
  items_.clear();
  clips_.clear();
  engine_.ForEachDrawn([&](GameObject* g, int depth) {
    if (pressDepth >= 0 && depth <= pressDepth) pressDepth = -1;
    Affine2 local = g->transform.LocalMatrix();
    if (static_cast<int>(stack_.size()) <= depth) stack_.resize(depth + 1);
    if (static_cast<int>(clipAtDepth_.size()) <= depth) clipAtDepth_.resize(depth + 1);
    stack_[depth] = depth > 0 ? stack_[depth - 1] * local : local;
    int clip = depth > 0 ? clipAtDepth_[depth - 1] : -1;
    // A mask clips its children (not itself) to its rectangle on screen.
    int childClip = clip;
    // The components drawn, in one pass (GetComponent casts each one per type asked).
    Item item{g, {}, {}, nullptr, nullptr, nullptr, nullptr, clip, false};
    const RectMask* mask = nullptr;
    const Button* button = nullptr;
    for (const auto& c : g->components()) {
      const Component& component = *c;
      auto take = [&]<class T>(const T*& slot) {
        if (!slot) slot = static_cast<const T*>(&component);
      };
      switch (KindOf(component)) {
        case DrawnKind::Image: take(item.image); break;
        case DrawnKind::Text: take(item.text); break;
        case DrawnKind::Raw: take(item.raw); break;
        case DrawnKind::Particles: take(item.particles); break;
        case DrawnKind::Mask: take(mask); break;
        case DrawnKind::Button: take(button); break;
        case DrawnKind::None: break;
      }
    }
    if (const RectMask* m = mask; m && m->enabled()) {
      Affine2 q = toScreen * stack_[depth];
      Vec2 hs = g->transform.size * 0.5f;
      float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
      for (Vec2 c : {Vec2{-hs.x, -hs.y}, Vec2{hs.x, -hs.y}, Vec2{hs.x, hs.y}, Vec2{-hs.x, hs.y}}) {
        Vec2 p = q.Apply(c);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
      }
      SDL_Rect r{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                 static_cast<int>(std::ceil(x1) - std::floor(x0)), static_cast<int>(std::ceil(y1) - std::floor(y0))};
      if (clip >= 0) {
        SDL_Rect both;
        if (!SDL_IntersectRect(&r, &clips_[static_cast<size_t>(clip)], &both)) both = {0, 0, 0, 0};
        r = both;
      }
      clips_.push_back(r);
      childClip = static_cast<int>(clips_.size()) - 1;
    }
    clipAtDepth_[depth] = childClip;
    if (pressed_ && pressDepth < 0)
      if (const Button* btn = button; btn && btn == pressed_ && btn->IsTappable()) {
        pressDepth = depth;
        Vec2 c = stack_[depth].Apply({0, 0});  // shrink towards the button's centre
        press = {kPressedScale, 0, 0, kPressedScale, c.x * (1 - kPressedScale), c.y * (1 - kPressedScale)};
      }
    if (!item.image && !item.raw && !item.text && !item.particles) return;
    item.q = toScreen * (pressDepth >= 0 ? press * stack_[depth] : stack_[depth]);
    item.tint = pressDepth >= 0 ? kPressedTint : Color{1, 1, 1, 1};
    items_.push_back(item);
  });
}

void Renderer::ListItems(const Affine2& toScreen) {
  DrawList& l = next_;
  l.Clear();
  auto colour = [&](Color c) {
    for (float f : {c.r, c.g, c.b, c.a}) l.Key(f);
  };
  // The raster a picture is drawn from (the same Get the drawing makes).
  auto texture = [&](Sprite* s, float pxW, float pxH) {
    SpriteTexture* st = s && pxW >= 0.5f && pxH >= 0.5f ? sprites_.Get(*s, pxW, pxH) : nullptr;
    l.Key(static_cast<const void*>(s));  // a picture without a raster draws nothing, none a plain fill
    l.Key(static_cast<const void*>(st));
    if (st) l.Key(st->serial);
  };
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& it = items_[i];
    l.Begin({}, reinterpret_cast<uintptr_t>(it.object));
    l.Key(static_cast<const void*>(it.object));
    for (float f : {it.q.a, it.q.b, it.q.c, it.q.d, it.q.tx, it.q.ty}) l.Key(f);
    colour(it.tint);
    l.Key(it.clip);
    if (it.clip >= 0) {
      const SDL_Rect& c = clips_[static_cast<size_t>(it.clip)];
      for (int v : {c.x, c.y, c.w, c.h}) l.Key(v);
    }
    const float sx = ScaleX(it.q), sy = ScaleY(it.q);
    if (const Image* img = it.image) {
      float w = 0, h = 0;
      const bool shows = img->enabled() && ImageRect(*img, w, h) && !it.masked;
      l.Key(shows ? 1 : it.masked ? 5 : 0);
      if (shows) {
        colour(img->color);
        l.Key(static_cast<int>(img->fillMethod));
        l.Key(img->fillAmount);
        l.Key(w), l.Key(h);
        texture(img->sprite, w * sx, h * sy);
        l.Grow(ScreenBox(it.q, -w / 2, -h / 2, w / 2, h / 2));
      }
    }
    if (const RawImage* raw = it.raw) {
      const Vec2 size = it.object->transform.size;
      l.Key(raw->enabled() && !it.masked ? 2 : it.masked ? 5 : 0);
      if (raw->enabled() && !it.masked) {
        colour(raw->color);
        l.Key(size.x), l.Key(size.y);
        texture(raw->texture, size.x * sx, size.y * sy);
        l.Grow(ScreenBox(it.q, -size.x / 2, -size.y / 2, size.x / 2, size.y / 2));
      }
    }
    if (const Text* t = it.text) {
      const PlacedText& placed = placed_[i];  // placed while the rasters were made
      l.Key(placed.rendered ? 3 : 0);
      if (placed.rendered) {
        // What the string is rendered from, and where and how it is copied.
        l.Key(t->Shown());
        for (int v : {t->fontSize, static_cast<int>(t->alignment), t->bold ? 1 : 0, t->wrap ? 1 : 0,
                      placed.rendered->width, placed.rendered->height, placed.rendered->px})
          l.Key(v);
        colour(t->color);
        for (float f : {placed.quad.x0, placed.quad.y0, placed.quad.x1, placed.quad.y1}) l.Key(f);
        l.Grow(ScreenBox(it.q, placed.quad.x0, placed.quad.y0, placed.quad.x1, placed.quad.y1));
      }
    }
    if (const ParticleSystem* p = it.particles) {
      l.Key(p->enabled() ? 4 : 0);
      // Each live particle as it is drawn: a system at rest changes nothing.
      if (p->enabled())
        ForEachParticle(*p, [&](const Particle& pt) {
          Color c = p->colors.empty() ? Color{} : p->colors[pt.color];
          c.a *= pt.alpha;
          float w = pt.size, h = pt.size;
          Sprite* s = p->sprites.empty() ? nullptr : p->sprites[pt.sprite];
          if (s && s->width > 0) h = pt.size * s->height / s->width;
          colour(c);
          for (float f : {pt.position.x, pt.position.y, w, h}) l.Key(f);
          texture(s, w * sx, h * sy);
          Affine2 at = it.q * Affine2{1, 0, 0, 1, pt.position.x, pt.position.y};
          l.Grow(ScreenBox(at, -w / 2, -h / 2, w / 2, h / 2));
        });
    }
    if (it.clip >= 0) l.Clip(ToBox(clips_[static_cast<size_t>(it.clip)]));
  }
  // The focus ring last, over everything.
  if (GameObject* f = engine_.input.focused()) {
    SDL_Rect edges[4];
    FocusRing(*f, toScreen, edges);
    l.Begin(ToBox(edges[0]).Union(ToBox(edges[1])).Union(ToBox(edges[2])).Union(ToBox(edges[3])));
    l.Key(static_cast<const void*>(f));
    for (const SDL_Rect& e : edges)
      for (int v : {e.x, e.y, e.w, e.h}) l.Key(v);
  }
}

void Renderer::DrawFrame() {
  ++counts_.frames;
  const Camera* cam = FrameCamera();
  view_ = ViewOf(cam);
  frame_ = nullptr;
  if (software_)
    if (SDL_Surface* s = SDL_GetWindowSurface(SDL_RenderGetWindow(renderer_));
        s && (s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888) &&
        s->w >= view_.vp.x + view_.vp.w && s->h >= view_.vp.y + view_.vp.h)
      frame_ = s;
  sdlQueued_ = false;
  clipOn_ = false;
  SDL_Color b = ToSdl(cam ? cam->background : Camera{}.background);
  SDL_Rect vp{view_.vp.x, view_.vp.y, view_.vp.w, view_.vp.h};

  // Walk once to place everything, rasterise what is missing (in parallel), then list it.
  const Affine2 toScreen = view_.WorldToScreen();
  Collect(toScreen);
  // Transparent images are included, so a fade-in does not stall on its first frame.
  wants_.clear();
  auto want = [&](Sprite* s, float pxW, float pxH) {
    if (pxW >= 0.5f && pxH >= 0.5f) wants_.push_back({s, pxW, pxH});
  };
  for (Item& it : items_) {
    // Pictures wholly outside the mask that clips them (a scroller's items out of
    // view) draw nothing: they are not rasterised until they come into view.
    auto outside = [&](float w, float h) {
      return it.clip >= 0 &&
             !ScreenBox(it.q, -w / 2, -h / 2, w / 2, h / 2).Intersects(ToBox(clips_[static_cast<size_t>(it.clip)]));
    };
    float w, h;
    if (it.image && it.image->enabled() && ImageRect(*it.image, w, h)) {
      it.masked = outside(w, h);
      if (it.image->sprite && !it.masked) want(it.image->sprite, w * ScaleX(it.q), h * ScaleY(it.q));
    }
    if (it.raw && it.raw->enabled()) {
      Vec2 size = it.object->transform.size;
      it.masked = it.masked || outside(size.x, size.y);
      if (it.raw->texture && !it.masked) want(it.raw->texture, size.x * ScaleX(it.q), size.y * ScaleY(it.q));
    }
  }
  // The frame's new strings are rendered here while worker threads rasterise.
  placed_.assign(items_.size(), PlacedText{});
  // The game area at a new size (a banner took its strip), first changed or held
  // again after changes: the rasters of the old size are made again now. While a
  // window edge is dragged, frame after frame, they are drawn scaled.
  auto same = [](const SDL_Rect& a, const SDL_Rect& b) { return a.w == b.w && a.h == b.h; };
  const bool resized =
      rasterArea_.w > 0 && !same(vp, rasterArea_) && (same(lastArea_, areaBefore_) || same(vp, lastArea_));
  if (resized || rasterArea_.w == 0) rasterArea_ = vp;
  areaBefore_ = lastArea_;
  lastArea_ = vp;
  sprites_.Prefetch(wants_, [&] {
    for (size_t i = 0; i < items_.size(); ++i)
      if (const Item& it = items_[i]; it.text && TextShows(*it.text, it.tint)) placed_[i] = PlaceDrawnText(*it.text, it.q);
  }, resized);
  if (counts_.frames % 600 == 0) {  // texts gone or hidden for a while
    const uint64_t now = static_cast<uint64_t>(engine_.time.frameCount());
    std::erase_if(textScales_, [&](const auto& kv) { return kv.second.frame + 1 < now; });
  }
  ListItems(toScreen);
  // What every pixel depends on: the letterbox, camera, background and the window's pixels.
  nextFrame_.Clear();
  nextFrame_.Begin({});
  for (int v : {vp.x, vp.y, vp.w, vp.h, reservedTop, reservedBottom, int{b.r}, int{b.g}, int{b.b}}) nextFrame_.Key(v);
  for (float f : {view_.camX, view_.camY, view_.halfHeight}) nextFrame_.Key(f);
  nextFrame_.Key(static_cast<const void*>(frame_));
  if (frame_) {
    nextFrame_.Key(frame_->w), nextFrame_.Key(frame_->h), nextFrame_.Key(frame_->pitch);
    nextFrame_.Key(static_cast<const void*>(frame_->pixels));
  }

  const bool overlayNow = overlayState && overlayState(nextFrame_);
  const Box area{0, 0, vp.w, vp.h};
  bool whole = whole_ || alwaysWhole || overlayNow || overlayShown_ || drawnFrame_.size() == 0 ||
               !nextFrame_.Same(0, drawnFrame_, 0);
  if (!whole) {
    damage_ = Damage(drawn_, next_, area, kMaxDamageRects);
    // Without pixels kept between frames, a changed frame is drawn whole.
    if (!frame_ && !damage_.empty()) whole = true;
  }
  if (whole) damage_.assign(1, area);
  whole_ = false;
  overlayShown_ = overlayNow;
  direct_ = frame_ != nullptr;
  auto done = [&] {
    frame_ = nullptr;
    texts_.EndFrame(engine_.time.unscaledTime());
    std::swap(drawn_, next_);
    std::swap(drawnFrame_, nextFrame_);
  };
  if (damage_.empty()) {
    done();
    return;
  }
  ++counts_.drawn;
  if (whole) ++counts_.whole;

  SDL_RenderSetViewport(renderer_, nullptr);
  if (!frame_) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    Drew(true);
    SDL_RenderClear(renderer_);
    SDL_RenderSetViewport(renderer_, &vp);
    SDL_SetRenderDrawColor(renderer_, b.r, b.g, b.b, 255);
    Drew(true);
    SDL_RenderFillRect(renderer_, nullptr);
  } else {
    SDL_RenderSetViewport(renderer_, &vp);
  }
  back_ = 0xff000000u | static_cast<uint32_t>(b.r) << 16 | static_cast<uint32_t>(b.g) << 8 | b.b;
  cover_ = {};
  toScreen_ = toScreen;
  if (frame_) {
    if (whole) DrawBars();
    if (SDL_Rect c{0, 0, 0, 0}; OpaqueCover(c)) cover_ = ToBox(c).Intersect(area);
  }
  bool redo = false;
  for (const Box& d : damage_) redo = DrawArea(d, whole, next_) || redo;
  if (redo) {
    ++counts_.redone;
    damage_.assign(1, area);
    DrawArea(area, true, next_);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  clipOn_ = false;
  if (whole && overlay) overlay(view_);
  for (const Box& d : damage_) counts_.areas += static_cast<double>(d.area()) / static_cast<double>(area.area());
  done();
  framePending_ = true;
  // Frames drawn before one present (a picture read in the middle of a step) all show.
  if (whole || !direct_) unshownWhole_ = true;
  else unshown_.insert(unshown_.end(), damage_.begin(), damage_.end());
}

void Renderer::RedrawWhole() {
  if (!direct_ || items_.size() + 1 < drawn_.size()) return;
  frame_ = SDL_GetWindowSurface(SDL_RenderGetWindow(renderer_));
  if (!frame_) return;
  sdlQueued_ = false;
  SDL_Rect vp{view_.vp.x, view_.vp.y, view_.vp.w, view_.vp.h};
  SDL_RenderSetViewport(renderer_, &vp);
  DrawBars();
  const Box area{0, 0, vp.w, vp.h};
  DrawArea(area, true, drawn_);
  SDL_RenderSetClipRect(renderer_, nullptr);
  clipOn_ = false;
  if (overlay) overlay(view_);
  frame_ = nullptr;
  damage_.assign(1, area);
  framePending_ = true;
  unshownWhole_ = true;
}

void Renderer::DrawBars() {
  const SDL_Rect vp{view_.vp.x, view_.vp.y, view_.vp.w, view_.vp.h};
  auto black = [&](SDL_Rect r) {
    if (r.w > 0 && r.h > 0) Drew(false), blend::Fill(FramePixel(r.x, r.y), FrameStride(), r.w, r.h, 0xff000000u, false);
  };
  black({0, 0, frame_->w, vp.y});
  black({0, vp.y + vp.h, frame_->w, frame_->h - vp.y - vp.h});
  black({0, vp.y, vp.x, vp.h});
  black({vp.x + vp.w, vp.y, frame_->w - vp.x - vp.w, vp.h});
}

bool Renderer::DrawArea(const Box& d, bool whole, DrawList& list) {
  area_ = ToRect(d);
  const Box area{0, 0, view_.vp.w, view_.vp.h};
  if (frame_) {
    // The game area in the camera's colour but where an opaque first picture
    // covers it: each pixel written once.
    auto fill = [&](Box r) {
      if (r.empty()) return;
      Drew(false);
      blend::Fill(FramePixel(view_.vp.x + r.x0, view_.vp.y + r.y0), FrameStride(), r.x1 - r.x0, r.y1 - r.y0, back_, false);
    };
    Box c = cover_.Intersect(d);
    if (c.empty()) {
      fill(d);
    } else {
      fill({d.x0, d.y0, d.x1, c.y0});
      fill({d.x0, c.y1, d.x1, d.y1});
      fill({d.x0, c.y0, c.x0, c.y1});
      fill({c.x1, c.y0, d.x1, c.y1});
    }
  }
  bool redo = false;
  int clipNow = -2;
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& it = items_[i];
    const Box box = list.box(i).Intersect(area);
    if (!whole && !box.Intersects(d)) continue;
    if (it.clip != clipNow) {
      clipNow = it.clip;
      clipOn_ = clipNow >= 0;
      if (clipOn_) clip_ = clips_[static_cast<size_t>(clipNow)];
      SDL_Rect c = clipOn_ ? clip_ : area_;
      if (clipOn_ && !whole && !SDL_IntersectRect(&c, &area_, &c)) c = {0, 0, 0, 0};
      // Drawn whole, what no mask clips is not clipped at all, as it always was.
      SDL_RenderSetClipRect(renderer_, whole && !clipOn_ ? nullptr : &c);
    }
    if (it.clip >= 0 && (clips_[static_cast<size_t>(it.clip)].w <= 0 || clips_[static_cast<size_t>(it.clip)].h <= 0))
      continue;
    sdlDrawn_ = false;
    if (it.image && !it.masked) DrawImage(*it.image, it.q, it.tint);
    if (it.raw && !it.masked) DrawRawImage(*it.raw, it.q, it.tint);
    if (it.text) DrawText(*it.text, placed_[i], it.q, it.tint);
    if (it.particles) DrawParticles(*it.particles, it.q, it.tint);
    list.SetWholeOnly(i, sdlDrawn_);
    // SDL's drawing cut short by a clip may differ from it drawn whole.
    if (!whole && sdlDrawn_ && !d.Contains(box)) redo = true;
  }
  SDL_RenderSetClipRect(renderer_, whole ? nullptr : &area_);
  clipOn_ = false;
  if (GameObject* f = engine_.input.focused(); f && (whole || list.box(items_.size()).Intersects(d)))
    DrawFocusRing(*f, toScreen_);
  return redo;
}

void Renderer::Present() {
  if (!framePending_) return;
  framePending_ = false;
  ++counts_.presents;
  if (unshownWhole_) {
    unshownWhole_ = false;
    unshown_.clear();
    SDL_RenderPresent(renderer_);
    return;
  }
  // Only the redrawn rectangles go to the screen.
  SDL_RenderFlush(renderer_);
  presentRects_.clear();
  for (const Box& d : unshown_) {
    SDL_Rect r = ToRect(d);
    r.x += view_.vp.x, r.y += view_.vp.y;
    presentRects_.push_back(r);
  }
  unshown_.clear();
  SDL_UpdateWindowSurfaceRects(SDL_RenderGetWindow(renderer_), presentRects_.data(), static_cast<int>(presentRects_.size()));
}

bool Renderer::ReadFrame(std::vector<uint8_t>& rgb, int& w, int& h) {
  if (!framePending_) {
    // Without a frame drawn since the last present, the window's own pixels hold the
    // picture when they last between frames; otherwise it is drawn whole now.
    if (!direct_) whole_ = true;
    DrawFrame();
  }
  w = view_.vp.w;
  h = view_.vp.h;
  rgb.assign(static_cast<size_t>(w) * h * 3, 0);
  // With the viewport set, a null rectangle reads the game area only.
  SDL_Rect vp{view_.vp.x, view_.vp.y, view_.vp.w, view_.vp.h};
  SDL_RenderSetViewport(renderer_, &vp);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), w * 3) != 0) {
    engine_.log.Write(std::string("Desktop: cannot read the frame: ") + SDL_GetError(), LogLevel::Error);
    return false;
  }
  return true;
}

void Renderer::CopyToGameArea(SDL_Texture* texture, int x, int y, float alpha) {
  SDL_Color c{255, 255, 255, Byte(alpha)};
  if (!texture || c.a == 0 || DirectCopy(Tex{texture}, x, y, c)) return;
  SDL_Rect dst{x, y, 0, 0};
  SDL_QueryTexture(texture, nullptr, nullptr, &dst.w, &dst.h);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, c.a);
  Drew(true);
  SDL_RenderCopy(renderer_, texture, nullptr, &dst);
}

// ---- components -------------------------------------------------------------------

bool Renderer::ImageRect(const Image& img, float& w, float& h) {
  w = img.gameObject()->transform.size.x;
  h = img.gameObject()->transform.size.y;
  if (img.preserveAspect && img.sprite && img.sprite->width > 0 && img.sprite->height > 0) {
    float aspect = img.sprite->width / img.sprite->height;
    if (w / std::max(h, 1e-6f) > aspect) w = h * aspect;
    else h = w / aspect;
  }
  return w > 0 && h > 0;
}

Renderer::Tex Renderer::TexOf(const SpriteTexture& st) {
  return {st.texture, st.opaque, st.fullW, st.fullH, {st.cropX, st.cropY, st.width, st.height}, st.opaqueInside};
}

void Renderer::DrawImage(const Image& img, const Affine2& q, Color tint) {
  if (!img.enabled()) return;
  Color c = Mul(img.color, tint);
  if (c.a <= 0) return;
  float w, h;
  if (!ImageRect(img, w, h)) return;
  float pxW = w * ScaleX(q), pxH = h * ScaleY(q);
  if (pxW < 0.5f || pxH < 0.5f) return;
  Tex tex;
  if (img.sprite) {
    SpriteTexture* st = sprites_.Get(*img.sprite, pxW, pxH);
    if (!st) return;
    tex = TexOf(*st);
  }
  switch (img.fillMethod) {
    case FillMethod::None:
      DrawQuad(tex, q, FullQuad(w, h), c);
      break;
    case FillMethod::Horizontal:
    case FillMethod::Vertical:
      if (img.fillAmount > 0) DrawQuad(tex, q, FillQuad(img.fillMethod, img.fillAmount, w, h), c);
      break;
    case FillMethod::Radial360:
      if (img.fillAmount >= 1) DrawQuad(tex, q, FullQuad(w, h), c);
      else if (img.fillAmount > 0) DrawFan(tex, q, w, h, img.fillAmount, c);
      break;
  }
}

void Renderer::DrawRawImage(const RawImage& img, const Affine2& q, Color tint) {
  if (!img.enabled()) return;
  Color c = Mul(img.color, tint);
  if (c.a <= 0) return;
  float w = img.gameObject()->transform.size.x, h = img.gameObject()->transform.size.y;
  float pxW = w * ScaleX(q), pxH = h * ScaleY(q);
  if (pxW < 0.5f || pxH < 0.5f) return;
  Tex tex;
  if (img.texture) {
    SpriteTexture* st = sprites_.Get(*img.texture, pxW, pxH);
    if (!st) return;
    tex = TexOf(*st);
  }
  DrawQuad(tex, q, FullQuad(w, h), c);
}

Renderer::PlacedText Renderer::PlaceText(const Text& t, const Affine2& q, uint64_t replaces) {
  PlacedText placed;
  float sx = ScaleX(q), sy = ScaleY(q);
  if (t.text.empty() || sx <= 0 || sy <= 0) return placed;
  int px = static_cast<int>(std::lround(t.fontSize * sy));
  if (px < 1) return placed;
  const float w = t.gameObject()->transform.size.x, h = t.gameObject()->transform.size.y;
  TextCache::Fit fit;
  fit.boxW = w > 0 ? std::max(1, static_cast<int>(std::floor(w * sx))) : 0;
  fit.boxH = h > 0 ? std::max(1, static_cast<int>(std::floor(h * sy))) : 0;
  fit.minPx = std::max(1, static_cast<int>(std::lround(px * kMinTextShare)));
  fit.wrap = t.wrap;
  const TextCache::Rendered* r =
      texts_.Get(t.Shown(), px, fit, t.bold, static_cast<TextCache::Align>(static_cast<int>(t.alignment) % 3), replaces);
  if (!r) return placed;
  int anchor = static_cast<int>(t.alignment);
  int col = anchor % 3, row = anchor / 3;
  float tw = r->width / sx, th = r->height / sy;  // the texture, in the object's units
  float x0 = col == 0 ? -w / 2 : col == 1 ? -tw / 2 : w / 2 - tw;
  float y1 = row == 0 ? h / 2 : row == 1 ? th / 2 : -h / 2 + th;
  placed.rendered = r;
  placed.quad = Quad{x0, y1 - th, x0 + tw, y1};
  return placed;
}

bool Renderer::TextShows(const Text& t, Color tint) {
  return t.enabled() && !t.text.empty() && Mul(t.color, tint).a > 0;
}

Renderer::PlacedText Renderer::PlaceDrawnText(const Text& t, const Affine2& q) {
  const float sx = ScaleX(q), sy = ScaleY(q);
  TextScale& m = textScales_[&t];
  // Game frames, not frames drawn: a screenshot drawn after steps not drawn is no tween.
  const uint64_t frame = static_cast<uint64_t>(engine_.time.frameCount());
  // Its scale changing since the last frame (a pop-in, a card closing): the string
  // as rendered before, scaled, unless drawn clearly larger than that; rendered
  // again once the scale holds. Rendering each size on the way costs milliseconds.
  // Placed again in the same frame (a frame read back), it is placed as it was.
  bool resized = false;
  if (m.frame != frame) {
    const bool tweening = m.frame + 1 == frame && (sx != m.lastX || sy != m.lastY) && m.madeX > 0 && m.madeY > 0 &&
                          sx <= m.madeX * kTextGrowBeforeRender && sy <= m.madeY * kTextGrowBeforeRender;
    m.frame = frame;
    m.lastX = sx, m.lastY = sy;
    if (!tweening) {
      resized = m.madeX != sx || m.madeY != sy;
      m.madeX = sx, m.madeY = sy;
    }
  }
  // The rendering of the size it grew past is of no use to a later frame: a
  // paragraph's sizes on the way would otherwise fill the cache's spare bytes.
  const uint64_t replaces = resized ? m.rendered : 0;
  const float kx = m.madeX / sx, ky = m.madeY / sy;
  PlacedText placed = m.madeX == sx && m.madeY == sy
                          ? PlaceText(t, q, replaces)
                          : PlaceText(t, Affine2{q.a * kx, q.b * kx, q.c * ky, q.d * ky, q.tx, q.ty}, replaces);
  if (placed.rendered) m.rendered = placed.rendered->serial;
  return placed;
}

void Renderer::DrawText(const Text& t, const PlacedText& placed, const Affine2& q, Color tint) {
  if (!TextShows(t, tint)) return;
  if (placed.rendered) DrawQuad(Tex{placed.rendered->texture}, q, placed.quad, Mul(t.color, tint), true);
}

void Renderer::DrawParticles(const ParticleSystem& p, const Affine2& q, Color tint) {
  if (!p.enabled()) return;
  float sx = ScaleX(q), sy = ScaleY(q);
  ForEachParticle(p, [&](const Particle& pt) {
    Color c = p.colors.empty() ? Color{} : p.colors[pt.color];
    c.a *= pt.alpha;
    c = Mul(c, tint);
    if (c.a <= 0.004f) return;
    float w = pt.size, h = pt.size;
    Tex tex;
    if (Sprite* s = p.sprites.empty() ? nullptr : p.sprites[pt.sprite]) {
      if (s->width > 0) h = pt.size * s->height / s->width;
      SpriteTexture* st = sprites_.Get(*s, w * sx, h * sy);
      if (!st) return;
      tex = TexOf(*st);
    } else {
      tex.texture = sprites_.Dot();
    }
    Affine2 at = q * Affine2{1, 0, 0, 1, pt.position.x, pt.position.y};
    DrawQuad(tex, at, FullQuad(w, h), c);
  });
}

// ---- primitives -------------------------------------------------------------------

bool Renderer::ClipToPart(Quad& quad, const Tex& t) {
  const float pu0 = static_cast<float>(t.part.x) / t.fullW, pu1 = static_cast<float>(t.part.x + t.part.w) / t.fullW;
  const float pv0 = static_cast<float>(t.part.y) / t.fullH, pv1 = static_cast<float>(t.part.y + t.part.h) / t.fullH;
  float u0 = std::max(quad.u0, pu0), u1 = std::min(quad.u1, pu1);
  float v0 = std::max(quad.v0, pv0), v1 = std::min(quad.v1, pv1);
  if (u0 >= u1 || v0 >= v1) return false;
  // u runs along x from x0; v runs down from y1.
  auto x = [&](float u) { return quad.x0 + (u - quad.u0) / (quad.u1 - quad.u0) * (quad.x1 - quad.x0); };
  auto y = [&](float v) { return quad.y1 - (v - quad.v0) / (quad.v1 - quad.v0) * (quad.y1 - quad.y0); };
  auto tu = [&](float u) { return std::clamp((u - pu0) / (pu1 - pu0), 0.f, 1.f); };
  auto tv = [&](float v) { return std::clamp((v - pv0) / (pv1 - pv0), 0.f, 1.f); };
  quad = {x(u0), y(v1), x(u1), y(v0), tu(u0), tv(v0), tu(u1), tv(v1)};
  return true;
}

void Renderer::DrawQuad(const Tex& t, const Affine2& q, Quad quad, Color c, bool snap) {
  SDL_Texture* tex = t.texture;
  SDL_Color col = ToSdl(c);
  // A copy of an opaque texture at full alpha overwrites: no per-pixel blending.
  if (tex) SDL_SetTextureBlendMode(tex, t.opaque && col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  float sx = ScaleX(q), sy = ScaleY(q);
  // Columns at right angles: a rotated, scaled, maybe mirrored rectangle.
  bool similar = std::abs(q.a * q.c + q.b * q.d) <= 1e-4f * sx * sy;
  double angle = std::atan2(q.b, q.a) * 180.0 / 3.14159265358979;
  // Local y is up and screen y is down: an unmirrored object has a negative determinant.
  bool mirrored = q.a * q.d - q.b * q.c > 0;
  bool upright = similar && std::abs(angle) < 1e-3 && !mirrored;
  bool wholeQuad = quad.u0 == 0 && quad.v0 == 0 && quad.u1 == 1 && quad.v1 == 1;
  if (tex && t.cropped()) {
    Vec2 centre = q.Apply({(quad.x0 + quad.x1) / 2, (quad.y0 + quad.y1) / 2});
    float w = (quad.x1 - quad.x0) * sx, h = (quad.y1 - quad.y0) * sy;
    if (wholeQuad && upright && sx > 0 && sy > 0) {
      SDL_FRect dst;
      if (std::abs(t.fullW - w) <= 1.f && std::abs(t.fullH - h) <= 1.f) {
        // Where the whole raster would land 1:1 (below), moved to the part it keeps.
        dst = {std::round(centre.x - t.fullW / 2.f) + t.part.x, std::round(centre.y - t.fullH / 2.f) + t.part.y,
               static_cast<float>(t.part.w), static_cast<float>(t.part.h)};
        if (DirectCopy(t, static_cast<int>(dst.x), static_cast<int>(dst.y), col)) return;
      } else {
        // Scaled: the whole raster's pixel rectangle as SDL would cut it (it truncates,
        // viewport included), and the part's share of it, so edges stay where they were.
        float ox = static_cast<float>(view_.vp.x), oy = static_cast<float>(view_.vp.y);
        float x0 = std::trunc(ox + centre.x - w / 2) - ox, y0 = std::trunc(oy + centre.y - h / 2) - oy;
        float fw = std::trunc(w), fh = std::trunc(h);
        float l = std::round(t.part.x * fw / t.fullW), r = std::round((t.part.x + t.part.w) * fw / t.fullW);
        float tp = std::round(t.part.y * fh / t.fullH), b = std::round((t.part.y + t.part.h) * fh / t.fullH);
        if (r <= l || b <= tp) return;
        dst = {x0 + l, y0 + tp, r - l, b - tp};
      }
      if (DirectScaled(t, dst, col)) return;
      SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
      SDL_SetTextureAlphaMod(tex, col.a);
      Drew(true);
      SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
      return;
    }
    if (!ClipToPart(quad, t)) return;
  }
  bool wholeTexture = quad.u0 == 0 && quad.v0 == 0 && quad.u1 == 1 && quad.v1 == 1;
  if (similar && sx > 0 && sy > 0 && (wholeTexture || !tex)) {
    Vec2 centre = q.Apply({(quad.x0 + quad.x1) / 2, (quad.y0 + quad.y1) / 2});
    float w = (quad.x1 - quad.x0) * sx, h = (quad.y1 - quad.y0) * sy;
    SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
    if (upright && tex) {
      // A texture made for this size (rasters, text) is copied 1:1 on whole pixels:
      // sharper, and the software renderer skips its stretch-and-blend path.
      int tw = 0, th = 0;
      SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
      bool fits = std::abs(tw - w) <= 1.f && std::abs(th - h) <= 1.f;
      if (fits || snap) {
        dst.w = fits ? static_cast<float>(tw) : std::round(w);
        dst.h = fits ? static_cast<float>(th) : std::round(h);
        dst.x = std::round(centre.x - dst.w / 2);
        dst.y = std::round(centre.y - dst.h / 2);
      }
      if (static_cast<int>(dst.w) == tw && static_cast<int>(dst.h) == th &&
          DirectCopy(t, static_cast<int>(dst.x), static_cast<int>(dst.y), col))
        return;
    }
    if (!tex && upright) {
      if (frame_) {
        // Cut as SDL cuts a float rectangle: truncated, the viewport's offset included.
        float ox = static_cast<float>(view_.vp.x), oy = static_cast<float>(view_.vp.y);
        SDL_Rect r{static_cast<int>(ox + dst.x) - view_.vp.x, static_cast<int>(oy + dst.y) - view_.vp.y,
                   static_cast<int>(dst.w), static_cast<int>(dst.h)};
        DirectFill(r, col);
        return;
      }
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
      Drew(true);
      SDL_RenderFillRectF(renderer_, &dst);
      return;
    }
    if (tex) {
      if (upright && DirectScaled(t, dst, col)) return;
      Drew(true);
      SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
      SDL_SetTextureAlphaMod(tex, col.a);
      // The software renderer's RenderCopyEx copies, rotates and blits even at 0 degrees.
      if (upright) SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
      else SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, angle, nullptr, mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
      return;
    }
  }
  // Anything else (partial textures, sheared rectangles, rotated plain colour) as two triangles.
  const Vec2 corners[4] = {q.Apply({quad.x0, quad.y1}), q.Apply({quad.x1, quad.y1}), q.Apply({quad.x1, quad.y0}),
                           q.Apply({quad.x0, quad.y0})};
  const SDL_FPoint uv[4] = {{quad.u0, quad.v0}, {quad.u1, quad.v0}, {quad.u1, quad.v1}, {quad.u0, quad.v1}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {{corners[i].x, corners[i].y}, col, uv[i]};
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  Drew(true);
  if (!tex) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer_, tex, v, 4, indices, 6);
}

void Renderer::DrawFan(const Tex& t, const Affine2& q, float w, float h, float amount, Color c) {
  std::vector<Vec2> outline = RadialFan(w, h, amount);
  if (outline.size() < 2) return;
  SDL_Color col = ToSdl(c);
  SDL_Texture* tex = t.texture;
  if (tex) SDL_SetTextureBlendMode(tex, t.opaque && col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  // The part of the picture the texture holds, in the object's units (y up).
  float px0 = -w / 2, px1 = w / 2, py0 = -h / 2, py1 = h / 2;
  if (tex && t.cropped()) {
    px0 = (static_cast<float>(t.part.x) / t.fullW - 0.5f) * w;
    px1 = (static_cast<float>(t.part.x + t.part.w) / t.fullW - 0.5f) * w;
    py1 = (0.5f - static_cast<float>(t.part.y) / t.fullH) * h;
    py0 = (0.5f - static_cast<float>(t.part.y + t.part.h) / t.fullH) * h;
  }
  fanVerts_.clear();
  fanIndices_.clear();
  auto vertex = [&](Vec2 p) {
    Vec2 s = q.Apply(p);
    SDL_FPoint uv{std::clamp((p.x - px0) / (px1 - px0), 0.f, 1.f), std::clamp((py1 - p.y) / (py1 - py0), 0.f, 1.f)};
    return SDL_Vertex{{s.x, s.y}, col, uv};
  };
  // Each triangle of the fan cut to that part (a convex polygon), drawn as a fan of its own.
  std::vector<Vec2>& poly = fanPoly_;
  std::vector<Vec2>& next = fanNext_;
  for (size_t i = 0; i + 1 < outline.size(); ++i) {
    poly.assign({Vec2{0, 0}, outline[i], outline[i + 1]});
    if (tex && t.cropped()) {
      // Sutherland-Hodgman against the four edges.
      auto cut = [&](auto inside, auto cross) {
        next.clear();
        for (size_t k = 0; k < poly.size(); ++k) {
          Vec2 a = poly[k], b = poly[(k + 1) % poly.size()];
          bool ia = inside(a), ib = inside(b);
          if (ia) next.push_back(a);
          if (ia != ib) next.push_back(cross(a, b));
        }
        poly.swap(next);
      };
      auto atX = [](float x) {
        return [x](Vec2 a, Vec2 b) { float f = (x - a.x) / (b.x - a.x); return Vec2{x, a.y + f * (b.y - a.y)}; };
      };
      auto atY = [](float y) {
        return [y](Vec2 a, Vec2 b) { float f = (y - a.y) / (b.y - a.y); return Vec2{a.x + f * (b.x - a.x), y}; };
      };
      cut([&](Vec2 p) { return p.x >= px0; }, atX(px0));
      cut([&](Vec2 p) { return p.x <= px1; }, atX(px1));
      cut([&](Vec2 p) { return p.y >= py0; }, atY(py0));
      cut([&](Vec2 p) { return p.y <= py1; }, atY(py1));
      if (poly.size() < 3) continue;
    }
    int base = static_cast<int>(fanVerts_.size());
    for (Vec2 p : poly) fanVerts_.push_back(vertex(p));
    for (int k = 1; k + 1 < static_cast<int>(poly.size()); ++k) fanIndices_.insert(fanIndices_.end(), {base, base + k, base + k + 1});
  }
  if (fanIndices_.empty()) return;
  Drew(true);
  if (!tex) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer_, tex, fanVerts_.data(), static_cast<int>(fanVerts_.size()), fanIndices_.data(),
                     static_cast<int>(fanIndices_.size()));
}

// ---- direct drawing (software renderer) --------------------------------------------

bool Renderer::OpaqueCover(SDL_Rect& r) {
  if (items_.empty()) return false;
  const Item& it = items_.front();
  const Image* img = it.image;
  if (it.clip >= 0 || !img || !img->enabled() || !img->sprite || img->fillMethod != FillMethod::None) return false;
  Color c = Mul(img->color, it.tint);
  if (c.r < 1 || c.g < 1 || c.b < 1 || c.a < 1) return false;  // tinted or see-through
  const Affine2& q = it.q;
  if (q.b != 0 || q.c != 0 || q.a <= 0 || q.d >= 0) return false;  // upright, unmirrored
  float w, h;
  if (!ImageRect(*img, w, h)) return false;
  SpriteTexture* st = sprites_.Get(*img->sprite, w * q.a, h * -q.d);
  if (!st || !st->opaqueInside || st->cropped() || !st->Fits(w * q.a, h * -q.d)) return false;
  // Where DrawQuad puts a texture drawn 1:1.
  Vec2 centre = q.Apply({0, 0});
  r = {static_cast<int>(std::round(centre.x - st->width / 2.f)), static_cast<int>(std::round(centre.y - st->height / 2.f)),
       st->width - 1, st->height - 1};
  return true;
}

uint32_t* Renderer::FramePixel(int x, int y) const {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(frame_->pixels) + y * frame_->pitch) + x;
}

int Renderer::FrameStride() const { return frame_->pitch / 4; }

bool Renderer::ClipToFrame(SDL_Rect& r) const {
  SDL_Rect area = area_;
  if (clipOn_ && !SDL_IntersectRect(&area, &clip_, &area)) return false;
  return SDL_IntersectRect(&r, &area, &r);
}

void Renderer::FocusRing(const GameObject& g, const Affine2& toScreen, SDL_Rect edges[4]) const {
  // A gold frame a little outside the button's rectangle, 4 design pixels thick.
  Affine2 q = toScreen * g.transform.WorldMatrix();
  Vec2 hs = g.transform.size * 0.5f;
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (Vec2 c : {Vec2{-hs.x, -hs.y}, Vec2{hs.x, -hs.y}, Vec2{hs.x, hs.y}, Vec2{-hs.x, hs.y}}) {
    Vec2 p = q.Apply(c);
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  const int t = std::max(2, static_cast<int>(std::lround(view_.vp.h * 6.0 / 1920))), pad = t;
  const int l = static_cast<int>(std::floor(x0)) - pad - t, top = static_cast<int>(std::floor(y0)) - pad - t;
  const int w = static_cast<int>(std::ceil(x1) - std::floor(x0)) + 2 * (pad + t);
  const int h = static_cast<int>(std::ceil(y1) - std::floor(y0)) + 2 * (pad + t);
  edges[0] = {l, top, w, t};
  edges[1] = {l, top + h - t, w, t};
  edges[2] = {l, top, t, h};
  edges[3] = {l + w - t, top, t, h};
}

void Renderer::DrawFocusRing(const GameObject& g, const Affine2& toScreen) {
  SDL_Rect edges[4];
  FocusRing(g, toScreen, edges);
  const SDL_Color gold{255, 196, 40, 255};
  for (SDL_Rect r : edges) {
    if (frame_) {
      DirectFill(r, gold);
      continue;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, gold.r, gold.g, gold.b, gold.a);
    Drew(true);
    SDL_RenderFillRect(renderer_, &r);
  }
}

void Renderer::DirectFill(SDL_Rect r, SDL_Color c) {
  if (c.a == 0 || !ClipToFrame(r)) return;
  if (sdlQueued_) SDL_RenderFlush(renderer_), sdlQueued_ = false;
  Drew(false);
  uint32_t argb = static_cast<uint32_t>(c.a) << 24 | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
  blend::Fill(FramePixel(view_.vp.x + r.x, view_.vp.y + r.y), FrameStride(), r.w, r.h, argb, true);
}

Renderer::Direct Renderer::LockDirect(SDL_Texture* texture, SDL_Rect& r, void*& pixels, int& pitch) {
  if (!ClipToFrame(r)) return Direct::Hidden;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return Direct::Failed;
  if (sdlQueued_) SDL_RenderFlush(renderer_), sdlQueued_ = false;
  Drew(false);
  return Direct::Locked;
}

bool Renderer::DirectCopy(const Tex& t, int x, int y, SDL_Color c) {
  if (!frame_ || !t.texture) return false;
  Uint32 format = 0;
  int tw = 0, th = 0;
  // Streaming ARGB textures of the software renderer lock in place: their pixels.
  if (SDL_QueryTexture(t.texture, &format, nullptr, &tw, &th) != 0 || format != SDL_PIXELFORMAT_ARGB8888) return false;
  SDL_Rect r{x, y, tw, th};
  void* pixels = nullptr;
  int pitch = 0;
  if (Direct d = LockDirect(t.texture, r, pixels, pitch); d != Direct::Locked) return d == Direct::Hidden;
  const uint32_t* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels) + (r.y - y) * pitch) + (r.x - x);
  uint32_t tint = static_cast<uint32_t>(c.a) << 24 | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
  uint32_t* dst = FramePixel(view_.vp.x + r.x, view_.vp.y + r.y);
  if (t.opaque && c.a == 255) {
    blend::Copy(src, pitch / 4, dst, FrameStride(), r.w, r.h, tint);
  } else if (t.opaqueInside && !t.cropped() && tint == blend::kNoTint) {
    // Copied but for the last column and row, which may be partly clear.
    int w = std::min(r.w, x + tw - 1 - r.x), h = std::min(r.h, y + th - 1 - r.y);
    if (w > 0 && h > 0) blend::Copy(src, pitch / 4, dst, FrameStride(), w, h);
    if (w < r.w) blend::Over(src + std::max(w, 0), pitch / 4, dst + std::max(w, 0), FrameStride(), r.w - std::max(w, 0), r.h);
    if (h < r.h && w > 0)
      blend::Over(src + static_cast<ptrdiff_t>(h) * (pitch / 4), pitch / 4, dst + static_cast<ptrdiff_t>(h) * FrameStride(),
                  FrameStride(), w, r.h - h);
  } else {
    blend::Over(src, pitch / 4, dst, FrameStride(), r.w, r.h, tint);
  }
  SDL_UnlockTexture(t.texture);
  return true;
}

bool Renderer::ScaledWhole(const SDL_Rect& whole, const SDL_Rect& bound, int targetW, int targetH) {
  // SDL scales the whole picture and cuts the result only where it crosses the
  // target's edge; cut by its clip inside the target, it scales the visible part
  // on its own (other samples).
  const bool within = whole.x >= bound.x && whole.y >= bound.y && whole.x + whole.w <= bound.x + bound.w &&
                      whole.y + whole.h <= bound.y + bound.h;
  const bool crosses = whole.x < 0 || whole.y < 0 || whole.x + whole.w > targetW || whole.y + whole.h > targetH;
  return whole.w > 0 && whole.h > 0 && (within || crosses);
}

bool Renderer::BlitScaled(const uint32_t* pixels, int pitch, int w, int h, const SDL_Rect& whole, const SDL_Rect& bound,
                          const SDL_Rect& cut, SDL_Surface* target, bool blend, SDL_Color mod,
                          std::vector<uint32_t>& scratch) {
  if (w < 2 || h < 2 || cut.w < 1 || cut.h < 1 || !ScaledWhole(whole, bound, target->w, target->h)) return false;
  constexpr int kRows = 32;
  const int rows = std::min(kRows, cut.h);
  scratch.resize(static_cast<size_t>(cut.w) * rows);
  SDL_Surface* strip = SDL_CreateRGBSurfaceWithFormatFrom(scratch.data(), cut.w, rows, 32, cut.w * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!strip) return false;
  // The blend of SDL's second step, as its software renderer sets it up.
  SDL_SetSurfaceBlendMode(strip, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_SetSurfaceColorMod(strip, mod.r, mod.g, mod.b);
  SDL_SetSurfaceAlphaMod(strip, mod.a);
  SDL_Rect clip;
  SDL_GetClipRect(target, &clip);
  SDL_SetClipRect(target, nullptr);
  const blend::Stretch stretch(w, h, whole.w, whole.h);
  for (int y = cut.y; y < cut.y + cut.h; y += rows) {
    const int n = std::min(rows, cut.y + cut.h - y);
    for (int i = 0; i < n; ++i)
      stretch.Row(pixels, pitch / 4, y + i - whole.y, cut.x - whole.x, cut.x - whole.x + cut.w,
                  scratch.data() + static_cast<size_t>(i) * cut.w);
    SDL_Rect from{0, 0, cut.w, n}, to{cut.x, y, cut.w, n};
    SDL_BlitSurface(strip, &from, target, &to);
  }
  SDL_SetClipRect(target, &clip);
  SDL_FreeSurface(strip);
  return true;
}

bool Renderer::DirectScaled(const Tex& t, const SDL_FRect& to, SDL_Color c) {
  if (!frame_ || !t.texture) return false;
  Uint32 format = 0;
  int tw = 0, th = 0;
  if (SDL_QueryTexture(t.texture, &format, nullptr, &tw, &th) != 0 || format != SDL_PIXELFORMAT_ARGB8888 || tw < 2 ||
      th < 2)
    return false;
  // The pixel rectangle SDL fills with a copy: truncated before the viewport moves it.
  const SDL_Rect whole{static_cast<int>(to.x), static_cast<int>(to.y), static_cast<int>(to.w), static_cast<int>(to.h)};
  if (whole.w < 1 || whole.h < 1) return true;
  // SDL's clip when the frame is drawn whole: the mask in force, else the game area.
  const SDL_Rect clip = clipOn_ ? clip_ : SDL_Rect{0, 0, view_.vp.w, view_.vp.h};
  auto moved = [&](const SDL_Rect& a) { return SDL_Rect{view_.vp.x + a.x, view_.vp.y + a.y, a.w, a.h}; };
  if (!ScaledWhole(moved(whole), moved(clip), frame_->w, frame_->h)) return false;
  SDL_Rect r = whole;
  void* pixels = nullptr;
  int pitch = 0;
  if (Direct d = LockDirect(t.texture, r, pixels, pitch); d != Direct::Locked) return d == Direct::Hidden;
  const bool done = BlitScaled(static_cast<const uint32_t*>(pixels), pitch, tw, th, moved(whole), moved(clip), moved(r),
                               frame_, !(t.opaque && c.a == 255), c, scaledRows_);
  SDL_UnlockTexture(t.texture);
  return done;
}

}  // namespace vel::desktop
