// Whole-text number parsing: the entire text must be the number ("12x" fails).
#pragma once
#include <charconv>
#include <string_view>

namespace vel {

template <class T>
bool ParseWhole(std::string_view s, T& out) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  T v{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return false;
  out = v;
  return true;
}

}  // namespace vel
