/*
 * Hands due notifications to the desktop over D-Bus without a frame waiting for the answer.
 * Deliver logs each one on the game's thread and queues a Job; the sender thread loops in Run,
 * sends the jobs in order over a connection it alone touches, and queues an Answer for each. Poll,
 * back on the game's thread, counts the successes and turns failures into toasts. After the first
 * failure Deliver skips the queue and goes straight to the toast. One mutex guards both queues and
 * the stop flag.
 */
#include "platform/notify/desktop_notify.h"

#include <dbus/dbus.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/parse.h"
#include "platform/notify/notification_center.h"
#include "platform/toast/toast.h"

namespace vel {

namespace {
constexpr int kCallTimeoutMs = 2000;

// The session bus, without autolaunch: libdbus would start a bus of its own (and
// leave it running) for a program under X with none.
std::string SessionBusAddress() {
  // A variable that is set but empty counts as unset, so the lookup falls through to the runtime
  // folder.
  if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return a;
  const char* run = std::getenv("XDG_RUNTIME_DIR");
  if (!run || !*run) return "";
  std::string path = std::string(run) + "/bus";
  // Checked first, so that a missing socket reads as "no session bus" and not as a connection
  // error.
  if (::access(path.c_str(), F_OK) != 0) return "";
  // D-Bus addresses reserve characters such as commas and semicolons, so a path holding one must
  // be escaped to stay a single value.
  char* escaped = dbus_address_escape_value(path.c_str());
  if (!escaped) return "";
  std::string address = std::string("unix:path=") + escaped;
  dbus_free(escaped);
  return address;
}
}  // namespace

// Walks the text one character at a time, so the bytes of a longer character are copied together
// and never tested as controls.
std::string NotificationText(const std::string& s, bool markup) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = detail::Utf8Length(s, i);
    // Only one byte is skipped per failure: three bad bytes in a row give three replacement
    // characters, and copying resumes at the next byte that starts a character.
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    if (n == 1 && (c < 0x20 || c == 0x7F) && c != '\n' && c != '\t') {
      ++i;
      continue;
    }
    if (markup && c == '&') out += "&amp;";
    else if (markup && c == '<') out += "&lt;";
    else if (markup && c == '>') out += "&gt;";
    else out.append(s, i, n);
    i += n;
  }
  return out;
}

struct DesktopNotificationSink::Impl {
  struct Answer {
    LocalNotification n;
    std::string failure;  // empty: the desktop shows it
  };
  Engine& engine;
  std::string address;
  std::mutex m;
  std::condition_variable wake;
  struct Job {
    LocalNotification n;
    std::string app;  // read on the game's thread: the device is the game's
  };
  std::deque<Job> todo;  // for the sender
  std::vector<Answer> answers;         // from the sender
  bool stop = false;
  // The game's side.
  bool unavailable = false;
  int shown = 0, inGame = 0;
  // The sender's side.
  DBusConnection* bus = nullptr;
  // Must be joined before this struct goes away, since Run uses its members until it returns.
  std::thread sender;

  Impl(Engine& e, std::string a) : engine(e), address(std::move(a)) {}

  void Run() {
    std::unique_lock lock(m);
    for (;;) {
      // The condition is tested before sleeping, so a job queued before the thread first gets here
      // is not missed.
      wake.wait(lock, [&] { return stop || !todo.empty(); });
      // What was handed over before the game quit is still sent.
      if (todo.empty()) break;
      Job job = std::move(todo.front());
      todo.pop_front();
      // The lock is dropped for the send, which may block for seconds; Deliver and Poll would
      // otherwise stall a frame on it.
      lock.unlock();
      std::string failure = Send(job);
      lock.lock();
      answers.push_back({std::move(job.n), std::move(failure)});
    }
    lock.unlock();
    Disconnect();
  }

  void Disconnect() {
    if (!bus) return;
    // libdbus wants a private connection closed explicitly before its last reference is dropped.
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    bus = nullptr;
  }

  std::string Connect() {
    std::string at = address.empty() ? SessionBusAddress() : address;
    if (at.empty()) return "no session bus";
    DBusError err;
    dbus_error_init(&err);
    bus = dbus_connection_open_private(at.c_str(), &err);
    if (bus) {
      // With this flag on, libdbus would end the whole process when the bus goes away.
      dbus_connection_set_exit_on_disconnect(bus, FALSE);
      // The bus accepts no other message before this greeting. If it fails the connection is
      // dropped, so bus is non-null only when it is ready for use.
      if (dbus_bus_register(bus, &err)) return "";
      Disconnect();
    }
    // Copied before the error is freed, as the message belongs to it.
    std::string why = err.message ? err.message : "cannot connect to the session bus";
    dbus_error_free(&err);
    return why;
  }

  // "" when the service took it, else why not.
  std::string Send(const Job& job) {
    const LocalNotification& n = job.n;
    // The connection is kept between jobs; only the first send, or one after a failure, has to
    // connect.
    if (!bus)
      if (std::string why = Connect(); !why.empty()) return why;
    DBusMessage* msg = dbus_message_new_method_call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                                    "org.freedesktop.Notifications", "Notify");
    if (!msg) return "out of memory";
    std::string app = NotificationText(job.app, false);
    std::string summary = NotificationText(n.title, false), body = NotificationText(n.text, true);
    const char *appName = app.c_str(), *icon = "", *summaryText = summary.c_str(), *bodyText = body.c_str();
    dbus_uint32_t replaces = 0;
    dbus_int32_t expire = -1;  // the service's own default
    DBusMessageIter args, list;
    dbus_message_iter_init_append(msg, &args);
    // The order and types are fixed by the Notify method: program name, id to replace (0 for a new
    // one), icon, title, body, actions, hints, expiry. An append fails only when memory runs out,
    // and the chain then stops.
    bool built = dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &appName) &&
                 dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces) &&
                 dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon) &&
                 dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summaryText) &&
                 dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &bodyText);
    // No actions, no hints.
    built = built && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &list) &&
            dbus_message_iter_close_container(&args, &list);
    built = built && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &list) &&
            dbus_message_iter_close_container(&args, &list);
    built = built && dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &expire);
    if (!built) {
      dbus_message_unref(msg);
      return "cannot build the Notify call";
    }
    DBusError err;
    dbus_error_init(&err);
    // An error reply from the bus, such as nobody owning the name, also comes back as null with
    // err filled in, so a non-null reply means the call was accepted.
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, msg, kCallTimeoutMs, &err);
    dbus_message_unref(msg);
    if (reply) {
      dbus_message_unref(reply);
      return "";
    }
    std::string why = err.message ? err.message : "no answer";
    dbus_error_free(&err);
    // The next one starts on a fresh connection.
    Disconnect();
    return why;
  }

  void InGame(const LocalNotification& n) {
    ++inGame;
    if (!engine.Has<Toasts>()) return;
    // Title "A" with text "B" gives two lines; if either is empty the other stands alone, without
    // a stray line break.
    std::string text = n.title.empty() ? n.text : n.text.empty() ? n.title : n.title + "\n" + n.text;
    engine.Service<Toasts>().ShowToast(text, true);
  }
};

DesktopNotificationSink::DesktopNotificationSink(Engine& engine, std::string busAddress)
    : impl_(std::make_unique<Impl>(engine, std::move(busAddress))) {
  // The game's thread and the sender each use their own connection, yet libdbus
  // keeps shared state: its locks must be on.
  dbus_threads_init_default();
}

DesktopNotificationSink::~DesktopNotificationSink() {
  {
    // Set under the lock, so the sender cannot test its condition, miss the change and then sleep
    // through the wake-up.
    std::lock_guard lock(impl_->m);
    impl_->stop = true;
  }
  impl_->wake.notify_one();
  // Waits until the jobs still queued have been sent, each taking up to the call timeout.
  if (impl_->sender.joinable()) impl_->sender.join();
}

void DesktopNotificationSink::Deliver(const LocalNotification& n) {
  impl_->engine.log.Write(DeliveryLine(n));
  if (impl_->unavailable) {
    impl_->InGame(n);
    return;
  }
  {
    std::lock_guard lock(impl_->m);
    impl_->todo.push_back({n, impl_->engine.device->ProductName()});
  }
  // Started by the first delivery: most runs deliver nothing, and a window's
  // start need not make (and schedule) a thread for it.
  if (!impl_->sender.joinable()) impl_->sender = std::thread([i = impl_.get()] { i->Run(); });
  impl_->wake.notify_one();
}

void DesktopNotificationSink::Poll() {
  std::vector<Impl::Answer> answers;
  {
    // Swapped out under the lock and handled after it, so the sender is not held up by logging or
    // toasts.
    std::lock_guard lock(impl_->m);
    answers.swap(impl_->answers);
  }
  for (auto& a : answers) {
    if (a.failure.empty()) {
      ++impl_->shown;
      continue;
    }
    // Jobs queued before the first failure was noticed still bring answers: each failed one gets
    // its own toast, but the warning is written once.
    if (!impl_->unavailable) {
      impl_->unavailable = true;
      impl_->engine.log.Write("Notifications: no desktop notification service answered (" + Printable(a.failure) +
                                  "); showing them in the game instead",
                              LogLevel::Warning);
    }
    impl_->InGame(a.n);
  }
}

int DesktopNotificationSink::shownByDesktop() const { return impl_->shown; }
int DesktopNotificationSink::shownInGame() const { return impl_->inGame; }

std::shared_ptr<DesktopNotificationSink> InstallDesktopNotificationSink(Engine& engine) {
  auto sink = std::make_shared<DesktopNotificationSink>(engine);
  // The hook holds a reference to the sink, which therefore lives at least as long as the hook.
  engine.AddFrameHook([sink] { sink->Poll(); });
  return sink;
}

}  // namespace vel
