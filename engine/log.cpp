/*
 * Stores each line before calling the listeners, so a listener that reads the log is not behind.
 */
#include "log.h"

#include <cstdio>

namespace vel {

void LogBook::Write(std::string line, LogLevel level) {
  if (echo) std::fprintf(stderr, "%s%s\n", level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "", line.c_str());
  lines_.push_back(line);
  if (listeners_.empty()) return;
  // Copy: a listener may remove itself.
  auto listeners = listeners_;
  // A listener removed by an earlier one during this loop is still called.
  for (auto& [id, fn] : listeners) fn(line, level);
}

bool LogBook::Contains(std::string_view text) const {
  for (std::string_view l : lines_)
    if (l.find(text) != std::string_view::npos) return true;
  return false;
}

int LogBook::AddListener(Listener l) {
  listeners_.emplace_back(nextListener_, std::move(l));
  // Ids count up from 1 and are not reused.
  return nextListener_++;
}

void LogBook::RemoveListener(int id) {
  std::erase_if(listeners_, [&](auto& p) { return p.first == id; });
}

}  // namespace vel
