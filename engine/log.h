// The engine log: the newest lines are kept (kKeptLines, in kKeptBytes made once) so
// tests and scripts can read them back; older ones are only counted.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "text_ring.h"

namespace vel {

enum class LogLevel { Info, Warning, Error };

class LogBook {
 public:
  using Listener = std::function<void(const std::string& line, LogLevel level)>;
  void Write(std::string line, LogLevel level = LogLevel::Info);
  static constexpr size_t kKeptLines = 4096;
  static constexpr size_t kKeptBytes = 128 * 1024;
  const TextRing& lines() const { return lines_; }
  // Whether one of the kept lines contains `text`.
  bool Contains(std::string_view text) const;
  void Clear() { lines_.clear(); }
  // Every line written since the start, kept or not.
  uint64_t written() const { return lines_.dropped() + lines_.size(); }
  int AddListener(Listener l);
  void RemoveListener(int id);
  size_t listenerCount() const { return listeners_.size(); }
  // When set, lines are also printed to standard error.
  bool echo = false;

 private:
  TextRing lines_{kKeptLines, kKeptBytes};
  std::vector<std::pair<int, Listener>> listeners_;
  int nextListener_ = 1;
};

}  // namespace vel
