// The game clock. It advances once per frame; nothing else reads the system time.
#pragma once
#include <cstdint>

namespace vel {

class Clock {
 public:
  // Advances by one frame of `realDelta` seconds.
  void Advance(double realDelta) {
    unscaledDelta_ = realDelta;
    delta_ = realDelta * timeScale_;
    time_ += delta_;
    realtime_ += realDelta;
    ++frame_;
  }
  double time() const { return time_; }             // scaled seconds since start
  double unscaledTime() const { return realtime_; }  // real seconds since start
  float deltaTime() const { return static_cast<float>(delta_); }
  float unscaledDeltaTime() const { return static_cast<float>(unscaledDelta_); }
  int64_t frameCount() const { return frame_; }
  // 0 freezes scaled waits, delayed calls, tweens and animators; real-time waits go on.
  float timeScale() const { return static_cast<float>(timeScale_); }
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }

 private:
  double time_ = 0, realtime_ = 0, delta_ = 0, unscaledDelta_ = 0, timeScale_ = 1;
  int64_t frame_ = 0;
};

}  // namespace vel
