// "StartDate": the moment of the first start as the decimal text of a signed
// 64-bit date value: ticks (100 ns) since 0001-01-01 00:00:00 UTC, with the top bit
// set to mark a local date, so stored local dates are negative. Bit 62 stays clear;
// a moment whose UTC ticks would be negative (a local date less than its offset
// after the start of year 1) is stored 2^62 ticks on, and read back the same way.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vel::game::dates {

constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01 00:00:00
constexpr int64_t kTicksCeiling = int64_t{1} << 62;
constexpr uint64_t kLocalMark = uint64_t{1} << 63;
constexpr int64_t kTicksMask = kTicksCeiling - 1;

// The local moment (local ticks) under its offset from UTC (ticks, east positive).
int64_t EncodeLocal(int64_t localTicks, int64_t offsetTicks);
// The local ticks of a stored value; `offsetAt(utcTicks)` answers the offset at
// that moment. A value without the local mark is read as UTC (its kind bit 62) or
// as it stands.
int64_t DecodeToLocal(int64_t stored, const std::function<int64_t(int64_t utcTicks)>& offsetAt);

// The process's local offset at a UTC moment, in ticks.
int64_t LocalOffsetAt(int64_t utcTicks);
// Ticks of a wall-clock time (seconds since 1970 UTC), UTC and local.
int64_t UtcTicks(double unixSeconds);
inline int64_t LocalTicks(double unixSeconds) {
  int64_t utc = UtcTicks(unixSeconds);
  return utc + LocalOffsetAt(utc);
}

// A stored text back to a number: empty unless it is a whole signed 64-bit decimal.
std::optional<int64_t> ParseStored(const std::string& text);
// Days as the default decimal text of a double: "0.5", "3", "1.25".
std::string DaysText(double days);

}  // namespace vel::game::dates
