// Local notifications of a run: the schedules live in the data folder
// (ScheduleFile); a frame hook looks once a second of real time for those that
// fell due, takes them from the file (a one-shot is removed, a repeating one moves
// past now) and hands them to the sink. So one that fell due while the game was
// not running is delivered on the next start, once: taken before it is handed
// over, a kill in between loses it rather than showing it twice.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/notify/notify.h"
#include "platform/notify/schedule_file.h"

namespace vel {

class Engine;

class NotificationCenter : public Notifications {
 public:
  NotificationCenter(const std::string& folder, std::shared_ptr<NotificationSink> sink, WallClock now, LogBook& log);
  bool Schedule(const LocalNotification& n) override;
  bool Cancel(const std::string& id) override;
  bool CancelAll() override;
  std::vector<LocalNotification> List() const override;
  // Delivers what is due at the clock's now; how many were.
  int DeliverDue();
  int64_t now() const { return now_(); }
  // Delivered by this center since it was made (this run).
  int delivered() const { return delivered_; }
  ScheduleFile& file() { return *file_; }

 private:
  std::unique_ptr<ScheduleFile> file_;  // reading may set a damaged file aside
  std::shared_ptr<NotificationSink> sink_;
  WallClock now_;
  LogBook& log_;
  int delivered_ = 0;
};

// Puts `n` into `list`, in place of one with its id; false when that would make
// more than ScheduleFile::kMaxSchedules.
bool PlaceSchedule(std::vector<LocalNotification>& list, const LocalNotification& n);

// Takes from `list` what is due at `now` (soonest first): a one-shot leaves the
// list, a repeating one moves to its first time after now. Missed repeats are
// delivered once, not once each.
std::vector<LocalNotification> TakeDue(std::vector<LocalNotification>& list, int64_t now);

// Writes "Notification: TITLE | TEXT" to the log (headless runs deliver there).
class LogNotificationSink : public NotificationSink {
 public:
  explicit LogNotificationSink(LogBook& log) : log_(log) {}
  void Deliver(const LocalNotification& n) override;

 private:
  LogBook& log_;
};
// The line a delivery writes to the log, whatever else shows it.
std::string DeliveryLine(const LocalNotification& n);

// Provides a NotificationCenter on the engine's data folder as its Notifications,
// checked on the first frame and then once a second of real time.
std::shared_ptr<NotificationCenter> InstallNotifications(Engine& engine, std::shared_ptr<NotificationSink> sink,
                                                         WallClock now = SystemSeconds);

}  // namespace vel
