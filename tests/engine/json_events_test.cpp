// The event reader of the manifests takes and refuses what nlohmann's parser
// does, with the same events: every text below, and thousands of damaged copies
// of them, read by both.
#include "engine/json_events.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace vel {
namespace {

// Seventeen significant digits are enough to tell any two different doubles apart, so equal text
// means equal numbers, and minus zero prints apart from zero. The longest result, with sign, point
// and a three-digit exponent, stays below 30 characters and fits b.
std::string Num(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "n:%.17g ", v);
  return b;
}

// Turns each event into a token in log, so two runs are compared as strings. Close is not told
// whether an object or an array ended, so both write the same token, and scalars other than
// numbers all become "o ".
struct Ours final : JsonEvents {
  std::string log;
  void Open(bool object) override { log += object ? "{ " : "[ "; }
  void Close() override { log += "} "; }
  void Key(std::string& name) override { log += "k:" + name + " "; }
  void Value(Scalar kind, double number) override { log += kind == Scalar::Number ? Num(number) : "o "; }
};

// Writes the same tokens as Ours from nlohmann's callbacks. Integers are widened to double because
// Ours receives nothing else, and end_array logs a brace because Ours cannot tell the two endings
// apart. Returning true keeps the parser going; parse_error returns false, which makes sax_parse
// report a refusal.
struct Theirs final : nlohmann::json_sax<nlohmann::json> {
  std::string log;
  bool null() override { return Add("o "); }
  bool boolean(bool) override { return Add("o "); }
  bool number_integer(number_integer_t v) override { return Add(Num(double(v))); }
  bool number_unsigned(number_unsigned_t v) override { return Add(Num(double(v))); }
  bool number_float(number_float_t v, const string_t&) override { return Add(Num(v)); }
  bool string(string_t&) override { return Add("o "); }
  bool binary(binary_t&) override { return Add("o "); }
  bool start_object(std::size_t) override { return Add("{ "); }
  bool start_array(std::size_t) override { return Add("[ "); }
  bool end_object() override { return Add("} "); }
  bool end_array() override { return Add("} "); }
  bool key(string_t& k) override { return Add("k:" + k + " "); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
  bool Add(const std::string& s) {
    log += s;
    return true;
  }
};

// Both readers' verdicts agree, and the events too when the text is JSON.
void ExpectSameAsNlohmann(const std::string& text, int& taken) {
  Ours ours;
  Theirs theirs;
  const bool a = ReadJsonEvents(text, ours);
  const bool b = nlohmann::json::sax_parse(text, &theirs);
  ASSERT_EQ(a, b) << testing::PrintToString(text);
  // After a refusal the logs are left alone: the readers may have delivered different events
  // before each noticed the damage.
  if (a) {
    ASSERT_EQ(ours.log, theirs.log) << testing::PrintToString(text);
    ++taken;
  }
}

// Valid and broken texts side by side; they also seed the damaged copies. Those holding a zero
// byte are built with an explicit length, since a conversion from a plain literal would stop at
// that byte.
const std::vector<std::string> kTexts = {
    R"({"sprites": {"back/dpta8": {"h": 1200, "w": 600}, "bag/0": {"h": 1920.5, "w": 1e3}}})",
    R"({"appreciation1": {"seconds": 1.25}, "x": [1, -0, 0.5e-3, 2E+2, true, false, null, "s", {}, []]})",
    "\xEF\xBB\xBF{\"a\": 1}",
    "\xEF\xBB{\"a\": 1}",
    " \t\r\n[ ] \n",
    "",
    "   ",
    "{} {}",
    "{\"a\": 1,}",
    "[1,]",
    "[,1]",
    "{\"a\" 1}",
    "{1: 2}",
    "01",
    "-",
    "1.",
    ".5",
    "1e",
    "1e+",
    "+1",
    "-01.5",
    "1e400",
    "-1e400",
    "1e-400",
    "123456789012345678901234567890",
    "18446744073709551615",
    "18446744073709551616",
    "-9223372036854775809",
    "9007199254740993",
    "[999999999999999, -999999999999999, 1000000000000000, -0, 0]",
    "tru",
    "nulls",
    R"("\u00e9\u4e2d\ud83d\ude00 \" \\ \/ \b \f \n \r \t")",
    R"({"\u0000key": 1, "ké": 2})",
    R"("\ud83d")",
    R"("\ude00")",
    R"("\ud83d\u0041")",
    R"("\u12")",
    R"("\x")",
    "\"tab\there\"",
    "\"\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80\"",
    "\"\xC0\xAF\"",
    "\"\xE0\x80\xAF\"",
    "\"\xED\xA0\x80\"",
    "\"\xF4\x90\x80\x80\"",
    "\"\xF5\x80\x80\x80\"",
    "\"\xC3\"",
    "\"\xFF\"",
    std::string("[\"a\0b\"]", 7),
    std::string("[1]\0", 4),
    "\"unterminated",
    "{\"a\": {\"b\": [[[{\"c\": []}]]]}}",
};

TEST(JsonEventsTest, TakesAndRefusesWhatNlohmannDoesWithTheSameEvents) {
  int taken = 0;
  for (const std::string& t : kTexts) ExpectSameAsNlohmann(t, taken);
  // Damaged copies: bytes changed, added, dropped and repeated where JSON is easiest to break.
  static const char kBytes[] = "{}[]\",:\\/ \t\nu0123456789.eE+-truefalsn\xC3\xA9\xE0\xED\xF0\xF4\xFF\x80\xBF";
  const std::string alphabet(kBytes, sizeof kBytes);  // its closing 0 too
  // The seed is fixed and the standard defines this generator's output, so a failing copy comes
  // back on the next run. pick uses a plain remainder because the library distributions may differ
  // between platforms.
  std::mt19937 rng(20261224);
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  for (int i = 0; i < 20000; ++i) {
    std::string t = kTexts[pick(kTexts.size())];
    for (int edits = 1 + int(pick(3)); edits > 0; --edits) {
      // The position may equal the length, meaning the end of the text: an insertion there
      // appends, while overwriting and erasing skip it.
      const size_t at = t.empty() ? 0 : pick(t.size() + 1);
      const char c = alphabet[pick(alphabet.size())];
      switch (pick(4)) {
        case 0: if (at < t.size()) t[at] = c; break;
        case 1: t.insert(t.begin() + long(at), c); break;
        case 2: if (at < t.size()) t.erase(at, 1); break;
        // Repeats up to seven bytes in place: "[1,]" with at 1 and a length of 2 becomes "[1,1,]".
        default: t.insert(at, t.substr(at, pick(8)));
      }
    }
    ExpectSameAsNlohmann(t, taken);
    // A failed ASSERT in the helper only leaves the helper, so the loop has to check for itself in
    // order to stop at the first mismatch.
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(taken, 2000) << "enough of the copies must still be JSON to compare their events";
}

TEST(JsonEventsTest, DeepNestingIsReadWithoutRecursion) {
  // A reader that called itself for each level would need 200000 nested calls here, enough to
  // threaten an ordinary thread stack. The second text lacks one closing bracket, so the depth
  // must also be counted exactly.
  const size_t depth = 200000;
  Ours ours;
  EXPECT_TRUE(ReadJsonEvents(std::string(depth, '[') + std::string(depth, ']'), ours));
  EXPECT_FALSE(ReadJsonEvents(std::string(depth, '[') + std::string(depth - 1, ']'), ours));
}

}  // namespace
}  // namespace vel
