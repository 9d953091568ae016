/*
 * Reads the system time plus an offset, live or taken once at construction and advanced by the
 * engine's unscaled time, and turns such seconds into a local date.
 */
#include "platform/device/wall_clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/engine.h"

namespace vel::device {

double SystemWallClock::Now() const {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration<double>(since).count() + offset_;
}

SteppedWallClock::SteppedWallClock(const Engine& engine, double offsetSeconds)
    : engine_(engine), start_(SystemWallClock(offsetSeconds).Now()) {}

double SteppedWallClock::Now() const { return start_ + engine_.time.unscaledTime(); }

LocalDate LocalDateOf(double secondsSinceEpoch) {
  if (!std::isfinite(secondsSinceEpoch) || std::fabs(secondsSinceEpoch) > 1e12) return {};
  // Floor, not the cast's cut toward zero: -0.5 must become -1, the last second of 1969 in UTC,
  // not 0.
  std::time_t t = static_cast<std::time_t>(std::floor(secondsSinceEpoch));
  std::tm tm{};
  if (!::localtime_r(&t, &tm)) return {};
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

}  // namespace vel::device
