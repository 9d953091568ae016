// libFuzzer over the play-script line splitter alone (the runner has its own
// target): every line splits or is refused for an open quote; the words, written
// back quoted, split into the same words; and the escaped forms messages show hold
// no control characters and only whole UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/parse.h"
#include "engine/script.h"
#include "tests/fuzz/fuzz_check.h"

using vel::fuzz::Check;

namespace {

std::string QuotedWord(const std::string& w) {
  std::string q = "\"";
  for (char c : w) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

// No C0 or C1 control, no DEL, no broken UTF-8: what a terminal shows as it is.
bool Shown(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t n = vel::detail::Utf8Length(s, i);
    if (n == 0 || c < 0x20 || c == 0x7f) return false;
    if (n == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0) return false;
    i += n;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> words, again;
  for (size_t from = 0; from <= text.size();) {
    size_t end = std::min(text.find('\n', from), text.size());
    std::string line = text.substr(from, end - from);
    from = end + 1;
    Check(Shown(vel::Printable(line)) && Shown(vel::Quoted(line)));
    std::string error;
    if (!vel::SplitScriptLine(line, words, error)) {
      Check(error == "unterminated quote" && line.find('"') != std::string::npos);
      continue;
    }
    std::string rebuilt;
    for (const std::string& w : words) rebuilt += QuotedWord(w) + " ";
    Check(vel::SplitScriptLine(rebuilt, again, error) && again == words);
  }
  return 0;
}
