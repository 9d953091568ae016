/*
 * Maps progress from 0 to 1 onto eased progress, and converts easing kinds from and to names and
 * numbers. Each kind has a small function of its own, chosen by a switch; evaluation looks it up
 * and fixes both ends, while callers who take the function itself get the bare formula. Unknown
 * names and numbers fall back to the default ease. A new kind needs an enum value, a function, a
 * case in the switch and a row in the name table.
 */
#include "ease.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace vel {

namespace {
constexpr float kPi = 3.14159265358979f;
// How strongly the Back curves pass their ends: with this value the plain in and out forms go
// about a tenth beyond 0 or 1.
constexpr float kBack = 1.70158f;

// Four parabolas of equal steepness, each shifted to its own low point, at 0, 0.75, 0.9375 and
// 0.984375. For t = 0.5 the second applies: t becomes about -0.045 and the result is about 0.766.
float OutBounce(float t) {
  if (t < 1 / 2.75f) return 7.5625f * t * t;
  if (t < 2 / 2.75f) { t -= 1.5f / 2.75f; return 7.5625f * t * t + 0.75f; }
  if (t < 2.5f / 2.75f) { t -= 2.25f / 2.75f; return 7.5625f * t * t + 0.9375f; }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

struct Entry {
  Ease ease;
  const char* name;
};
// Used in both directions: the spelling here is what EaseName returns, and EaseFromName compares
// against its folded form.
constexpr Entry kNames[] = {
    {Ease::Linear, "linear"}, {Ease::OutQuad, "easeOutQuad"}, {Ease::InQuad, "easeInQuad"},
    {Ease::InOutQuad, "easeInOutQuad"}, {Ease::InCubic, "easeInCubic"}, {Ease::OutCubic, "easeOutCubic"},
    {Ease::InOutCubic, "easeInOutCubic"}, {Ease::InQuart, "easeInQuart"}, {Ease::OutQuart, "easeOutQuart"},
    {Ease::InOutQuart, "easeInOutQuart"}, {Ease::InQuint, "easeInQuint"}, {Ease::OutQuint, "easeOutQuint"},
    {Ease::InOutQuint, "easeInOutQuint"}, {Ease::InSine, "easeInSine"}, {Ease::OutSine, "easeOutSine"},
    {Ease::InOutSine, "easeInOutSine"}, {Ease::InExpo, "easeInExpo"}, {Ease::OutExpo, "easeOutExpo"},
    {Ease::InOutExpo, "easeInOutExpo"}, {Ease::InCirc, "easeInCirc"}, {Ease::OutCirc, "easeOutCirc"},
    {Ease::InOutCirc, "easeInOutCirc"}, {Ease::InBounce, "easeInBounce"}, {Ease::OutBounce, "easeOutBounce"},
    {Ease::InOutBounce, "easeInOutBounce"}, {Ease::InBack, "easeInBack"}, {Ease::OutBack, "easeOutBack"},
    {Ease::InOutBack, "easeInOutBack"}, {Ease::InElastic, "easeInElastic"},
    {Ease::OutElastic, "easeOutElastic"}, {Ease::InOutElastic, "easeInOutElastic"},
    {Ease::Spring, "easeSpring"},
};

// Reduces a name to lower-case letters and digits without a leading "ease", so "Ease_Out-Quad" and
// "outQuad" both become "outquad".
std::string Fold(std::string_view s) {
  std::string out;
  // The cast matters: a negative char passed to isalnum or tolower is undefined behaviour.
  for (char c : s)
    if (std::isalnum(static_cast<unsigned char>(c))) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (out.rfind("ease", 0) == 0) out = out.substr(4);
  return out;
}
float OutQuadCurve(float t) {
  return 1 - (1 - t) * (1 - t);
}

float InQuadCurve(float t) {
  return t * t;
}

// The in-out power curves join two halves at 0.5. The second half uses -2t + 2, twice the distance
// left, and both give 0.5 at the join.
float InOutQuadCurve(float t) {
  return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
}

float InCubicCurve(float t) {
  return t * t * t;
}

float OutCubicCurve(float t) {
  return 1 - std::pow(1 - t, 3.f);
}

// The factor 4 makes the first half reach 0.5 at the middle: 4 * 0.125. The higher powers need 8
// and 16 for the same reason.
float InOutCubicCurve(float t) {
  return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
}

float InQuartCurve(float t) {
  return std::pow(t, 4.f);
}

float OutQuartCurve(float t) {
  return 1 - std::pow(1 - t, 4.f);
}

float InOutQuartCurve(float t) {
  return t < 0.5f ? 8 * std::pow(t, 4.f) : 1 - std::pow(-2 * t + 2, 4.f) / 2;
}

float InQuintCurve(float t) {
  return std::pow(t, 5.f);
}

float OutQuintCurve(float t) {
  return 1 - std::pow(1 - t, 5.f);
}

float InOutQuintCurve(float t) {
  return t < 0.5f ? 16 * std::pow(t, 5.f) : 1 - std::pow(-2 * t + 2, 5.f) / 2;
}

float InSineCurve(float t) {
  return 1 - std::cos(t * kPi / 2);
}

float OutSineCurve(float t) {
  return std::sin(t * kPi / 2);
}

float InOutSineCurve(float t) {
  return -(std::cos(kPi * t) - 1) / 2;
}

// Gives 2^-10, about 0.001, at t = 0 rather than 0; Evaluate supplies the exact end.
float InExpoCurve(float t) {
  return std::pow(2.f, 10 * t - 10);
}

float OutExpoCurve(float t) {
  return 1 - std::pow(2.f, -10 * t);
}

float InOutExpoCurve(float t) {
  return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2 : (2 - std::pow(2.f, -20 * t + 10)) / 2;
}

// The circle curves take a square root that is real only for t within 0 to 1 at both ends, so a
// direct caller must keep to that range.
float InCircCurve(float t) {
  return 1 - std::sqrt(1 - t * t);
}

float OutCircCurve(float t) {
  return std::sqrt(1 - (t - 1) * (t - 1));
}

float InOutCircCurve(float t) {
  return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2.f)) + 1) / 2;
}

// The out curve turned round in time and value: at t = 0.5 it gives 1 - 0.766, about 0.234.
float InBounceCurve(float t) {
  return 1 - OutBounce(1 - t);
}

float OutBounceCurve(float t) {
  return OutBounce(t);
}

// Each half is a bounce at double speed and half height, mirrored in the first half so that the
// two meet at 0.5.
float InOutBounceCurve(float t) {
  return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
}

// Dips below 0 before rising, to about -0.088 at t = 0.5, so targets must accept values outside
// the range.
float InBackCurve(float t) {
  return (kBack + 1) * t * t * t - kBack * t * t;
}

float OutBackCurve(float t) {
  float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
}

float InOutBackCurve(float t) {
  float c = kBack * 1.525f;
      return t < 0.5f ? (std::pow(2 * t, 2.f) * ((c + 1) * 2 * t - c)) / 2
                      : (std::pow(2 * t - 2, 2.f) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
}

// A sine wave whose height doubles with every tenth of t, reaching exactly 1 at the end; it swings
// to both sides of 0 on the way.
float InElasticCurve(float t) {
  return -std::pow(2.f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
}

float OutElasticCurve(float t) {
  return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
}

// The phase of 11.125 puts the sine at -1 when t = 0.5, which makes both branches give 0.5 there.
float InOutElasticCurve(float t) {
  float c = 2 * kPi / 4.5f;
      return t < 0.5f ? -(std::pow(2.f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2
                      : (std::pow(2.f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c)) / 2 + 1;
}

// Adds a fading wobble to t and stretches the sum early on. It is already past 1 at t = 0.5, about
// 1.051, and settles at 1. The fractional power needs t no greater than 1.
float SpringCurve(float t) {
  float v = (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) * (1 + 1.2f * (1 - t));
      return v;
}

float LinearCurve(float t) { return t; }

}  // namespace

// Returns the bare function, so a caller can look it up once and reuse it, but must then handle t
// outside 0 to 1 itself. Linear and values without a case get the straight line.
EaseCurve CurveOf(Ease e) {
  switch (e) {
    case Ease::OutQuad: return &OutQuadCurve;
    case Ease::InQuad: return &InQuadCurve;
    case Ease::InOutQuad: return &InOutQuadCurve;
    case Ease::InCubic: return &InCubicCurve;
    case Ease::OutCubic: return &OutCubicCurve;
    case Ease::InOutCubic: return &InOutCubicCurve;
    case Ease::InQuart: return &InQuartCurve;
    case Ease::OutQuart: return &OutQuartCurve;
    case Ease::InOutQuart: return &InOutQuartCurve;
    case Ease::InQuint: return &InQuintCurve;
    case Ease::OutQuint: return &OutQuintCurve;
    case Ease::InOutQuint: return &InOutQuintCurve;
    case Ease::InSine: return &InSineCurve;
    case Ease::OutSine: return &OutSineCurve;
    case Ease::InOutSine: return &InOutSineCurve;
    case Ease::InExpo: return &InExpoCurve;
    case Ease::OutExpo: return &OutExpoCurve;
    case Ease::InOutExpo: return &InOutExpoCurve;
    case Ease::InCirc: return &InCircCurve;
    case Ease::OutCirc: return &OutCircCurve;
    case Ease::InOutCirc: return &InOutCircCurve;
    case Ease::InBounce: return &InBounceCurve;
    case Ease::OutBounce: return &OutBounceCurve;
    case Ease::InOutBounce: return &InOutBounceCurve;
    case Ease::InBack: return &InBackCurve;
    case Ease::OutBack: return &OutBackCurve;
    case Ease::InOutBack: return &InOutBackCurve;
    case Ease::InElastic: return &InElasticCurve;
    case Ease::OutElastic: return &OutElasticCurve;
    case Ease::InOutElastic: return &InOutElasticCurve;
    case Ease::Spring: return &SpringCurve;
    default: return &LinearCurve;
  }
}

// Pins the ends to exactly 0 and 1, which the exponential and elastic formulas only approach, and
// keeps t outside the range away from the roots and powers.
float Evaluate(Ease e, float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return CurveOf(e)(t);
}

// Zero, negative numbers and anything from Count up give the default. Other numbers are taken as
// enum positions, so reordering the enum changes their meaning.
Ease EaseFromNumber(int n) {
  if (n <= 0 || n >= static_cast<int>(Ease::Count)) return kDefaultEase;
  return static_cast<Ease>(n);
}

// Both sides are folded before comparing, so case, separators and the "ease" prefix do not matter.
Ease EaseFromName(std::string_view name) {
  std::string want = Fold(name);
  for (auto& e : kNames)
    if (Fold(e.name) == want) return e.ease;
  return kDefaultEase;
}

std::string_view EaseName(Ease e) {
  for (auto& x : kNames)
    if (x.ease == e) return x.name;
  return "linear";
}

}  // namespace vel
