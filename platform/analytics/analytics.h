// The three analytics services the game reports to: the engine's custom events
// (a name and a few named parameters), the game-analytics service (design events:
// one identifier, no value; only once it has been initialised) and the app-metrics
// service (named events with optional parameters). The game reaches them with
// Engine::Current().Service<analytics::Analytics>(); the program provides the one
// that writes JSON lines and posts batches (recorder.h), tests a RecordingAnalytics.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vel::analytics {

enum class Service { Engine, Design, Metrics };

// The service's name in file names and as the scope of posted records.
constexpr const char* ServiceName(Service s) {
  switch (s) {
    case Service::Engine: return "engine";
    case Service::Design: return "design";
    case Service::Metrics: return "metrics";
  }
  return "engine";
}

using Value = std::variant<std::string, double, int64_t, bool>;
using Params = std::vector<std::pair<std::string, Value>>;

struct Event {
  Service service = Service::Engine;
  std::string name;
  Params params;
  double time = 0;  // wall-clock seconds since the epoch (UTC)
  bool operator==(const Event&) const = default;
};

class Analytics {
 public:
  virtual ~Analytics() = default;
  // Hands the event to its service. Never blocks on the network; the answer of the
  // service, if any, is not the caller's business.
  virtual void Send(Service service, std::string name, Params params = {}) = 0;

  // The game-analytics service takes design events only once initialised; before
  // that they are dropped. Initialising again changes nothing.
  void InitializeDesign() { designReady_ = true; }
  bool designReady() const { return designReady_; }

 private:
  bool designReady_ = false;
};

// Test double: keeps every event, in order.
class RecordingAnalytics : public Analytics {
 public:
  void Send(Service service, std::string name, Params params = {}) override {
    events.push_back(Event{service, std::move(name), std::move(params), 0});
  }
  std::vector<std::string> Names(Service s) const {
    std::vector<std::string> out;
    for (const Event& e : events)
      if (e.service == s) out.push_back(e.name);
    return out;
  }
  std::vector<Event> events;
};

}  // namespace vel::analytics
