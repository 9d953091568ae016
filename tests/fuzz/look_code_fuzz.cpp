// libFuzzer over the look-code decoder. Any text either is refused or decodes to a
// look whose code is the text again (letters read without regard to case); and the
// bytes, read as a look, survive their own code.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/looks/look.h"
#include "tests/fuzz/fuzz_check.h"

using namespace vel::game;

using vel::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  // Read for scene 0 and for the scene the code states, so that the checks past
  // the scene are reached too.
  int stated = 0;
  if (size >= 3 && std::isalnum(data[1]) && std::isalnum(data[2]))
    stated = std::stoi(text.substr(1, 2), nullptr, 36);
  for (int asked : {0, stated}) {
    Look look;
    look.background = -7;  // left alone on a refusal
    LookCodeError e = ReadLookCode(text, asked, look);
    if (e != LookCodeError::None) {
      Check(look.background == -7);
      Check(!LookCodeRefusal(e).empty());
      continue;
    }
    Check(look.background >= 0 && look.background <= kLookBackgrounds);
    for (int item : look.items) Check(item >= 0 && item <= kLookMaxItem);
    std::string upper = text;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Check(LookCode(look, asked) == upper);
  }
  // Bytes as a look: every field kept in range, then encoded and read back.
  Look made;
  for (size_t c = 0; c < made.items.size() && c < size; ++c) made.items[c] = data[c] % (kLookMaxItem + 1);
  if (size > made.items.size()) made.background = data[made.items.size()] % (kLookBackgrounds + 1);
  int madeScene = static_cast<int>(size * 31 % (kLookMaxScene + 1));
  Look back;
  Check(ReadLookCode(LookCode(made, madeScene), madeScene, back) == LookCodeError::None && back == made);
  return 0;
}
