// The one seedable random source. Both ends of every range can be drawn.
#pragma once
#include <cstdint>
#include <random>
#include <vector>

namespace vel {

class RandomSource {
 public:
  explicit RandomSource(uint64_t seed = 1) : gen_(seed) {}
  void Seed(uint64_t seed) { gen_.seed(seed); }
  // Uniform integer in [a, b]; a > b is read as [b, a].
  int Range(int a, int b) {
    if (a > b) std::swap(a, b);
    return std::uniform_int_distribution<int>(a, b)(gen_);
  }
  // Uniform float in [a, b], both limits included.
  float Range(float a, float b) {
    if (a > b) std::swap(a, b);
    // 2^24 + 1 evenly spaced steps so that b itself is reachable.
    constexpr uint32_t kSteps = 1u << 24;
    uint32_t k = std::uniform_int_distribution<uint32_t>(0, kSteps)(gen_);
    return a + (b - a) * (static_cast<float>(k) / static_cast<float>(kSteps));
  }
  float Value() { return Range(0.f, 1.f); }
  template <class T> const T& Pick(const std::vector<T>& list) {
    return list[static_cast<size_t>(Range(0, static_cast<int>(list.size()) - 1))];
  }

 private:
  std::mt19937_64 gen_;
};

}  // namespace vel
