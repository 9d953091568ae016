// The one rule for addresses the game hands to a browser. Links can come from
// remote settings, and the desktop passes them to xdg-open (a shell script), so
// only plain web addresses leave the game.
#pragma once
#include <string_view>

namespace vel {

// Whether `s` begins with `lowerPrefix`, ASCII letters of `s` compared in lower case.
inline bool StartsWithNoCase(std::string_view s, std::string_view lowerPrefix) {
  if (s.size() < lowerPrefix.size()) return false;
  for (size_t i = 0; i < lowerPrefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerPrefix[i]) return false;
  }
  return true;
}

// Whether the address is http:// or https:// (any letter case).
inline bool IsWebScheme(std::string_view url) {
  return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

// True for an http:// or https:// address (the scheme in any case) with a host,
// at most 2048 bytes, holding no blank, control character, quote, angle bracket
// or backslash: none of them belongs in an address, and an opener could read them.
inline bool IsOpenableWebAddress(std::string_view url) {
  constexpr size_t kMaxLength = 2048;
  if (url.size() > kMaxLength) return false;
  for (char ch : url) {
    auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7f || ch == '"' || ch == '\'' || ch == '`' || ch == '<' || ch == '>' || ch == '\\')
      return false;
  }
  if (!IsWebScheme(url)) return false;
  size_t rest = url.find("://") + 3;
  // The host: the authority up to the path, without "user@" and ":port".
  std::string_view authority = url.substr(rest, url.find_first_of("/?#", rest) - rest);
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (authority.empty()) return false;
  if (authority.front() == '[') {  // an IPv6 literal
    size_t close = authority.find(']');
    return close != std::string_view::npos && close > 1;
  }
  return authority.front() != ':';
}

}  // namespace vel
