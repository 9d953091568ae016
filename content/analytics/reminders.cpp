/*
 * Holds the fixed reminder texts with their delays and hands them to a scheduler object in the
 * persistent scene.
 */
#include "content/analytics/reminders.h"

#include "engine/engine.h"

namespace vel::content {

const std::vector<game::NotificationData>& Reminders() {
  static const std::vector<game::NotificationData> kReminders = {
      {"Your look is waiting", "Come back and finish dressing up for today's event!", {2, 0, 0}},
      {"A new day on the runway", "Dress up, score high and climb to the next title.", {24, 0, 0}},
      {"Your rival is dressing up", "Win a challenge and earn coins for the pieces you want.", {72, 0, 0}},
  };
  return kReminders;
}

// Needs a current engine, which is why SetUpGame calls it inside Dispatch.
void AddReminderScheduler() {
  GameObject* g = Engine::Current().scenes.persistentScene()->CreateObject("Reminders");
  g->AddComponent<game::SendNotificationScript>()->Data = Reminders();
}

}  // namespace vel::content
