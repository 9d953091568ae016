// Reading numbers typed by people (command line, play scripts) and showing their
// text back in messages. Numbers are strict: the entire text must be the number,
// decimal only, in range; "12x", "0x10", "1.5" for a count, "inf" and "nan" all fail.
#pragma once
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

namespace vel {

// Whole numbers: an optional sign and decimal digits that fit T. Floating values:
// decimal (an exponent is fine), finite and within T's range.
template <class T>
bool ParseWhole(std::string_view s, T& out) {
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (!s.empty() && s.front() == '-') return false;
  }
  if (s.empty()) return false;
  T v{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(v)) return false;
  }
  out = v;
  return true;
}

template <class T>
bool ParseInRange(std::string_view s, T lo, T hi, T& out) {
  T v{};
  if (!ParseWhole(s, v) || v < lo || v > hi) return false;
  out = v;
  return true;
}

namespace detail {

// The length of the UTF-8 sequence at s[i], or 0 when it is not one (overlong
// forms, surrogates and code points past U+10FFFF are not).
inline size_t Utf8Length(std::string_view s, size_t i) {
  auto at = [&](size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
  auto cont = [](unsigned c) { return c >= 0x80 && c <= 0xBF; };
  unsigned b = at(0);
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) return cont(at(1)) ? 2 : 0;
  if (b >= 0xE0 && b <= 0xEF) {
    unsigned lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
    return at(1) >= lo && at(1) <= hi && cont(at(2)) ? 3 : 0;
  }
  if (b >= 0xF0 && b <= 0xF4) {
    unsigned lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
    return at(1) >= lo && at(1) <= hi && cont(at(2)) && cont(at(3)) ? 4 : 0;
  }
  return 0;
}

inline std::string Escape(std::string_view s, bool quoting) {
  std::string out;
  out.reserve(s.size());
  char hex[8];
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = Utf8Length(s, i);
    if (n == 0 || c < 0x20 || c == 0x7F) {
      if (c == '\n') out += "\\n";
      else if (c == '\r') out += "\\r";
      else if (c == '\t') out += "\\t";
      else {
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        out += hex;
      }
      ++i;
      continue;
    }
    // C1 controls (U+0080..U+009F) move terminals about as much as C0 ones do.
    if (n == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0) {
      std::snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned char>(s[i + 1]));
      out += hex;
    } else {
      if (quoting && (c == '"' || c == '\\')) out += '\\';
      out.append(s, i, n);
    }
    i += n;
  }
  return out;
}

}  // namespace detail

// Text as a message may show it: valid UTF-8 as it is; control characters and
// bytes that are not UTF-8 as escapes (\n, \x01, \xff).
inline std::string Printable(std::string_view s) { return detail::Escape(s, false); }
// The same in double quotes, with \" and \\ escaped: "say \"hi\"".
inline std::string Quoted(std::string_view s) { return '"' + detail::Escape(s, true) + '"'; }

// Parses s into out within [lo, hi]; "" when it did, else a message naming what
// took it: `--fps takes a number from 1 to 1000, not "inf"`.
template <class T>
std::string ParseArgument(std::string_view what, std::string_view s, T lo, T hi, T& out) {
  if (ParseInRange(s, lo, hi, out)) return {};
  auto show = [](T v) {
    char buf[64];
    auto r = [&] {
      if constexpr (std::is_floating_point_v<T>) return std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
      else return std::to_chars(buf, buf + sizeof buf, v);
    }();
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("?");
  };
  return std::string(what) + (std::is_floating_point_v<T> ? " takes a number" : " takes a whole number") +
         " from " + show(lo) + " to " + show(hi) + ", not " + Quoted(s);
}

}  // namespace vel
