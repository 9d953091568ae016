#include "json_events.h"

namespace vel {

namespace {

// The virtual events, for callers that choose their handler as they run.
struct VirtualEvents {
  JsonEvents& events;
  std::string name;
  void Open(bool object) { events.Open(object); }
  void Close() { events.Close(); }
  void Key(std::string_view k) {
    name.assign(k);
    events.Key(name);
  }
  void Value(JsonEvents::Scalar kind, double number) { events.Value(kind, number); }
};

}  // namespace

bool ReadJsonEvents(std::string_view text, JsonEvents& events) {
  VirtualEvents v{events, {}};
  return ReadJsonEventsTo(text, v);
}

}  // namespace vel
