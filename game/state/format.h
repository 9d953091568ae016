// How the game writes numbers on screen.
#pragma once
#include <string>

namespace vel::game {

// "{0:00}": at least two digits, the sign in front ("-05"). Every coin counter and
// clock display writes through this one.
inline std::string TwoDigits(int v) {
  std::string d = std::to_string(v < 0 ? -static_cast<long long>(v) : static_cast<long long>(v));
  if (d.size() < 2) d = "0" + d;
  return v < 0 ? "-" + d : d;
}

}  // namespace vel::game
