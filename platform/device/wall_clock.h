// The wall clock the game reads for dates (retention, reminders): system time plus
// the settings' clock_offset_s, so a script can play "twelve hours later". The
// engine's game clock (Time::time) is another thing and is not touched.
#pragma once
#include <cstdint>

namespace vel {
class Engine;
}

namespace vel::device {

struct LocalDate {
  int year = 1970, month = 1, day = 1;
  bool operator==(const LocalDate&) const = default;
};

// The calendar date at `secondsSinceEpoch` in the process's time zone.
LocalDate LocalDateOf(double secondsSinceEpoch);

class WallClock {
 public:
  virtual ~WallClock() = default;
  // Seconds since 1970-01-01 UTC, with the fraction.
  virtual double Now() const = 0;
  LocalDate Today() const { return LocalDateOf(Now()); }
};

class SystemWallClock : public WallClock {
 public:
  explicit SystemWallClock(double offsetSeconds = 0) : offset_(offsetSeconds) {}
  double Now() const override;

 private:
  double offset_;
};

// Headless runs: the system time at the start moved on by the run's steps (their
// real time), plus the offset, so a script's `wait` moves dates and reminders on.
class SteppedWallClock : public WallClock {
 public:
  SteppedWallClock(const Engine& engine, double offsetSeconds);
  double Now() const override;

 private:
  const Engine& engine_;
  double start_;
};

// Test double: the time the test sets.
class ManualWallClock : public WallClock {
 public:
  explicit ManualWallClock(double t = 0) : now(t) {}
  double Now() const override { return now; }
  double now;
};

}  // namespace vel::device
