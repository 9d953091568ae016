// Test doubles of notifications: a sink that records what was delivered, and
// Notifications kept in memory (same rules as the game's own, no file, no clock).
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "platform/notify/notify.h"
#include "platform/notify/notification_center.h"

namespace vel {

class RecordingNotificationSink : public NotificationSink {
 public:
  void Deliver(const LocalNotification& n) override { delivered.push_back(n); }
  std::vector<LocalNotification> delivered;
};

class MemoryNotifications : public Notifications {
 public:
  bool Schedule(const LocalNotification& n) override {
    return ScheduleFile::Check(n).empty() && PlaceSchedule(list_, n);
  }
  bool Cancel(const std::string& id) override {
    std::erase_if(list_, [&](const auto& e) { return e.id == id; });
    return true;
  }
  bool CancelAll() override {
    list_.clear();
    return true;
  }
  std::vector<LocalNotification> List() const override {
    auto out = list_;
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.fireAt < b.fireAt; });
    return out;
  }

 private:
  std::vector<LocalNotification> list_;
};

}  // namespace vel
