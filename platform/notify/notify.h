// Local notifications: reminders the game schedules (when the player leaves) for a
// wall-clock time, delivered by the device when they fall due. The game reaches
// them with Engine::Current().Service<Notifications>(); the program provides them.
#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace vel {

struct LocalNotification {
  std::string id;  // scheduling an id again replaces it
  std::string title, text;
  int64_t fireAt = 0;       // wall-clock seconds since the epoch
  int64_t repeatEvery = 0;  // seconds between repeats; 0: once
  // The device's small and large icon names and data for whoever opens it; empty
  // when not given. Kept with the schedule; a desktop shows the game's own icon.
  std::string smallIcon = {}, largeIcon = {}, data = {};
  bool operator==(const LocalNotification&) const = default;
};

class Notifications {
 public:
  virtual ~Notifications() = default;
  // False (and a log line) when it cannot be kept: a bad id or time, too many.
  virtual bool Schedule(const LocalNotification& n) = 0;
  virtual bool Cancel(const std::string& id) = 0;
  virtual bool CancelAll() = 0;
  // What is still to come, soonest first.
  virtual std::vector<LocalNotification> List() const = 0;
};

// Where a notification that fell due goes (the desktop's notification service,
// the log).
class NotificationSink {
 public:
  virtual ~NotificationSink() = default;
  virtual void Deliver(const LocalNotification& n) = 0;
};

// "Now" in wall-clock seconds since the epoch. Whoever owns the game's clock
// (with its settings offset) hands one in; the system time otherwise.
using WallClock = std::function<int64_t()>;
inline int64_t SystemSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace vel
