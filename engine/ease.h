// Easing curves with stable numbers (scene data and the game name them by number).
// The default ease of a tween is Linear.
#pragma once
#include <cstdint>
#include <string_view>

namespace vel {

enum class Ease : uint8_t {
  NotUsed = 0, Linear = 1, OutQuad = 2, InQuad = 3, InOutQuad = 4, InCubic = 5, OutCubic = 6,
  InOutCubic = 7, InQuart = 8, OutQuart = 9, InOutQuart = 10, InQuint = 11, OutQuint = 12,
  InOutQuint = 13, InSine = 14, OutSine = 15, InOutSine = 16, InExpo = 17, OutExpo = 18,
  InOutExpo = 19, InCirc = 20, OutCirc = 21, InOutCirc = 22, InBounce = 23, OutBounce = 24,
  InOutBounce = 25, InBack = 26, OutBack = 27, InOutBack = 28, InElastic = 29, OutElastic = 30,
  InOutElastic = 31, Spring = 32, Count
};

constexpr Ease kDefaultEase = Ease::Linear;

// Eased progress for t in [0, 1]: 0 at 0 and 1 at 1 for every curve; back and
// elastic curves overshoot in between.
float Evaluate(Ease e, float t);
// The curve itself, for t strictly between 0 and 1 (tweens call it every frame).
using EaseCurve = float (*)(float);
EaseCurve CurveOf(Ease e);
Ease EaseFromNumber(int n);               // unknown numbers fall back to the default
Ease EaseFromName(std::string_view name);  // "easeOutBounce", "outBounce", "out-bounce"
std::string_view EaseName(Ease e);

}  // namespace vel
