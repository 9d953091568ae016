// JSON from outside (downloads, caches) read with a size cap and a depth cap. The
// depth is checked as the parser goes: past the limit everything after is discarded,
// so the parser (iterative itself) builds nothing deep and no nesting reaches the stack.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace vel {

// The value `text` holds, or a discarded value with `why` set: more than `maxBytes`,
// nested deeper than `maxDepth` (the top value counting 1), or not JSON.
inline nlohmann::json ParseBoundedJson(std::string_view text, size_t maxBytes, int maxDepth, std::string& why) {
  using Json = nlohmann::json;
  if (text.size() > maxBytes) {
    why = "more than " + std::to_string(maxBytes) + " bytes";
    return Json(Json::value_t::discarded);
  }
  bool tooDeep = false;
  auto depthCheck = [&](int depth, Json::parse_event_t event, Json&) {
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= maxDepth)
      tooDeep = true;
    return !tooDeep;
  };
  Json v = Json::parse(text.begin(), text.end(), depthCheck, /*allow_exceptions=*/false);
  if (tooDeep) {
    why = "nested deeper than " + std::to_string(maxDepth);
    return Json(Json::value_t::discarded);
  }
  if (v.is_discarded()) why = "not JSON";
  return v;
}

}  // namespace vel
