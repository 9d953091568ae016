// What a fuzzer asserts: a broken promise stops the run as a crash libFuzzer keeps
// (the input saved), even in a build without assertions.
#pragma once

namespace vel::fuzz {
inline void Check(bool ok) {
  if (!ok) __builtin_trap();
}
}  // namespace vel::fuzz
