// Finding the file behind a resource name ("bag/3" -> <root>/art/bag/3.svg).
// Names come from content tables and downloaded settings, so a name that could
// leave its root ("../x", "/etc/x", "a\\b") is refused rather than opened.
#pragma once
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace vel::desktop {

// A relative name made of plain components: no "..", ".", empty parts, absolute
// start, backslash, colon or control characters.
inline bool IsSafeContentName(std::string_view name) {
  if (name.empty() || name.size() > 512 || name.front() == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part)
      if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == ':' || c == 0x7f) return false;
    start = end + 1;
  }
  return true;
}

// The first existing regular file <root>/<dir>/<name><ext>, trying each root in order
// and, within it, each extension in order; empty when none (or the name is unsafe).
inline std::string FindContentFile(const std::vector<std::string>& roots, std::string_view dir,
                                   std::string_view name, std::initializer_list<std::string_view> exts) {
  if (!IsSafeContentName(name)) return {};
  for (const std::string& root : roots) {
    std::filesystem::path base(root);
    if (!dir.empty()) base /= std::string(dir);
    for (std::string_view ext : exts) {
      std::filesystem::path p = base / (std::string(name) + std::string(ext));
      std::error_code ec;
      if (std::filesystem::is_regular_file(p, ec)) return p.string();
    }
  }
  return {};
}

}  // namespace vel::desktop
