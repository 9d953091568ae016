// Undo and redo over whole states: a list of states and the place of the current
// one. A new state drops whatever could have been redone; past `capacity` steps
// the oldest go.
#pragma once
#include <cstddef>
#include <deque>

namespace vel::game {

template <class State>
class LookHistory {
 public:
  explicit LookHistory(size_t capacity = 100) : capacity_(capacity) {}

  // Records `s` as the current state unless it is the current one already.
  void Commit(const State& s) {
    if (!states_.empty() && states_[at_] == s) return;
    if (!states_.empty()) states_.erase(states_.begin() + static_cast<std::ptrdiff_t>(at_) + 1, states_.end());
    states_.push_back(s);
    if (states_.size() > capacity_ + 1) states_.pop_front();
    at_ = states_.size() - 1;
  }
  // The state before the current one, now current; null when there is none.
  const State* Undo() {
    if (states_.empty() || at_ == 0) return nullptr;
    return &states_[--at_];
  }
  // The state after the current one, now current; null when there is none.
  const State* Redo() {
    if (at_ + 1 >= states_.size()) return nullptr;
    return &states_[++at_];
  }
  size_t undoable() const { return states_.empty() ? 0 : at_; }
  size_t redoable() const { return states_.empty() ? 0 : states_.size() - 1 - at_; }
  size_t capacity() const { return capacity_; }

 private:
  size_t capacity_;
  std::deque<State> states_;
  size_t at_ = 0;
};

}  // namespace vel::game
