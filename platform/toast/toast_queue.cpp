#include "platform/toast/toast_queue.h"

#include <algorithm>

namespace vel {

bool ToastQueue::Push(std::string text, bool isLong, double now) {
  Advance(now);
  const Toast* last = !waiting_.empty() ? &waiting_.back() : showing_ ? &current_ : nullptr;
  if (last && last->text == text && last->isLong == isLong) return false;
  if (waiting_.size() >= kMaxWaiting) return false;
  waiting_.push_back({std::move(text), isLong});
  // Shown from the moment it was asked for when nothing else is up.
  Advance(now_);
  return true;
}

void ToastQueue::Advance(double now) {
  now_ = std::max(now_, now);
  if (showing_ && now_ - start_ >= Length(current_.isLong)) showing_ = false;
  // The next one starts now, not when the last was due to end: after a stall it
  // still gets its whole length on screen.
  if (!showing_ && !waiting_.empty()) {
    current_ = std::move(waiting_.front());
    waiting_.pop_front();
    showing_ = true;
    start_ = now_;
  }
}

ToastQueue::Shown ToastQueue::Current() const {
  if (!showing_) return {};
  double t = now_ - start_, length = Length(current_.isLong);
  double a = std::clamp(std::min(t, length - t) / kFadeSeconds, 0.0, 1.0);
  return {&current_, static_cast<float>(a)};
}

}  // namespace vel
