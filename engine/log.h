// The engine log: every line is kept so tests and scripts can read it back.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vel {

enum class LogLevel { Info, Warning, Error };

class LogBook {
 public:
  using Listener = std::function<void(const std::string& line, LogLevel level)>;
  void Write(std::string line, LogLevel level = LogLevel::Info);
  const std::vector<std::string>& lines() const { return lines_; }
  bool Contains(std::string_view text) const;
  void Clear() { lines_.clear(); }
  int AddListener(Listener l);
  void RemoveListener(int id);
  // When set, lines are also printed to standard error.
  bool echo = false;

 private:
  std::vector<std::string> lines_;
  std::vector<std::pair<int, Listener>> listeners_;
  int nextListener_ = 1;
};

}  // namespace vel
