/*
 * Converts analytics events to JSON text and back. EventLine writes one event as one line, and
 * ParseEventLine rebuilds it, provided the line was written with its service. OtlpLogsBody packs a
 * batch into one OpenTelemetry logs body, grouped by service. Times are kept to the millisecond in
 * both forms.
 */
#include "platform/analytics/event_json.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

namespace vel::analytics {

using Json = nlohmann::ordered_json;

std::string IsoTime(double t) {
  double whole = std::floor(t);
  auto secs = static_cast<time_t>(whole);
  int ms = static_cast<int>(std::lround((t - whole) * 1000));
  // Rounding can reach a full second: 12.9996 gives 1000 ms, which is carried to make 13.000.
  if (ms == 1000) {
    ++secs;
    ms = 0;
  }
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[96];  // room for any int the fields could hold
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
  return buf;
}

namespace {

Json ToJson(const Value& v) {
  return std::visit([](const auto& x) { return Json(x); }, v);
}

std::optional<Value> FromJson(const Json& j) {
  if (j.is_string()) return Value(j.get<std::string>());
  if (j.is_boolean()) return Value(j.get<bool>());
  // Must come before is_number, which also accepts integers and would turn them into doubles.
  if (j.is_number_integer()) return Value(j.get<int64_t>());
  if (j.is_number()) return Value(j.get<double>());
  return std::nullopt;
}

// Seconds back from the ISO text written above.
std::optional<double> ParseIsoTime(const std::string& s) {
  std::tm tm{};
  int ms = 0;
  if (std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3dZ", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                  &tm.tm_min, &tm.tm_sec, &ms) != 7)
    return std::nullopt;
  // tm counts years from 1900 and months from 0, so 2024-03 becomes 124 and 2. timegm then reads
  // the fields as UTC, matching gmtime_r in IsoTime.
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  return static_cast<double>(timegm(&tm)) + ms / 1000.0;
}

Json Attribute(const std::string& key, const Value& v) {
  Json value;
  if (auto* s = std::get_if<std::string>(&v)) value["stringValue"] = *s;
  else if (auto* d = std::get_if<double>(&v)) value["doubleValue"] = *d;
  else if (auto* i = std::get_if<int64_t>(&v)) value["intValue"] = std::to_string(*i);  // 64-bit ints travel as text
  else value["boolValue"] = std::get<bool>(v);
  return Json{{"key", key}, {"value", std::move(value)}};
}

// Both parsing and posting walk this list: a service left out of it would have its lines refused
// and its events missing from the posted body.
constexpr Service kServices[] = {Service::Engine, Service::Design, Service::Metrics};

}  // namespace

std::string EventLine(const Event& e, bool withService) {
  Json j;
  j["time"] = IsoTime(e.time);
  if (withService) j["service"] = ServiceName(e.service);
  j["event"] = e.name;
  if (!e.params.empty()) {
    Json p = Json::object();
    // A parameter name given twice keeps the later value, since the object holds one entry per
    // key.
    for (const auto& [k, v] : e.params) p[k] = ToJson(v);
    j["params"] = std::move(p);
  }
  // Replacing keeps a line a line whatever bytes a name carries.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<Event> ParseEventLine(const std::string& line) {
  // With exceptions off, bad text yields a discarded value, which is not an object and so fails
  // the next test.
  Json j = Json::parse(line, nullptr, false);
  if (!j.is_object() || !j.contains("time") || !j.contains("service") || !j.contains("event")) return std::nullopt;
  if (!j["time"].is_string() || !j["service"].is_string() || !j["event"].is_string()) return std::nullopt;
  Event e;
  std::optional<double> t = ParseIsoTime(j["time"].get<std::string>());
  if (!t) return std::nullopt;
  e.time = *t;
  bool known = false;
  for (Service s : kServices)
    if (j["service"] == ServiceName(s)) {
      e.service = s;
      known = true;
    }
  if (!known) return std::nullopt;
  e.name = j["event"].get<std::string>();
  if (j.contains("params")) {
    if (!j["params"].is_object()) return std::nullopt;
    for (const auto& [k, v] : j["params"].items()) {
      std::optional<Value> value = FromJson(v);
      // One null, array or nested object among the parameters refuses the whole line.
      if (!value) return std::nullopt;
      e.params.emplace_back(k, *value);
    }
  }
  return e;
}

std::string OtlpLogsBody(const std::vector<Event>& batch, const std::string& serviceName) {
  Json scopes = Json::array();
  // One pass per service keeps the batch's order within each; a service without events gets no
  // scope.
  for (Service s : kServices) {
    Json records = Json::array();
    for (const Event& e : batch) {
      if (e.service != s) continue;
      Json attributes = Json::array({Attribute("event.name", e.name)});
      for (const auto& [k, v] : e.params) attributes.push_back(Attribute(k, v));
      // Rounds to whole milliseconds and then scales in integers, because present-day nanosecond
      // counts exceed what a double holds exactly: 1.5 s becomes 1500, then 1500000000.
      std::string nanos = std::to_string(static_cast<int64_t>(std::llround(e.time * 1e3)) * 1'000'000);
      records.push_back(Json{{"timeUnixNano", nanos},
                             {"observedTimeUnixNano", nanos},
                             {"severityNumber", 9},
                             {"severityText", "INFO"},
                             {"body", {{"stringValue", e.name}}},
                             {"attributes", std::move(attributes)}});
    }
    if (!records.empty())
      scopes.push_back(Json{{"scope", {{"name", ServiceName(s)}}}, {"logRecords", std::move(records)}});
  }
  Json resource = {{"attributes", Json::array({Attribute("service.name", serviceName)})}};
  Json body = {{"resourceLogs", Json::array({Json{{"resource", std::move(resource)}, {"scopeLogs", std::move(scopes)}}})}};
  return body.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace vel::analytics
