#pragma once
#include <vector>

#include "game/analytics/reminders.h"

namespace vel::content {

// The reminders scheduled when the player first leaves, in order.
const std::vector<game::NotificationData>& Reminders();
// The object that schedules them, in the persistent scene: a first trip away from
// any scene counts.
void AddReminderScheduler();

}  // namespace vel::content
