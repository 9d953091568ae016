// libFuzzer over the remote-settings document. Any text is a document within the
// limits or refused with a reason; a document is an object, read again from its own
// text it is the same document, and every typed read of every key answers a value
// of its type or the default, a key of another type logged once.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/remote/fixed_remote_settings.h"
#include "tests/fuzz/fuzz_check.h"

using namespace vel::remote;

using vel::fuzz::Check;

namespace {

// The deepest nesting the text writes (a value a later duplicate key replaces counts too).
int Depth(std::string_view text) {
  int deepest = 0;
  (void)nlohmann::json::parse(
      text,
      [&](int depth, nlohmann::json::parse_event_t e, nlohmann::json&) {
        if (e == nlohmann::json::parse_event_t::object_start || e == nlohmann::json::parse_event_t::array_start)
          deepest = std::max(deepest, depth + 1);
        return true;
      },
      false);
  return deepest;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // Small limits, so that the fuzzer meets them at its input sizes.
  DocumentLimits limits;
  limits.maxBytes = 4096;
  limits.maxDepth = 6;
  std::string why;
  auto doc = ParseDocument(text, why, limits);
  nlohmann::json plain = nlohmann::json::parse(text, nullptr, false);
  if (!doc) {
    Check(!why.empty());
    // Refused only for a reason: not JSON, not an object, or past a limit.
    Check(plain.is_discarded() || !plain.is_object() || size > limits.maxBytes || Depth(text) > limits.maxDepth);
    return 0;
  }
  Check(plain.is_object() && size <= limits.maxBytes && Depth(text) <= limits.maxDepth);

  FixedRemoteSettings a, b;
  Check(a.Set(std::string(text)));
  // The same values from the document's own text (numbers, strings, nesting kept).
  Check(b.Set(plain.dump()));
  Check(a.generation() == 1 && b.generation() == 1);
  for (const auto& [key, value] : plain.items()) {
    Check(a.Has(key));
    int i = a.GetInt(key, -12345);
    bool flag = a.GetBool(key, true);
    float f = a.GetFloat(key, 0.5f);
    std::string s = a.GetString(key, "unset");
    Check(i == b.GetInt(key, -12345) && flag == b.GetBool(key, true) && s == b.GetString(key, "unset"));
    Check(std::isfinite(f) && (f == b.GetFloat(key, 0.5f)));
    if (value.is_string()) Check(s == value.get<std::string>());
    if (value.is_boolean()) Check(flag == value.get<bool>());
    if (!value.is_number()) Check(i == -12345 && f == 0.5f);
  }
  return 0;
}
