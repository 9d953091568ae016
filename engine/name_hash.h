// Tables keyed by name, looked up by string_view without making a string of it.
#pragma once
#include <cstddef>
#include <functional>
#include <string_view>

namespace vel {

struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

}  // namespace vel
