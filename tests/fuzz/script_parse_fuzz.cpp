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
using vel::fuzz::ShownAsIs;

namespace {

std::string QuotedWord(const std::string& w) {
  std::string q = "\"";
  for (char c : w) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> words, again;
  for (size_t from = 0; from <= text.size();) {
    size_t end = std::min(text.find('\n', from), text.size());
    std::string line = text.substr(from, end - from);
    from = end + 1;
    Check(ShownAsIs(vel::Printable(line)) && ShownAsIs(vel::Quoted(line)));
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
