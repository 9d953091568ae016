// A look as the player sees it: the item worn in each wardrobe category and the
// background, and its short text code.
//
// Code layout (26 letters and digits, base 36, read without regard to case):
//   version (1) · scene build index (2) · item per category (19) · background (1) ·
//   checksum (3)
// The checksum is a base-37 hash of the first 23 characters modulo a prime below
// 36^3, so any one character changed (or two swapped neighbours) is caught.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace vel::game {

// The wardrobe's categories, in the content's category order (checked there).
constexpr int kLookCategories = 19;
constexpr int kLookBackgrounds = 24;
constexpr int kLookCodeVersion = 1;
constexpr size_t kLookCodeLength = 26;
// Item numbers and scene indices a code can carry.
constexpr int kLookMaxItem = 35, kLookMaxScene = 36 * 36 - 1;

struct Look {
  std::array<int, kLookCategories> items{};  // item number per category; 0: none
  int background = 0;                        // 1..24; 0: the scene's own
  bool operator==(const Look&) const = default;
};

enum class LookCodeError { None, Damaged, OtherScene, NewerVersion };

// The code of `look` in the scene of build index `scene` (0..kLookMaxScene); a
// version other than this game's only to test how codes of others are read.
std::string LookCode(const Look& look, int scene, int version = kLookCodeVersion);
// Reads `code` for the scene `scene`; `out` is set only when the answer is None.
LookCodeError ReadLookCode(std::string_view code, int scene, Look& out);
// What the player is told when a code is refused.
std::string LookCodeRefusal(LookCodeError e);

}  // namespace vel::game
