// The order and timing of toasts, apart from any drawing: one at a time, in the
// order asked, each for its length of real (unscaled) time, so a paused game
// (time scale 0) still sees them go.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace vel {

class ToastQueue {
 public:
  static constexpr double kShortSeconds = 2.0;
  static constexpr double kLongSeconds = 3.5;
  static constexpr double kFadeSeconds = 0.2;  // in and out, inside the length
  // A tap that fails again and again must not line up minutes of toasts.
  static constexpr size_t kMaxWaiting = 8;

  struct Toast {
    std::string text;
    bool isLong = false;
  };
  // What is on screen at a moment.
  struct Shown {
    const Toast* toast = nullptr;  // none showing
    float alpha = 0;               // 0..1, the fades at both ends
  };

  // Queues a toast asked for at real time `now` (the queue moves on to it first).
  // False when it was not queued: the same toast is already last in line (or
  // showing with none waiting), or the line is full.
  bool Push(std::string text, bool isLong, double now);
  // Moves on to real time `now` (seconds, never going back): ends toasts whose
  // time is up and starts the next one waiting.
  void Advance(double now);
  Shown Current() const;
  size_t waiting() const { return waiting_.size(); }
  bool empty() const { return !showing_ && waiting_.empty(); }
  static double Length(bool isLong) { return isLong ? kLongSeconds : kShortSeconds; }

 private:
  std::deque<Toast> waiting_;
  bool showing_ = false;
  Toast current_;
  double start_ = 0, now_ = 0;
};

}  // namespace vel
