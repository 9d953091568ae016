// Delivery on the desktop: through the freedesktop notification service
// (org.freedesktop.Notifications.Notify on the session bus), sent from a thread of
// its own (started by the first delivery) so no frame waits on the bus. Where no
// service answers (no session bus, as under Xvfb, or nothing owning the name) it
// says so once in the log and shows each notification as a long toast in the
// window instead. Every delivery is also written to the log. No D-Bus type appears
// here: the libraries that include this stay free of it.
#pragma once
#include <memory>
#include <string>

#include "platform/notify/notify.h"

namespace vel {

class Engine;

class DesktopNotificationSink : public NotificationSink {
 public:
  // `busAddress`: the bus to use; empty: $DBUS_SESSION_BUS_ADDRESS, else
  // $XDG_RUNTIME_DIR/bus. No bus is ever started for the game.
  explicit DesktopNotificationSink(Engine& engine, std::string busAddress = "");
  ~DesktopNotificationSink() override;
  void Deliver(const LocalNotification& n) override;
  // Takes the sender's answers: the fallbacks and the one log line (a frame hook).
  void Poll();
  int shownByDesktop() const;
  int shownInGame() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A DesktopNotificationSink polled at the start of every frame.
std::shared_ptr<DesktopNotificationSink> InstallDesktopNotificationSink(Engine& engine);

// Text as the service takes it: valid UTF-8 (bad bytes become U+FFFD), controls
// other than line breaks and tabs left out; `markup` also escapes &, < and >, which
// a service may read as markup in the body.
std::string NotificationText(const std::string& s, bool markup);

}  // namespace vel
