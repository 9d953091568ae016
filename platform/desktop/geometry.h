// Screen geometry of the desktop window, kept free of SDL so it can be tested
// headless: the letterbox, window pixels <-> world units, the shapes of partial
// fills, and the particles of a ParticleSystem derived from its elapsed time.
//
//   View            letterboxed viewport + camera, both directions of the mapping
//   FillQuad        Horizontal / Vertical fills as a clipped rectangle and UVs
//   RadialFan       Radial360 fill as the outline of a triangle fan
//   ForEachParticle live particles at the system's elapsed time
//   WindowSizeFor   the window's size for the player's size setting
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/ui.h"

namespace vel::desktop {

constexpr int kDesignWidth = 1080, kDesignHeight = 1920;

struct Viewport {
  int x = 0, y = 0, w = kDesignWidth, h = kDesignHeight;
};

// The largest design-aspect rectangle centred in an output of outW x outH pixels;
// the rest are bars.
inline Viewport Letterbox(int outW, int outH) {
  Viewport v;
  long long wForH = static_cast<long long>(outH) * kDesignWidth / kDesignHeight;
  if (wForH <= outW) {
    v.w = static_cast<int>(wForH);
    v.h = outH;
  } else {
    v.w = outW;
    v.h = static_cast<int>(static_cast<long long>(outW) * kDesignHeight / kDesignWidth);
  }
  v.w = std::max(v.w, 1);
  v.h = std::max(v.h, 1);
  v.x = (outW - v.w) / 2;
  v.y = (outH - v.h) / 2;
  return v;
}

// What the camera shows, placed in the viewport. Screen pixels count from the
// viewport's top-left corner, y down; world units have y up.
struct View {
  Viewport vp;
  float camX = 0, camY = 0;
  float halfHeight = 5;  // Camera::orthographicSize

  float pixelsPerUnit() const { return vp.h / (2 * halfHeight); }
  // Screen pixels per design pixel of a canvas.
  float designScale() const { return pixelsPerUnit() * kCanvasUnit; }
  Affine2 WorldToScreen() const {
    float p = pixelsPerUnit();
    return {p, 0, 0, -p, vp.w / 2.f - camX * p, vp.h / 2.f + camY * p};
  }
  // `px`, `py` in output pixels of the whole window (bars included).
  Vec2 OutputToWorld(float px, float py) const {
    float p = pixelsPerUnit();
    return {(px - vp.x - vp.w / 2.f) / p + camX, (vp.y + vp.h / 2.f - py) / p + camY};
  }
};

// A part of an object's rectangle in its own units (y up) and the matching part of
// its texture (v down: v0 is the top edge).
struct Quad {
  float x0, y0, x1, y1;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

inline Quad FullQuad(float w, float h) { return {-w / 2, -h / 2, w / 2, h / 2}; }

// Horizontal fills grow from the left edge, vertical ones from the bottom edge.
inline Quad FillQuad(FillMethod m, float amount, float w, float h) {
  Quad q = FullQuad(w, h);
  float f = std::clamp(amount, 0.f, 1.f);
  if (m == FillMethod::Horizontal) {
    q.x1 = q.x0 + w * f;
    q.u1 = f;
  } else if (m == FillMethod::Vertical) {
    q.y1 = q.y0 + h * f;
    q.v0 = 1 - f;
  }
  return q;
}

// Outline of a Radial360 fill of a w x h rectangle centred on the origin: starts
// at the top centre and runs clockwise over `amount` of the turn, with every
// corner passed on the way, so a fan from the centre covers exactly the filled part.
inline std::vector<Vec2> RadialFan(float w, float h, float amount) {
  constexpr float kTurn = 6.28318530717958f;
  float hw = w / 2, hh = h / 2;
  float f = std::clamp(amount, 0.f, 1.f);
  std::vector<Vec2> out;
  if (f <= 0 || hw <= 0 || hh <= 0) return out;
  auto edge = [&](float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    float t = std::min(std::abs(c) > 1e-6f ? hw / std::abs(c) : 1e30f, std::abs(s) > 1e-6f ? hh / std::abs(s) : 1e30f);
    return Vec2{c * t, s * t};
  };
  const float start = kTurn / 4, sweep = kTurn * f;
  // Corners by clockwise distance from the top centre: TR, BR, BL, TL.
  float a = std::atan2(hh, hw);
  const float cornerDist[4] = {start - a, start + a, start + kTurn / 2 - a, start + kTurn / 2 + a};
  const Vec2 corner[4] = {{hw, hh}, {hw, -hh}, {-hw, -hh}, {-hw, hh}};
  out.push_back({0, hh});
  for (int i = 0; i < 4; ++i)
    if (cornerDist[i] < sweep) out.push_back(corner[i]);
  out.push_back(f >= 1 ? Vec2{0, hh} : edge(start - sweep));
  return out;
}

// One particle as drawn: in the system object's own units.
struct Particle {
  Vec2 position;
  float size = 0;
  float alpha = 1;  // fades from 1 at birth to 0 at the end of its lifetime
  int sprite = 0;   // index into sprites (when any)
  int color = 0;    // index into colors (when any)
  int index = 0;    // which of the `count` particles of its cycle
  int cycle = 0;    // which emission cycle (loops only; 0 otherwise)
};

namespace detail {
inline uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}
inline float Unit(uint32_t h) { return static_cast<float>(h >> 8) / 16777216.f; }
}  // namespace detail

// Particle i of emission cycle k is born at k*duration + i*duration/count and lives
// `lifetime` seconds: position = velocity*t + gravity*t^2/2 from the object's origin,
// direction within `spread` degrees around straight up. Everything comes from the
// index and the elapsed time, so the same moment always draws the same picture.
template <class Fn> void ForEachParticle(const ParticleSystem& p, Fn&& fn) {
  if (!p.alive() || p.count <= 0 || p.lifetime <= 0) return;
  const float end = p.emissionEnd();
  const float t = p.elapsed();
  const float period = p.duration > 0 ? p.duration : 0;
  int firstCycle = 0, lastCycle = 0;
  if (p.loop && period > 0) {
    firstCycle = std::max(0, static_cast<int>(std::floor((t - p.lifetime) / period)));
    lastCycle = static_cast<int>(std::floor(t / period));
  }
  const int nSprites = static_cast<int>(p.sprites.size()), nColors = static_cast<int>(p.colors.size());
  for (int k = firstCycle; k <= lastCycle; ++k)
    for (int i = 0; i < p.count; ++i) {
      float born = k * period + period * i / p.count;
      if (born >= end) continue;  // stopped before this one was due
      float age = t - born;
      if (age < 0 || age >= p.lifetime) continue;
      uint32_t h = detail::Mix(static_cast<uint32_t>(k) * 0x9e3779b9U + static_cast<uint32_t>(i));
      uint32_t h2 = detail::Mix(h), h3 = detail::Mix(h2);
      float angle = (90 + (detail::Unit(h) - 0.5f) * p.spread) * 3.14159265358979f / 180;
      float speed = p.speed * (0.6f + 0.4f * detail::Unit(h2));
      Particle q;
      q.position = {std::cos(angle) * speed * age, std::sin(angle) * speed * age + p.gravity * age * age / 2};
      q.size = p.startSize * (0.7f + 0.3f * detail::Unit(h3));
      q.alpha = 1 - age / p.lifetime;
      q.sprite = nSprites ? static_cast<int>(h2 % nSprites) : 0;
      q.color = nColors ? static_cast<int>(h3 % nColors) : 0;
      q.index = i;
      q.cycle = k;
      fn(q);
    }
}

// The player's window size choice on a display with this usable area: "fit" is 90%
// of the usable height in the design's aspect (within 90% of its width); "S", "M"
// and "L" are 960, 1280 and 1600 pixels high, never more than "fit"; anything else
// reads as "fit".
inline void WindowSizeFor(std::string_view choice, int usableW, int usableH, int designW, int designH, int& w,
                          int& h) {
  h = std::min(designH, static_cast<int>(usableH * 0.9));
  w = h * designW / designH;
  if (w > usableW * 0.9) {
    w = static_cast<int>(usableW * 0.9);
    h = w * designH / designW;
  }
  const int wanted = choice == "S" ? 960 : choice == "M" ? 1280 : choice == "L" ? 1600 : 0;
  if (wanted > 0 && wanted < h) {
    h = wanted;
    w = h * designW / designH;
  }
  w = std::max(w, 90);
  h = std::max(h, 160);
}

}  // namespace vel::desktop
