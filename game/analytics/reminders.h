// Reminders when the player first leaves the game: the first loss of focus of an
// installation schedules every entry of `Data` with the platform's local
// notifications, and "NotificationSent" keeps that from happening again.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace vel::game {

struct TimeToFire {
  int32_t Hours = 0, Minutes = 0, Seconds = 0;
  int64_t TotalSeconds() const { return int64_t{Hours} * 3600 + int64_t{Minutes} * 60 + Seconds; }
};

struct NotificationData {
  std::string Title, Discription;
  TimeToFire NotificationTime;
};

class SendNotificationScript : public Behaviour {
 public:
  std::vector<NotificationData> Data;
  void OnApplicationFocus(bool hasFocus) override;
};

}  // namespace vel::game
