// Pixel loops the software renderer's frames are drawn with: copies of ARGB8888
// pictures (straight alpha, optionally tinted) and plain fills onto an XRGB8888
// frame. SDL's own blitters do the same per pixel in C (2 to 5 ns a pixel here);
// these do four pixels at a time and skip clear and opaque runs. Free of SDL so
// they can be checked headless.
//
// Blending is SDL's: out = dst + (src - dst) * a / 256 per channel, alpha from 128
// up counted one more so that full alpha copies; tints multiply first (src * tint
// / 255). Over and Fill write the frame's alpha byte opaque; Copy copies it.
#pragma once
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vel::desktop::blend {

// Colour and alpha a picture is multiplied by (255: unchanged), as 0xAARRGGBB.
constexpr uint32_t kNoTint = 0xffffffffu;

namespace detail {

inline uint32_t Mul255(uint32_t v, uint32_t m) { return (v * m + 127) / 255; }

// One pixel `s` (straight alpha, tinted by `tint`) over `d`.
inline uint32_t Over(uint32_t s, uint32_t d, uint32_t tint) {
  uint32_t a = s >> 24, r = s >> 16 & 0xff, g = s >> 8 & 0xff, b = s & 0xff;
  if (tint != kNoTint) {
    a = Mul255(a, tint >> 24), r = Mul255(r, tint >> 16 & 0xff), g = Mul255(g, tint >> 8 & 0xff), b = Mul255(b, tint & 0xff);
  }
  if (a == 0) return d | 0xff000000u;
  uint32_t w = a + (a >> 7);  // 255 -> 256: full alpha copies
  auto mix = [&](uint32_t sc, uint32_t dc) { return (sc * w + dc * (256 - w)) >> 8; };
  return 0xff000000u | mix(r, d >> 16 & 0xff) << 16 | mix(g, d >> 8 & 0xff) << 8 | mix(b, d & 0xff);
}

#if defined(__SSE2__)
// Four pixels: src channels widened to 16 bits, tinted, mixed with dst.
inline __m128i Over4(__m128i s, __m128i d, __m128i tintLo, __m128i tintHi, bool tinted) {
  const __m128i zero = _mm_setzero_si128();
  __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
  if (tinted) {
    // (v * m + 127) / 255 as ((x + 128) * 257) >> 16 with x = v * m: exact for x <= 65025.
    const __m128i c128 = _mm_set1_epi16(128), c257 = _mm_set1_epi16(257);
    slo = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(slo, tintLo), c128), c257);
    shi = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(shi, tintHi), c128), c257);
  }
  // Alpha of each pixel in all four of its lanes, 255 counted as 256.
  __m128i alo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xff), 0xff);
  __m128i ahi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xff), 0xff);
  alo = _mm_add_epi16(alo, _mm_srli_epi16(alo, 7));
  ahi = _mm_add_epi16(ahi, _mm_srli_epi16(ahi, 7));
  const __m128i c256 = _mm_set1_epi16(256);
  __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
  __m128i olo = _mm_srli_epi16(
      _mm_add_epi16(_mm_mullo_epi16(slo, alo), _mm_mullo_epi16(dlo, _mm_sub_epi16(c256, alo))), 8);
  __m128i ohi = _mm_srli_epi16(
      _mm_add_epi16(_mm_mullo_epi16(shi, ahi), _mm_mullo_epi16(dhi, _mm_sub_epi16(c256, ahi))), 8);
  return _mm_or_si128(_mm_packus_epi16(olo, ohi), _mm_set1_epi32(static_cast<int>(0xff000000u)));
}

inline __m128i TintLanes(uint32_t tint) {
  const __m128i t = _mm_cvtsi32_si128(static_cast<int>(tint));
  const __m128i lo = _mm_unpacklo_epi8(t, _mm_setzero_si128());  // one pixel's four channels
  return _mm_unpacklo_epi64(lo, lo);                               // for two pixels
}
#endif

}  // namespace detail

// `src` (w x h, rows `srcStride` pixels apart) over `dst` (rows `dstStride` apart).
inline void Over(const uint32_t* src, int srcStride, uint32_t* dst, int dstStride, int w, int h,
                 uint32_t tint = kNoTint) {
  const bool tinted = tint != kNoTint;
  for (int y = 0; y < h; ++y) {
    const uint32_t* s = src + static_cast<ptrdiff_t>(y) * srcStride;
    uint32_t* d = dst + static_cast<ptrdiff_t>(y) * dstStride;
    int x = 0;
#if defined(__SSE2__)
    const __m128i tl = detail::TintLanes(tint);
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; x + 4 <= w; x += 4) {
      __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
      __m128i alpha = _mm_and_si128(sp, alphaBits);
      int clear = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128()));
      if (clear == 0xffff) continue;  // four clear pixels (tints cannot raise alpha)
      if (!tinted && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaBits)) == 0xffff) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), sp);
        continue;
      }
      __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), detail::Over4(sp, dp, tl, tl, tinted));
    }
#endif
    for (; x < w; ++x) d[x] = detail::Over(s[x], d[x], tint);
  }
}

// `src` copied onto `dst` as if opaque (its alpha ignored), tinted in colour.
inline void Copy(const uint32_t* src, int srcStride, uint32_t* dst, int dstStride, int w, int h,
                 uint32_t tint = kNoTint) {
  for (int y = 0; y < h; ++y) {
    const uint32_t* s = src + static_cast<ptrdiff_t>(y) * srcStride;
    uint32_t* d = dst + static_cast<ptrdiff_t>(y) * dstStride;
    if ((tint | 0xff000000u) == kNoTint) {
      std::memcpy(d, s, static_cast<size_t>(w) * 4);
      continue;
    }
    for (int x = 0; x < w; ++x) d[x] = detail::Over(s[x] | 0xff000000u, 0, tint | 0xff000000u);
  }
}

// A w x h rectangle of `dst` filled with `argb`, blended by its alpha when `blend`.
inline void Fill(uint32_t* dst, int dstStride, int w, int h, uint32_t argb, bool blend) {
  if (!blend || argb >> 24 == 0xff) {
    const uint32_t v = argb | 0xff000000u;
    for (int y = 0; y < h; ++y) {
      uint32_t* d = dst + static_cast<ptrdiff_t>(y) * dstStride;
      for (int x = 0; x < w; ++x) d[x] = v;
    }
    return;
  }
  if (argb >> 24 == 0) return;
  for (int y = 0; y < h; ++y) {
    uint32_t* d = dst + static_cast<ptrdiff_t>(y) * dstStride;
    int x = 0;
#if defined(__SSE2__)
    const __m128i sp = _mm_set1_epi32(static_cast<int>(argb));
    const __m128i none = detail::TintLanes(kNoTint);
    for (; x + 4 <= w; x += 4) {
      __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), detail::Over4(sp, dp, none, none, false));
    }
#endif
    for (; x < w; ++x) d[x] = detail::Over(argb, d[x], kNoTint);
  }
}

// Bilinear scaling as SDL_SoftStretchLinear does it (its SIMD form, which SDL uses
// on every x86-64), so a picture drawn scaled here is the one SDL would draw:
// 16.16 source steps from pixel centres, 7-bit weights, the vertical sums kept
// whole and divided once, edges clamped to the first and last pixels. One row of
// the sw x sh picture scaled to dw x dh at a time: SDL scales the whole picture
// into a surface of the drawn size first (megabytes for a full-window picture).
class Stretch {
 public:
  // Both sides of the picture at least 2 pixels (SDL's own limit), the result's at least 1.
  Stretch(int sw, int sh, int dw, int dh) : sw_(sw), sh_(sh), dw_(dw), dh_(dh), w_(Axis::Of(sw, dw)), h_(Axis::Of(sh, dh)) {}
  // Columns [x0, x1) of row y of the result into `out`.
  void Row(const uint32_t* src, int srcStride, int y, int x0, int x1, uint32_t* out) const {
    const bool padded = y < h_.leftPad || y > dh_ - 1 - h_.rightPad;
    const int fy = h_.start + y * h_.step;
    const int iy = padded ? (y < h_.leftPad ? 0 : sh_ - 1) : static_cast<int>(static_cast<uint32_t>(fy) >> 16);
    const uint32_t wy0 = padded ? 0 : Frac(fy), wy1 = kOne - wy0;
    const uint32_t* r0 = src + static_cast<ptrdiff_t>(iy) * srcStride;
    const uint32_t* r1 = padded ? r0 : r0 + srcStride;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i v0 = _mm_set1_epi16(static_cast<short>(wy0)), v1 = _mm_set1_epi16(static_cast<short>(wy1));
#endif
    for (int x = x0; x < x1; ++x) {
      int ix;
      uint32_t wx0;
      if (x < w_.leftPad) {
        ix = 0, wx0 = 0;
      } else if (x >= dw_ - w_.rightPad) {
        ix = sw_ - 2, wx0 = kOne;
      } else {
        const int fx = w_.start + x * w_.step;
        ix = static_cast<int>(static_cast<uint32_t>(fx) >> 16), wx0 = Frac(fx);
      }
      const uint32_t wx1 = kOne - wx0;
#if defined(__SSE2__)
      // Both columns' channels summed down the two rows, then paired across and divided.
      __m128i k = _mm_add_epi16(
          _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + ix)), zero), v1),
          _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + ix)), zero), v0));
      const __m128i w = _mm_set1_epi32(static_cast<int>(wx0 << 16 | wx1));
      __m128i v = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(k, _mm_srli_si128(k, 8)), w), 14);
      v = _mm_packs_epi32(v, v);
      out[x - x0] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
#else
      uint32_t v = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t a = (r0[ix] >> shift & 0xff) * wy1 + (r1[ix] >> shift & 0xff) * wy0;
        const uint32_t b = (r0[ix + 1] >> shift & 0xff) * wy1 + (r1[ix + 1] >> shift & 0xff) * wy0;
        v |= ((a * wx1 + b * wx0) >> 14) << shift;
      }
      out[x - x0] = v;
#endif
    }
  }

 private:
  static constexpr uint32_t kOne = 1u << 7;
  static uint32_t Frac(int fp) { return static_cast<uint32_t>(fp >> 9) & (kOne - 1); }
  struct Axis {
    int start = 0, step = 0, leftPad = 0, rightPad = 0;
    static Axis Of(int srcN, int dstN) {
      Axis a;
      a.step = static_cast<int>((static_cast<uint32_t>(srcN) << 16) / static_cast<uint32_t>(dstN));
      // The first centre, 0.5 a destination pixel, in source units, rounded; then the pixel's origin.
      a.start = static_cast<int>((static_cast<int64_t>(a.step) * 0x8000 + 0x8000) >> 16) - 0x8000;
      int64_t fp = a.start;
      for (int i = 0; i < dstN; ++i, fp += a.step) {
        if (fp < 0) ++a.leftPad;
        else if (static_cast<int>(fp >> 16) > srcN - 2) ++a.rightPad;
      }
      return a;
    }
  };
  int sw_, sh_, dw_, dh_;
  Axis w_, h_;
};

}  // namespace vel::desktop::blend
