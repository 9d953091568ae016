// A record that keeps only its newest entries: long runs (a simulation of 200,000
// games, a day-long session) must not grow without bound. Counts what it let go.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>

namespace vel {

template <class T>
class Ring {
 public:
  explicit Ring(size_t capacity) : capacity_(capacity ? capacity : 1) {}
  void push_back(T v) {
    if (items_.size() == capacity_) {
      items_.pop_front();
      ++dropped_;
    }
    items_.push_back(std::move(v));
  }
  void clear() {
    dropped_ += items_.size();
    items_.clear();
  }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const T& back() const { return items_.back(); }
  const T& operator[](size_t i) const { return items_[i]; }
  size_t capacity() const { return capacity_; }
  // Entries pushed out (or cleared) since the start: size() + dropped() were ever kept.
  uint64_t dropped() const { return dropped_; }

 private:
  std::deque<T> items_;
  size_t capacity_;
  uint64_t dropped_ = 0;
};

}  // namespace vel
