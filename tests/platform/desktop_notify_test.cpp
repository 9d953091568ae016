// The desktop's delivery: through a notification service on a session bus of the
// test's own (dbus-daemon and a fake service; skipped without dbus-daemon), and the
// fallback to toasts, said once, where nothing answers.
#ifdef VELMIRA_HAVE_DESKTOP
#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/notify/desktop_notify.h"
#include "platform/toast/toast_double.h"
#include "tests/harness/harness.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawnp so that the daemon
// gets the test's own environment.
extern char** environ;

namespace vel {
namespace {

namespace fs = std::filesystem;

// dbus-daemon on a socket in a folder of its own, anyone may own any name, nothing
// is activated.
class TestBus {
 public:
  // Writes the configuration, starts the daemon and reads its address from a pipe. When the daemon
  // can't be started, address() stays empty, which is how the tests know to skip or to leave out a
  // case.
  TestBus() : dir_(fs::temp_directory_path() / ("velmira-bus-" + std::to_string(::getpid()))) {
    // An earlier process with the same id may have left its folder behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The stream is a temporary, closed at the end of this statement, so the whole file is written
    // before the daemon reads it.
    std::ofstream(dir_ / "bus.conf") << "<busconfig><type>session</type><listen>unix:dir=" << dir_.string()
                                     << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                                        "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                        "<allow own=\"*\"/></policy></busconfig>";
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    // The daemon's standard output becomes the write end of the pipe, where --print-address=1
    // sends the address.
    posix_spawn_file_actions_adddup2(&io, out[1], 1);
    posix_spawn_file_actions_addclose(&io, out[0]);
    std::string config = "--config-file=" + (dir_ / "bus.conf").string();
    // With --nofork the daemon stays the process that was spawned, so pid_ is the one to signal
    // and wait for.
    const char* argv[] = {"dbus-daemon", config.c_str(), "--nofork", "--print-address=1", nullptr};
    // After a failed spawn the value of pid_ is unspecified, so it is put back to -1.
    if (posix_spawnp(&pid_, "dbus-daemon", &io, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&io);
    ::close(out[1]);
    // Its first line is the address; a loaded machine gets a generous wait.
    pollfd p{out[0], POLLIN, 0};
    // Read byte by byte up to the newline, each byte with a wait of up to 20 seconds. The parent
    // has closed its own write end, so a daemon that exits early gives end of file here instead of
    // a long wait.
    char c;
    while (pid_ > 0 && ::poll(&p, 1, 20000) == 1 && ::read(out[0], &c, 1) == 1 && c != '\n') address_ += c;
    ::close(out[0]);
  }
  ~TestBus() {
    // The check matters: kill with -1 would signal every process the user may signal. Waiting
    // afterwards reaps the daemon, so it is gone before its folder is removed.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    fs::remove_all(dir_);
  }
  const std::string& address() const { return address_; }

 private:
  fs::path dir_;
  pid_t pid_ = -1;
  std::string address_;
};

// Owns org.freedesktop.Notifications and answers Notify, recording what it got.
class FakeNotificationService {
 public:
  struct Got {
    std::string app, summary, body;
  };
  // Opens a connection, registers it and takes the service's name, in that order: a connection
  // opened directly by address must register with the bus before it can ask for a name. The thread
  // starts only if all three succeed, so serving() reports the outcome.
  explicit FakeNotificationService(const std::string& address) {
    DBusError err;
    dbus_error_init(&err);
    // A private connection is not shared with other users of libdbus in this process, so the
    // destructor may close it.
    bus_ = dbus_connection_open_private(address.c_str(), &err);
    if (bus_ && dbus_bus_register(bus_, &err) &&
        dbus_bus_request_name(bus_, "org.freedesktop.Notifications", DBUS_NAME_FLAG_DO_NOT_QUEUE, &err) ==
            DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
      thread_ = std::thread([this] { Serve(); });
    dbus_error_free(&err);
  }
  // The thread uses bus_, so it has to be stopped and joined before the connection is closed.
  // libdbus wants a private connection closed before its last reference is dropped.
  ~FakeNotificationService() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (bus_) {
      dbus_connection_close(bus_);
      dbus_connection_unref(bus_);
    }
  }
  bool serving() const { return thread_.joinable(); }
  // Returns a copy taken under the lock, so a test can look through it while the thread goes on
  // serving.
  std::vector<Got> got() {
    std::lock_guard lock(m_);
    return got_;
  }

 private:
  void Serve() {
    // Waits at most 20 ms for traffic, so a set stop_ is noticed soon; a lost connection ends the
    // loop too.
    while (!stop_ && dbus_connection_read_write(bus_, 20)) {
      // One read can bring several messages, so the queue is emptied before waiting again.
      while (DBusMessage* msg = dbus_connection_pop_message(bus_)) {
        if (dbus_message_is_method_call(msg, "org.freedesktop.Notifications", "Notify")) {
          // These pointers will point into the message, so the strings are copied into got_ before
          // the message is released. The empty defaults keep them valid if the arguments can't be
          // read.
          const char *app = "", *icon = "", *summary = "", *body = "";
          dbus_uint32_t replaces = 0;
          // Reads the leading arguments up to the body; those that follow it are ignored.
          dbus_message_get_args(msg, nullptr, DBUS_TYPE_STRING, &app, DBUS_TYPE_UINT32, &replaces, DBUS_TYPE_STRING,
                                &icon, DBUS_TYPE_STRING, &summary, DBUS_TYPE_STRING, &body, DBUS_TYPE_INVALID);
          {
            std::lock_guard lock(m_);
            got_.push_back({app, summary, body});
          }
          DBusMessage* reply = dbus_message_new_method_return(msg);
          // The first notification gets id 1, the second 2. Only this thread adds to got_, so its
          // size can be read here without the lock.
          dbus_uint32_t id = static_cast<dbus_uint32_t>(got_.size());
          dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
          dbus_connection_send(bus_, reply, nullptr);
          dbus_connection_flush(bus_);
          dbus_message_unref(reply);
        }
        dbus_message_unref(msg);
      }
    }
  }
  DBusConnection* bus_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  // Guards got_, which Serve fills and the test's thread reads.
  std::mutex m_;
  std::vector<Got> got_;
};

class DesktopNotifyTest : public testing::EngineTest {
 protected:
  // Members are initialised before this body runs, so toasts is already set although it is
  // declared further down.
  DesktopNotifyTest() {
    engine.Provide<Toasts>(toasts);
    engine.device->productName = "Velmira";  // what the game's set-up names the device
  }
  // Polls as the frame hook would until `done` or a generous timeout.
  template <class F> bool PollUntil(DesktopNotificationSink& sink, F done) {
    // The steady clock doesn't jump when the system time is changed. Running out of time returns
    // false, so the caller's assertion fails instead of the test hanging.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      sink.Poll();
    }
    return true;
  }
  std::shared_ptr<RecordingToasts> toasts = std::make_shared<RecordingToasts>();
  // The angle brackets and the ampersand show where the text is escaped and where it is left as
  // written.
  const LocalNotification reminder{"r1", "Come back", "Tap <here> & win", 0, 0};
};

TEST_F(DesktopNotifyTest, TheDesktopServiceShowsIt) {
  TestBus bus;
  if (bus.address().empty()) GTEST_SKIP() << "no dbus-daemon to start a bus with";
  FakeNotificationService service(bus.address());
  ASSERT_TRUE(service.serving());
  // Declared last, so it is destroyed first, while the service and the bus are still running.
  DesktopNotificationSink sink(engine, bus.address());
  sink.Deliver(reminder);
  ASSERT_TRUE(PollUntil(sink, [&] { return sink.shownByDesktop() == 1; }));
  auto got = service.got();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].app, "Velmira");
  EXPECT_EQ(got[0].summary, "Come back");
  EXPECT_EQ(got[0].body, "Tap &lt;here&gt; &amp; win") << "the body is not read as markup";
  EXPECT_TRUE(Logged("Notification: Come back | Tap <here> & win")) << "logged as well";
  EXPECT_TRUE(toasts->asked.empty());
  EXPECT_EQ(sink.shownInGame(), 0);
}

// Its sender starts with the first delivery: one never used ends without it.
TEST_F(DesktopNotifyTest, ASinkThatDeliveredNothingEndsCleanly) {
  { DesktopNotificationSink sink(engine, "unix:path=/nonexistent/velmira/bus"); }
  // The braces above end the sink first, so anything its destructor logged would be counted.
  EXPECT_EQ(LogCount("Notification"), 0);
}

TEST_F(DesktopNotifyTest, WhereNothingAnswersItSaysSoOnceAndShowsToasts) {
  TestBus bus;
  std::vector<std::pair<const char*, std::string>> cases = {{"no bus at all", "unix:path=/nonexistent/velmira/bus"}};
  // Here the bus accepts connections but nobody owns the notification name. Without dbus-daemon
  // only the first case runs.
  if (!bus.address().empty()) cases.push_back({"a bus without the service", bus.address()});
  for (auto& [what, address] : cases) {
    SCOPED_TRACE(what);
    // Each case has a new sink, so the log and the toasts start empty and "once" is counted per
    // sink.
    engine.log.Clear();
    toasts->asked.clear();
    DesktopNotificationSink sink(engine, address);
    sink.Deliver(reminder);
    sink.Deliver({"r2", "", "Only text", 0, 0});
    // Both deliveries have to arrive as toasts, though the log line below appears only once.
    ASSERT_TRUE(PollUntil(sink, [&] { return sink.shownInGame() == 2; }));
    EXPECT_EQ(LogCount("no desktop notification service answered"), 1);
    // Title and text are joined by a newline, and an empty title adds none. Toasts get the text
    // unescaped.
    EXPECT_EQ(toasts->asked, (std::vector<RecordingToasts::Asked>{{"Come back\nTap <here> & win", true},
                                                                  {"Only text", true}}));
    // No PollUntil this time: the count has to rise within Deliver itself.
    sink.Deliver(reminder);
    EXPECT_EQ(sink.shownInGame(), 3) << "once known, at once";
    EXPECT_EQ(sink.shownByDesktop(), 0);
  }
}

// A byte that is not valid UTF-8 becomes U+FFFD (EF BF BD), and control characters are dropped
// except newline and tab. The markup characters are escaped only when the flag is set.
TEST(NotificationTextTest, ValidUtf8WithoutControlsAndEscapedMarkup) {
  const std::vector<std::tuple<std::string, bool, std::string>> cases = {
      {"Come back 新手", false, "Come back 新手"},
      {"bad \xff byte", false, "bad \xEF\xBF\xBD byte"},
      {"bell\x07 and\nline\ttab", false, "bell and\nline\ttab"},
      {"a<b>&c", false, "a<b>&c"},
      {"a<b>&c", true, "a&lt;b&gt;&amp;c"},
  };
  for (auto& [in, markup, out] : cases) EXPECT_EQ(NotificationText(in, markup), out) << in;
}

}  // namespace
}  // namespace vel
#endif
