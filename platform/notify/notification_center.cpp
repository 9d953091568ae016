/*
 * Keeps the game's scheduled notifications and hands over those that fall due. The center holds no
 * list of its own: each change and each check goes through ScheduleFile::Update, which reads the
 * stored list, applies a function to it and writes it back if that function returns true.
 * PlaceSchedule and TakeDue are those edits as plain functions on a list, without file or clock.
 */
#include "platform/notify/notification_center.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/parse.h"

namespace vel {

NotificationCenter::NotificationCenter(const std::string& folder, std::shared_ptr<NotificationSink> sink, WallClock now,
                                       LogBook& log)
    : file_(std::make_unique<ScheduleFile>(folder, log)), sink_(std::move(sink)), now_(std::move(now)), log_(log) {
  if (!now_) now_ = SystemSeconds;
  if (!sink_) sink_ = std::make_shared<LogNotificationSink>(log);
}

bool NotificationCenter::Schedule(const LocalNotification& n) {
  if (std::string bad = ScheduleFile::Check(n); !bad.empty()) {
    log_.Write("Notifications: not scheduling " + Quoted(n.id) + ": " + bad, LogLevel::Error);
    return false;
  }
  // Update also returns true when the edit declines to write, so a full list has to be reported
  // through this flag.
  bool full = false;
  bool ok = file_->Update([&](std::vector<LocalNotification>& list) {
    full = !PlaceSchedule(list, n);
    return !full;
  });
  if (full)
    log_.Write("Notifications: not scheduling " + Quoted(n.id) + ": " + std::to_string(ScheduleFile::kMaxSchedules) +
                   " are scheduled already",
               LogLevel::Error);
  return ok && !full;
}

// The result tells whether the file could be used, not whether the id was there: an unknown id
// writes nothing and still gives true.
bool NotificationCenter::Cancel(const std::string& id) {
  return file_->Update([&](std::vector<LocalNotification>& list) {
    return std::erase_if(list, [&](const auto& e) { return e.id == id; }) > 0;
  });
}

bool NotificationCenter::CancelAll() {
  return file_->Update([](std::vector<LocalNotification>& list) {
    bool any = !list.empty();
    list.clear();
    return any;
  });
}

std::vector<LocalNotification> NotificationCenter::List() const { return file_->Read(); }

int NotificationCenter::DeliverDue() {
  int64_t now = now_();
  std::vector<LocalNotification> due;
  // Taken from the file before they are handed over: never twice.
  if (!file_->Update([&](std::vector<LocalNotification>& list) {
        due = TakeDue(list, now);
        return !due.empty();
      }))
    return 0;
  delivered_ += static_cast<int>(due.size());
  for (const auto& n : due) sink_->Deliver(n);
  return static_cast<int>(due.size());
}

// The id is looked up before the limit is tested, so a full list still accepts a replacement.
bool PlaceSchedule(std::vector<LocalNotification>& list, const LocalNotification& n) {
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.id == n.id; });
  if (it != list.end()) *it = n;
  else if (list.size() >= ScheduleFile::kMaxSchedules) return false;
  else list.push_back(n);
  return true;
}

std::vector<LocalNotification> TakeDue(std::vector<LocalNotification>& list, int64_t now) {
  std::vector<LocalNotification> due;
  std::erase_if(list, [&](LocalNotification& n) {
    if (n.fireAt > now) return false;
    // Copied before the time moves on, so the sink sees the time that fell due.
    due.push_back(n);
    if (n.repeatEvery <= 0) return true;
    // The smallest number of repeats that lands after now. With fireAt 100, repeatEvery 60 and now
    // 250 it is 150 / 60 + 1 = 3, giving 280; with now exactly 220 it is also 3, so the result is
    // never now itself.
    int64_t steps = (now - n.fireAt) / n.repeatEvery + 1;
    // Past the last time a file may hold (a clock far ahead): it ends here.
    if (steps > (ScheduleFile::kMaxTime - n.fireAt) / n.repeatEvery) return true;
    n.fireAt += steps * n.repeatEvery;
    return false;
  });
  std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.fireAt < b.fireAt; });
  return due;
}

std::string DeliveryLine(const LocalNotification& n) {
  return "Notification: " + Printable(n.title) + " | " + Printable(n.text);
}

void LogNotificationSink::Deliver(const LocalNotification& n) { log_.Write(DeliveryLine(n)); }

std::shared_ptr<NotificationCenter> InstallNotifications(Engine& engine, std::shared_ptr<NotificationSink> sink,
                                                         WallClock now) {
  auto center = std::make_shared<NotificationCenter>(engine.device->persistentDataPath, std::move(sink), std::move(now),
                                                     engine.log);
  engine.Provide<Notifications>(center);
  // next starts at 0, so the first frame already checks.
  engine.AddFrameHook([center, &engine, next = 0.0]() mutable {
    double t = engine.time.unscaledTime();
    if (t < next) return;
    next = t + 1.0;
    center->DeliverDue();
  });
  return center;
}

}  // namespace vel
