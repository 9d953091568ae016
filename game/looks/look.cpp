/*
 * Turns a look into a short base-36 text and reads such a text back. LookCode appends fixed-width
 * fields and closes with a hash over them. ReadLookCode interprets no field until length, alphabet
 * and hash have passed. The digit helpers leave range checks to their callers.
 */
#include "game/looks/look.h"

#include <cassert>

namespace vel::game {

namespace {
constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// Remainders end at 46648, below 36^3 = 46656, so a checksum fits in three digits.
constexpr int kCheckPrime = 46649;  // the largest prime below 36^3
constexpr size_t kBody = kLookCodeLength - 3;

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return -1;
}

// Hashes digit values, not characters, so "a" and "A" count alike. The + 1 makes zeros count too:
// "0" gives 1 and "00" gives 38.
int Checksum(std::string_view body) {
  long long h = 0;
  for (char c : body) h = (h * 37 + DigitValue(c) + 1) % kCheckPrime;
  return static_cast<int>(h);
}

// Overwrites the last `width` characters from the right, so they must exist already: 37 in width 2
// becomes "11". Higher digits that do not fit are lost.
void Put(std::string& s, int value, int width) {
  for (int k = width - 1; k >= 0; --k) {
    s[s.size() - static_cast<size_t>(width - k)] = kDigits[value % 36];
    value /= 36;
  }
}

void Append(std::string& s, int value, int width) {
  s.append(static_cast<size_t>(width), '0');
  Put(s, value, width);
}

// The number written in `width` digits from `at`; -1 when a character is no digit.
int Read(std::string_view s, size_t at, int width) {
  int v = 0;
  for (size_t k = 0; k < static_cast<size_t>(width); ++k) {
    int d = DigitValue(s[at + k]);
    if (d < 0) return -1;
    v = v * 36 + d;
  }
  return v;
}
}  // namespace

std::string LookCode(const Look& look, int scene, int version) {
  assert(scene >= 0 && scene <= kLookMaxScene && version >= 0 && version < 36);
  std::string s;
  Append(s, version, 1);
  Append(s, scene, 2);
  for (int item : look.items) {
    assert(item >= 0 && item <= kLookMaxItem);
    Append(s, item, 1);
  }
  assert(look.background >= 0 && look.background <= kLookBackgrounds);
  Append(s, look.background, 1);
  // The sum covers the 23 characters present before Append adds its three.
  Append(s, Checksum(s), 3);
  return s;
}

LookCodeError ReadLookCode(std::string_view code, int scene, Look& out) {
  if (code.size() != kLookCodeLength) return LookCodeError::Damaged;
  for (char c : code)
    if (DigitValue(c) < 0) return LookCodeError::Damaged;
  if (Read(code, kBody, 3) != Checksum(code.substr(0, kBody))) return LookCodeError::Damaged;
  // The checksum holds: what follows is what the code's maker wrote.
  if (Read(code, 0, 1) > kLookCodeVersion) return LookCodeError::NewerVersion;
  // Newer versions have returned already, so this refuses version 0.
  if (Read(code, 0, 1) != kLookCodeVersion) return LookCodeError::Damaged;
  if (Read(code, 1, 2) != scene) return LookCodeError::OtherScene;
  Look look;
  // One digit holds 0..35, exactly the item range, so no range check is needed.
  for (size_t c = 0; c < look.items.size(); ++c) look.items[c] = Read(code, 3 + c, 1);
  look.background = Read(code, 3 + look.items.size(), 1);
  // A digit can reach 35 but backgrounds end at 24, so P to Z are refused.
  if (look.background > kLookBackgrounds) return LookCodeError::Damaged;
  out = look;
  return LookCodeError::None;
}

std::string LookCodeRefusal(LookCodeError e) {
  switch (e) {
    case LookCodeError::None: return {};
    case LookCodeError::Damaged: return "This look code is damaged: nothing was changed";
    case LookCodeError::OtherScene: return "This look code belongs to another event: nothing was changed";
    case LookCodeError::NewerVersion:
      return "This look code comes from a newer version of the game: nothing was changed";
  }
  return {};
}

}  // namespace vel::game
