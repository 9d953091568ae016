// The game's one way to the analytics services: the platform's facility when the
// run provides one; otherwise (a bare engine, the simulation) events go nowhere.
#pragma once
#include <ctime>
#include <string>

#include "engine/engine.h"
#include "platform/analytics/analytics.h"
#include "platform/device/wall_clock.h"

namespace vel::game {

inline analytics::Analytics* AnalyticsServices() {
  Engine& e = Engine::Current();
  return e.Has<analytics::Analytics>() ? &e.Service<analytics::Analytics>() : nullptr;
}

inline void Report(analytics::Service service, std::string name, analytics::Params params = {}) {
  if (analytics::Analytics* a = AnalyticsServices()) a->Send(service, std::move(name), std::move(params));
}

// Wall-clock seconds since 1970 UTC: the run's clock (with its settings offset),
// or the system's where none was provided.
inline double WallNow() {
  Engine& e = Engine::Current();
  return e.Has<device::WallClock>() ? e.Service<device::WallClock>().Now() : static_cast<double>(std::time(nullptr));
}

// The game-analytics service's initialise: the splash, the mode selection and
// AnalyticsStarter call it.
inline void InitializeGameAnalytics() {
  if (analytics::Analytics* a = AnalyticsServices()) a->InitializeDesign();
}

}  // namespace vel::game
