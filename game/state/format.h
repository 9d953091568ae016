// How the game writes numbers on screen.
#pragma once
#include <string>

namespace vel::game {

// "{0:00}": at least two digits, the sign in front ("-05"). Every coin counter and
// clock display writes through this one.
inline std::string TwoDigits(int v) {
  // Written in place: clocks show it for several labels every frame.
  char buf[24];
  char* end = buf + sizeof buf;
  char* p = end;
  unsigned long long u = v < 0 ? 0ull - static_cast<unsigned long long>(static_cast<long long>(v))
                               : static_cast<unsigned long long>(v);
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u);
  if (end - p < 2) *--p = '0';
  if (v < 0) *--p = '-';
  return std::string(p, end);
}

}  // namespace vel::game
