/*
 * Turns each configured reminder into a local notification, due a set delay after the game first
 * loses focus.
 */
#include "game/analytics/reminders.h"

#include "engine/parse.h"
#include "game/analytics/report.h"
#include "game/state/keys.h"
#include "platform/notify/notify.h"

namespace vel::game {

void SendNotificationScript::OnApplicationFocus(bool hasFocus) {
  if (hasFocus || PlayerPrefs::GetInt(keys::NotificationSent) != 0) return;
  // Set before any scheduling, so the next loss of focus returns early whatever happens below.
  PlayerPrefs::SetInt(keys::NotificationSent, 1);
  Engine& e = Engine::Current();
  if (!e.Has<Notifications>()) {
    Debug::LogWarning("Reminders: this run has no notifications; " + std::to_string(Data.size()) + " not scheduled");
    return;
  }
  // One clock reading serves all entries, so their spacing follows the delays exactly: 1 h 30 min
  // is due at now + 5400.
  auto now = static_cast<int64_t>(WallNow());
  for (size_t i = 0; i < Data.size(); ++i) {
    const NotificationData& d = Data[i];
    int64_t delay = d.NotificationTime.TotalSeconds();
    LocalNotification n{"reminder-" + std::to_string(i + 1), d.Title, d.Discription, now + delay, 0,
                        "icon_0", "icon_1", "Opened from Minimized Notification"};
    if (e.Service<Notifications>().Schedule(n))
      Debug::Log("Reminders: scheduled " + Quoted(d.Title) + " in " + std::to_string(delay) + " s");
  }
}

}  // namespace vel::game
