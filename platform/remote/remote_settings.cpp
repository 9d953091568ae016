/*
 * Answers typed reads from one unchanging JSON object, or with the caller's default when the key
 * is absent or its value does not fit. ParseDocument builds the object, Adopt swaps it in, and the
 * four getters share Read, which picks the As overload for the type asked. reported_ keeps a wrong
 * value from being logged at every read, and Adopt empties it because the next document may hold
 * other values.
 */
#include "platform/remote/remote_settings.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/bounded_json.h"
#include "engine/engine.h"
#include "engine/parse.h"

namespace vel::remote {

class Document {
 public:
  explicit Document(nlohmann::json v) : values(std::move(v)) {}
  nlohmann::json values;  // always an object
};

std::shared_ptr<const Document> ParseDocument(std::string_view text, std::string& why, const DocumentLimits& limits) {
  nlohmann::json v = ParseBoundedJson(text, limits.maxBytes, limits.maxDepth, why);
  if (v.is_discarded()) return nullptr;
  if (!v.is_object()) {
    why = std::string("a JSON ") + v.type_name() + ", not an object";
    return nullptr;
  }
  return std::make_shared<const Document>(std::move(v));
}

// ---- RemoteSettings --------------------------------------------------------------

RemoteSettings::~RemoteSettings() = default;

void RemoteSettings::Log(const std::string& line) {
  if (Engine::HasCurrent()) Engine::Current().log.Write(line, LogLevel::Warning);
}

namespace {
// The value as T when it is one of T's range.
bool As(const nlohmann::json& v, int& out) {
  if (!v.is_number_integer()) return false;
  // Unsigned values are compared as uint64_t first, so one past the int64_t range cannot wrap into
  // a valid int. 3000000000 is over 2147483647 and is refused.
  if (v.is_number_unsigned()) {
    auto u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
    out = static_cast<int>(u);
    return true;
  }
  auto i = v.get<int64_t>();
  if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(i);
  return true;
}
bool As(const nlohmann::json& v, bool& out) {
  if (!v.is_boolean()) return false;
  out = v.get<bool>();
  return true;
}
bool As(const nlohmann::json& v, float& out) {
  if (!v.is_number()) return false;
  // A double such as 1e39 is too large for a float and becomes infinity, which is refused.
  auto f = static_cast<float>(v.get<double>());
  if (!std::isfinite(f)) return false;
  out = f;
  return true;
}
bool As(const nlohmann::json& v, std::string& out) {
  if (!v.is_string()) return false;
  out = v.get<std::string>();
  return true;
}
}  // namespace

// A missing document or key answers the fallback without a log line. Text, booleans and numbers
// are not converted into each other, so the string "5" read as an int gives the fallback.
template <class T>
T RemoteSettings::Read(std::string_view key, T fallback, const char* wanted) {
  if (!doc_) return fallback;
  auto it = doc_->values.find(std::string(key));
  if (it == doc_->values.end()) return fallback;
  // As writes this only when it answers true, and it is returned only then.
  T value;
  if (As(*it, value)) return value;
  // The set holds keys without types, so a key misread first as an int and then as a bool is
  // logged once.
  if (reported_.insert(std::string(key)).second) {
    // An object or array is named by its type alone, since its dump could be long; other values
    // are cut after 40 bytes.
    std::string is = it->is_structured() ? std::string("an ") + it->type_name() : it->dump();
    if (is.size() > 40) is = is.substr(0, 40) + "...";
    Log("Remote settings: " + Quoted(key) + " is " + Printable(is) + ", not " + wanted + "; the default answers");
  }
  return fallback;
}

int RemoteSettings::GetInt(std::string_view key, int fallback) { return Read(key, fallback, "an int"); }
bool RemoteSettings::GetBool(std::string_view key, bool fallback) { return Read(key, fallback, "a bool"); }
float RemoteSettings::GetFloat(std::string_view key, float fallback) { return Read(key, fallback, "a float"); }
std::string RemoteSettings::GetString(std::string_view key, const std::string& fallback) {
  return Read(key, fallback, "a string");
}

// True also for a key that holds null or another type, so a typed read may still answer its
// fallback.
bool RemoteSettings::Has(std::string_view key) const {
  return doc_ && doc_->values.find(std::string(key)) != doc_->values.end();
}

// Ids count up from 1 and are not reused, so removing an old id cannot hit a newer listener.
int RemoteSettings::AddListener(std::function<void()> fn) {
  listeners_.emplace_back(nextListener_, std::move(fn));
  return nextListener_++;
}

void RemoteSettings::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void RemoteSettings::Adopt(std::shared_ptr<const Document> doc, bool announce) {
  doc_ = std::move(doc);
  ++generation_;
  reported_.clear();
  if (!announce) return;
  auto listeners = listeners_;  // a listener may add or remove listeners
  // The round runs over the copy, so a listener removed by an earlier one is still called this
  // once.
  for (auto& [id, fn] : listeners) fn();
}

void ProvideRemoteSettings(Engine& engine, std::shared_ptr<RemoteSettings> settings) {
  // The weak references keep the hooks from holding the settings alive; once the settings are gone
  // the hooks do nothing.
  engine.AddFrameHook([weak = std::weak_ptr<RemoteSettings>(settings)] {
    if (auto s = weak.lock()) s->Pump();
  });
  engine.AddSizeSource([weak = std::weak_ptr<RemoteSettings>(settings)](Footprint& f) {
    if (auto s = weak.lock()) f.Add("remote settings listeners", s->listenerCount());
  });
  // Moved only here, after both hooks have taken their references from it.
  engine.Provide<RemoteSettings>(std::move(settings));
}

}  // namespace vel::remote
