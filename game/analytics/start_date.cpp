#include "game/analytics/start_date.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace vel::game::dates {

int64_t EncodeLocal(int64_t localTicks, int64_t offsetTicks) {
  int64_t ticks = localTicks - offsetTicks;
  if (ticks < 0) ticks += kTicksCeiling;
  return static_cast<int64_t>(static_cast<uint64_t>(ticks) | kLocalMark);
}

int64_t DecodeToLocal(int64_t stored, const std::function<int64_t(int64_t)>& offsetAt) {
  auto bits = static_cast<uint64_t>(stored);
  int64_t ticks = static_cast<int64_t>(bits & static_cast<uint64_t>(kTicksMask));
  if (bits & kLocalMark) {
    // Within a day below the ceiling: a moment that was moved up past it.
    if (ticks > kTicksCeiling - kTicksPerDay) ticks -= kTicksCeiling;
    ticks += offsetAt(ticks);
    if (ticks < 0) ticks += kTicksPerDay;
    return ticks;
  }
  if (bits & (uint64_t{1} << 62)) return ticks + offsetAt(ticks);  // stored as UTC
  return ticks;                                                     // no kind: as it stands
}

int64_t LocalOffsetAt(int64_t utcTicks) {
  auto t = static_cast<time_t>((utcTicks - kUnixEpochTicks) / kTicksPerSecond);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return 0;
  return static_cast<int64_t>(tm.tm_gmtoff) * kTicksPerSecond;
}

int64_t UtcTicks(double unixSeconds) {
  return kUnixEpochTicks + static_cast<int64_t>(std::llround(unixSeconds * kTicksPerSecond));
}

std::optional<int64_t> ParseStored(const std::string& text) {
  int64_t v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || p != end || text.empty()) return std::nullopt;
  return v;
}

std::string DaysText(double days) {
  // Fifteen significant digits, as a double's default text has them.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", days);
  return buf;
}

}  // namespace vel::game::dates
