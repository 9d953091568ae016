// What a fuzzer asserts: a broken promise stops the run as a crash libFuzzer keeps
// (the input saved), even in a build without assertions.
#pragma once
#include <string_view>

#include "engine/parse.h"

namespace vel::fuzz {

inline void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// No C0 or C1 control, no DEL, no broken UTF-8: text a terminal shows as it is.
inline bool ShownAsIs(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t n = detail::Utf8Length(s, i);
    if (n == 0 || c < 0x20 || c == 0x7f) return false;
    if (n == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0) return false;
    i += n;
  }
  return true;
}

}  // namespace vel::fuzz
