/*
 * Lets a play script check that a service's analytics file holds given events in a given order.
 * The registered row passes the engine and the script words to Expect, which reads the file of the
 * installed Recorder from its start and describes the first event it could not find.
 */
#include "platform/analytics/script_commands.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/parse.h"
#include "platform/analytics/recorder.h"

namespace vel::analytics {

namespace {

constexpr const char* kUsage = "usage: analytics expect engine|design|metrics \"EVENT\" [\"EVENT\" ...]";

std::string Expect(Engine& e, const std::vector<std::string>& w) {
  // The words are the command, "expect", the service and at least one event, hence four.
  if (w.size() < 4 || w[1] != "expect") return kUsage;
  std::optional<Service> service;
  for (Service s : {Service::Engine, Service::Design, Service::Metrics})
    if (w[2] == ServiceName(s)) service = s;
  if (!service) return kUsage;
  // Another Analytics implementation may be installed; the cast gives null for it, as only a
  // Recorder has a folder to read.
  auto* recorder = e.Has<Analytics>() ? dynamic_cast<Recorder*>(&e.Service<Analytics>()) : nullptr;
  if (!recorder) return "analytics expect needs the game's own analytics files";
  std::ifstream in(recorder->folder() / (std::string(ServiceName(*service)) + ".jsonl"));
  size_t next = 3;  // the next word to find
  std::string last = "(none)";
  int unreadable = 0;  // lines cut short by a killed run
  // One forward pass in which a line matches at most one word, so an event named twice needs two
  // lines. For A B against lines A, C, B, next goes 3, 4, 4, 5 and reading stops.
  for (std::string line; next < w.size() && std::getline(in, line);) {
    // With exceptions off, a line that does not parse gives a discarded value, which is not an
    // object and so counts as unreadable.
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object() || !j.contains("event") || !j["event"].is_string()) {
      ++unreadable;
      continue;
    }
    last = j["event"].get<std::string>();
    if (last == w[next]) ++next;
  }
  if (next == w.size()) return "";
  return "no " + Quoted(w[next]) + (next > 3 ? " after " + Quoted(w[next - 1]) : std::string()) + " in " +
         ServiceName(*service) + ".jsonl (last event: " + Printable(last) +
         (unreadable ? "; " + std::to_string(unreadable) + (unreadable == 1 ? " unreadable line" : " unreadable lines") +
                           " skipped"
                     : std::string()) +
         ")";
}

}  // namespace

std::vector<ScriptCommand> AnalyticsCommands() {
  return {{"analytics", "analytics expect engine|design|metrics \"EVENT\" [\"EVENT\" ...]", 0,
           [](const ScriptLine& l) { return Expect(l.engine, l.words); },
           "The service's analytics file holds these events in this order (others may\n"
           "come between)."}};
}

}  // namespace vel::analytics
