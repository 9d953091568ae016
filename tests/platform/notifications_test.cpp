// Local notifications: delivered when due and not before, once across restarts,
// repeats moved past now, cancelled, damaged files set aside, nothing acknowledged
// lost to a kill, and two runs on one folder keeping each other's changes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/notify/notification_center.h"
#include "platform/notify/notify_doubles.h"
#include "platform/notify/script_commands.h"
#include "platform/storage/atomic_file.h"
#include "tests/harness/killed_writer.h"
#include "tests/harness/harness.h"

namespace vel {
namespace {

namespace fs = std::filesystem;

// Runs the local notification center against real files in a per-test temp folder, mostly by
// writing with one center and reading back with a new one, so that only what reached
// notifications.json carries over. The fixture shares one clock value and one recording sink among
// the centers it makes, so a test moves time by changing a number and sees deliveries from
// successive runs in one list. Other tests make file steps fail, plant damaged files, kill a
// writing child, or let two processes write at once. The last tests go through the engine instead,
// where frames drive the checks and the log shows what was delivered.
fs::path TestFolder(const char* kind) {
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(name.begin(), name.end(), '/', '-');
  fs::path dir = fs::temp_directory_path() / ("velmira-" + std::string(kind) + "-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Fills the fields by position: id, title, text, due time, repeat, with times in seconds. Icons
// and data stay at their defaults, so a test that needs them sets them afterwards. The id is part
// of the text, which makes two reminders with different ids differ in what they show as well.
LocalNotification Reminder(std::string id, int64_t at, int64_t every = 0) {
  return {id, "Come back", "Your look is waiting (" + id + ")", at, every};
}

// Centers on one folder, each as one run of the game would make it.
class NotificationsTest : public ::testing::Test {
 protected:
  NotificationsTest() : dir(TestFolder("notify")) {}
  ~NotificationsTest() override { fs::remove_all(dir); }
  // The clock passed in reads the fixture's now at each call, so changing now also moves time for
  // centers that already exist. The sink is shared too, while the schedule itself has to come from
  // the folder.
  std::unique_ptr<NotificationCenter> Run() {
    return std::make_unique<NotificationCenter>(dir.string(), sink, [this] { return now; }, log);
  }
  std::vector<std::string> Delivered() const {
    std::vector<std::string> ids;
    for (auto& n : sink->delivered) ids.push_back(n.id);
    return ids;
  }
  // Finds set-aside files by the ".damaged-" in their names. Directory order is unspecified, so a
  // caller expecting more than one must not rely on their positions.
  std::vector<fs::path> SetAside() const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().find(".damaged-") != std::string::npos) out.push_back(e.path());
    return out;
  }
  fs::path dir;
  LogBook log;
  std::shared_ptr<RecordingNotificationSink> sink = std::make_shared<RecordingNotificationSink>();
  int64_t now = 1'000'000;
};

TEST_F(NotificationsTest, OneDueWhileTheGameWasNotRunningIsDeliveredOnceOnTheNextStart) {
  {
    // The inner scope destroys this center before the clock moves, so the later ones can know the
    // two reminders only from the file.
    auto first = Run();
    LocalNotification once = Reminder("once", now + 3600);
    once.smallIcon = "icon_0";
    once.largeIcon = "icon_1";
    once.data = "Opened from Minimized Notification";
    ASSERT_TRUE(first->Schedule(once));
    ASSERT_TRUE(first->Schedule(Reminder("daily", now + 60, 86400)));
    EXPECT_EQ(first->DeliverDue(), 0);
  }
  // The clock is now 1,172,900. "daily" was due at 1,000,060, 1,086,460 and 1,172,860, yet it must
  // be delivered a single time, and "once" was due at 1,003,600, which puts it second.
  now += 2 * 86400 + 100;  // away two days: "daily" missed two of its times
  EXPECT_EQ(Run()->DeliverDue(), 2);
  EXPECT_EQ(Delivered(), (std::vector<std::string>{"daily", "once"})) << "soonest first, each once";
  // The delivered copy keeps the time it was scheduled for, even though the stored entry has moved
  // on to its next time.
  EXPECT_EQ(sink->delivered[0], Reminder("daily", 1'000'060, 86400)) << "delivered as scheduled";
  EXPECT_EQ(sink->delivered[1].largeIcon, "icon_1") << "icons and data kept with the schedule";
  EXPECT_EQ(sink->delivered[1].data, "Opened from Minimized Notification");
  // Delivery has to be written back to the file, since this new center shares nothing else with
  // the one that delivered.
  EXPECT_EQ(Run()->DeliverDue(), 0) << "not again on the start after";
  auto list = Run()->List();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id, "daily");
  // That is 1,259,260, the first step of 86,400 from 1,000,060 that lies after 1,172,900. Repeats
  // stay on their original grid instead of restarting from the moment of delivery.
  EXPECT_EQ(list[0].fireAt, 1'000'060 + 3 * 86400) << "its next time after now";
}

TEST(TakeDueTest, OneShotsLeaveAndRepeatsMovePastNow) {
  struct Case {
    const char* what;
    LocalNotification n;
    int64_t now;
    bool due;
    int64_t next;  // -1: gone from the list
  };
  const int64_t end = ScheduleFile::kMaxTime;
  // A repeat moves to the first step strictly after now. From 100 every 60, at 281 the step 280
  // has passed, so 340 is next; at 220 the step 220 is now itself, so 280 is next. In the last two
  // rows the next step would lie past kMaxTime, or past what int64_t holds, so the entry leaves
  // the list as a one-shot does.
  const std::vector<Case> cases = {
      {"not yet", Reminder("a", 100), 99, false, 100},
      {"due at its second", Reminder("a", 100), 100, true, -1},
      {"repeat due at its second", Reminder("a", 100, 60), 100, true, 160},
      {"repeats missed", Reminder("a", 100, 60), 281, true, 340},
      {"repeat landing on now", Reminder("a", 100, 60), 220, true, 280},
      {"no later time a file can hold", Reminder("a", end - 10, 60), end, true, -1},
      {"clock far ahead", Reminder("a", 100, 60), INT64_MAX, true, -1},
  };
  for (const auto& c : cases) {
    std::vector<LocalNotification> list{c.n};
    // TakeDue returns what is due and edits the list in place, so both the result and the list are
    // checked.
    auto due = TakeDue(list, c.now);
    EXPECT_EQ(due.size(), c.due ? 1u : 0u) << c.what;
    if (c.next < 0) {
      EXPECT_TRUE(list.empty()) << c.what;
    } else {
      ASSERT_EQ(list.size(), 1u) << c.what;
      EXPECT_EQ(list[0].fireAt, c.next) << c.what;
    }
  }
}

TEST_F(NotificationsTest, ScheduleReplacesByIdCancelRemovesAndListIsSoonestFirst) {
  auto center = Run();
  ASSERT_TRUE(center->Schedule(Reminder("b", now + 20)));
  ASSERT_TRUE(center->Schedule(Reminder("a", now + 30)));
  ASSERT_TRUE(center->Schedule(Reminder("c", now + 10)));
  // Scheduling "a" again replaces its entry and its time, so the list holds three entries, not
  // four, and "a" goes from last place to first.
  ASSERT_TRUE(center->Schedule(Reminder("a", now + 5)));  // moved
  // Read through a second center, which shows that Schedule had already written the file while the
  // first one was still alive.
  auto list = Run()->List();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], Reminder("a", now + 5));
  EXPECT_EQ(list[1].id, "c");
  EXPECT_EQ(list[2].id, "b");
  EXPECT_TRUE(center->Cancel("c"));
  // Cancelling an unknown id counts as success: what the caller asked for, that nothing under this
  // id remains, already holds.
  EXPECT_TRUE(center->Cancel("never scheduled"));
  // This is past all the due times, so "c" would be delivered here too if its cancellation had not
  // reached the file.
  now += 100;
  EXPECT_EQ(Run()->DeliverDue(), 2);
  EXPECT_EQ(Delivered(), (std::vector<std::string>{"a", "b"})) << "the cancelled one never comes";
  ASSERT_TRUE(center->Schedule(Reminder("x", now + 10)));
  ASSERT_TRUE(center->Schedule(Reminder("y", now + 10)));
  EXPECT_TRUE(center->CancelAll());
  EXPECT_TRUE(Run()->List().empty());
}

TEST_F(NotificationsTest, WhatCannotBeKeptIsRefusedAndLogged) {
  auto center = Run();
  // Each row breaks one rule and is otherwise acceptable, so a refusal points at that rule. The
  // limits come from ScheduleFile, and the rows for id length, text length and longest repeat go
  // just one past them.
  const std::vector<std::pair<const char*, LocalNotification>> refused = {
      {"no id", Reminder("", now)},
      {"id too long", Reminder(std::string(ScheduleFile::kMaxIdBytes + 1, 'x'), now)},
      {"nothing to show", {"quiet", "", "", now, 0}},
      {"text too long", {"big", "t", std::string(ScheduleFile::kMaxTextBytes + 1, 'x'), now, 0}},
      {"before 1970", Reminder("early", -1)},
      {"repeat too often", Reminder("busy", now, 30)},
      {"repeat over a year", Reminder("rare", now, ScheduleFile::kMaxRepeat + 1)},
  };
  for (auto& [what, n] : refused) EXPECT_FALSE(center->Schedule(n)) << what;
  EXPECT_TRUE(log.Contains("Notifications: not scheduling \"early\""));
  // Filling the list to exactly kMaxSchedules also shows that the refused rows left nothing
  // behind, since a leftover would make the last of these fail.
  for (size_t i = 0; i < ScheduleFile::kMaxSchedules; ++i)
    ASSERT_TRUE(center->Schedule(Reminder("n" + std::to_string(i), now + 10)));
  EXPECT_FALSE(center->Schedule(Reminder("one more", now + 10)));
  // The limit applies to the number of entries after the change, so a full list still accepts a
  // new time for an id it holds.
  EXPECT_TRUE(center->Schedule(Reminder("n0", now + 20))) << "replacing one is not one more";
  EXPECT_EQ(Run()->List().size(), ScheduleFile::kMaxSchedules);
}

// Each step of writing the schedule (open, write, sync, close, rename) fails in
// turn: the change is refused and logged, and the schedule from before reads back.
TEST_F(NotificationsTest, AWriteThatFailsAtAnyStepKeepsTheScheduleFromBefore) {
  ASSERT_TRUE(Run()->Schedule(Reminder("kept", now + 60)));
  // The raw bytes are compared later, so a rewrite that kept the same meaning but changed the file
  // would be noticed.
  const std::string before = Slurp(dir / "notifications.json");
  for (int errorCode : {EIO, ENOSPC}) {
    for (int k = 1; k <= 5; ++k) {
      SCOPED_TRACE("step " + std::to_string(k) + ", errno " + std::to_string(errorCode));
      LogBook faultLog;
      NotificationCenter center(dir.string(), sink, [this] { return now; }, faultLog);
      int n = 0;
      // Counts the file steps and fails the k-th with errorCode, letting the others run. With k at
      // 3, open and write succeed and the sync fails; with k at 5, everything up to the rename has
      // really happened.
      SetFileFaults([&](FileStep) { return ++n == k ? errorCode : 0; });
      EXPECT_FALSE(center.Schedule(Reminder("new", now + 90)));
      // Counting starts again so that Cancel meets the fault at the same step of its own write.
      // Without this, n would already be past k and no fault would come.
      n = 0;
      EXPECT_FALSE(center.Cancel("kept"));
      // The hook refers to locals of this loop pass, so it must be removed before they go out of
      // scope.
      SetFileFaults(nullptr);
      EXPECT_TRUE(faultLog.Contains(std::string("writing ") + (dir / "notifications.json").string() + " failed (" +
                                    std::strerror(errorCode) + ")"));
      EXPECT_EQ(Slurp(dir / "notifications.json"), before);
    }
  }
  std::vector<std::string> ids;
  for (auto& n : Run()->List()) ids.push_back(n.id);
  EXPECT_EQ(ids, std::vector<std::string>{"kept"});
  // A failed write is not damage: the old file stays in place and nothing is moved aside.
  EXPECT_TRUE(SetAside().empty());
}

TEST_F(NotificationsTest, ADamagedFileIsSetAsideUnchangedAndTheGameStartsWithNone) {
  // The sound counterpart of the rows below. It is read at the end, to show that they are refused
  // for their damage and not for the layout they share.
  const std::string good =
      R"({"version":1,"notifications":[{"id":"a","title":"t","text":"x","fire_at":5,"repeat_s":0}]})";
  // Wraps one entry's fields in a valid document, so that only the field under test is wrong.
  auto entry = [](const std::string& fields) { return R"({"version":1,"notifications":[{)" + fields + "}]}"; };
  // The garbage row gives its length, 10, because a string built from the literal alone would end
  // at the leading zero byte. The huge time is the largest unsigned 64-bit number, which a signed
  // time cannot hold. A single bad entry is enough to set the whole file aside.
  const std::vector<std::pair<const char*, std::string>> damaged = {
      {"empty", ""},
      {"not JSON", "{\"version\":1,\"notifications\":[{\"id\":"},
      {"garbage", std::string("\x00\xff\x13garbage", 10)},
      {"an array", "[1,2,3]"},
      {"another version", R"({"version":2,"notifications":[]})"},
      {"no list", R"({"version":1})"},
      {"time as text", entry(R"("id":"a","title":"t","text":"x","fire_at":"5","repeat_s":0)")},
      {"time out of range", entry(R"("id":"a","title":"t","text":"x","fire_at":-5,"repeat_s":0)")},
      {"huge time", entry(R"("id":"a","title":"t","text":"x","fire_at":18446744073709551615,"repeat_s":0)")},
      {"missing text", entry(R"("id":"a","title":"t","fire_at":5,"repeat_s":0)")},
      {"empty id", entry(R"("id":"","title":"t","text":"x","fire_at":5,"repeat_s":0)")},
      {"an id twice", R"({"version":1,"notifications":[{"id":"a","title":"t","text":"x","fire_at":5,"repeat_s":0},)"
                      R"({"id":"a","title":"t","text":"y","fire_at":6,"repeat_s":0}]})"},
  };
  for (auto& [what, bytes] : damaged) {
    SCOPED_TRACE(what);
    // Each row starts in an empty folder, so the one set-aside file found below belongs to this
    // row.
    fs::remove_all(dir);
    fs::create_directories(dir);
    { std::ofstream(dir / "notifications.json", std::ios::binary) << bytes; }
    auto center = Run();
    EXPECT_TRUE(center->List().empty());
    auto aside = SetAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Slurp(aside[0]), bytes) << "kept as it was";
    EXPECT_TRUE(log.Contains(aside[0].string())) << "the log names where it went";
    EXPECT_TRUE(center->Schedule(Reminder("fresh", now + 10)));
    EXPECT_EQ(Run()->List().size(), 1u) << "the fresh file works";
  }
  // The sound file beside them reads as it is.
  fs::remove_all(dir);
  fs::create_directories(dir);
  { std::ofstream(dir / "notifications.json") << good; }
  EXPECT_EQ(Run()->List().size(), 1u);
  EXPECT_TRUE(SetAside().empty());
}

TEST_F(NotificationsTest, ASecondDamagedFileDoesNotTakeTheFirstOnesPlace) {
  // The fixture's now does not move between the two rounds, so the second file needs a name of its
  // own even at the same clock time, or it would overwrite the first.
  for (int i = 0; i < 2; ++i) {
    { std::ofstream(dir / "notifications.json") << "broken " << i; }
    Run()->List();
  }
  auto aside = SetAside();
  ASSERT_EQ(aside.size(), 2u);
  std::vector<std::string> bytes = {Slurp(aside[0]), Slurp(aside[1])};
  std::sort(bytes.begin(), bytes.end());
  EXPECT_EQ(bytes, (std::vector<std::string>{"broken 0", "broken 1"}));
}

// Writes schedules in a child, which says each one it got back true for, and
// kills it mid-run: every acknowledged schedule is in the file, which is sound.
TEST_F(NotificationsTest, AKillDuringWritesLosesNothingAcknowledged) {
  constexpr int kIds = 16;
  for (int round = 0; round < 6; ++round) {
    // Killed after a number of acknowledgements that differs each round.
    std::vector<int32_t> acks = testing::KillWriterAfter<int32_t>(40 + round * 37, [&](const std::function<void(const int32_t&)>& ack) {
      LogBook childLog;
      NotificationCenter center(dir.string(), nullptr, [] { return int64_t{0}; }, childLog);
      // Rounds start 100,000 steps apart and a schedule is due at 1000 + i, so a stored time tells
      // which step wrote it. One step in five cancels; as 5 and 16 share no factor, each id meets
      // both schedules and cancels over time.
      for (int32_t i = round * 100000;; ++i) {
        bool ok = i % 5 == 4 ? center.Cancel("k" + std::to_string(i % kIds))
                             : center.Schedule(Reminder("k" + std::to_string(i % kIds), 1000 + i));
        // A refused change ends the child without an acknowledgement, and ack runs only after the
        // center has returned true. At most one step can therefore be written but not yet
        // acknowledged.
        if (!ok) ::_exit(3);
        ack(i);
      }
    });
    std::map<std::string, int32_t> last;  // id -> last acknowledged step
    for (int32_t i : acks) last["k" + std::to_string(i % kIds)] = i;

    std::map<std::string, int64_t> stored;
    for (auto& n : Run()->List()) stored[n.id] = n.fireAt;
    ASSERT_TRUE(SetAside().empty()) << "round " << round << ": the file is sound";
    for (auto& [id, step] : last) {
      SCOPED_TRACE("round " + std::to_string(round) + ", " + id + " at step " + std::to_string(step));
      // The step after the last acknowledged one (same id, kIds later) may have landed unacknowledged.
      bool cancelled = step % 5 == 4, nextCancels = (step + kIds) % 5 == 4;
      auto it = stored.find(id);
      if (it == stored.end()) {
        EXPECT_TRUE(cancelled || nextCancels);
      } else {
        // A stored time must come from the last acknowledged step or from the one following it for
        // this id, and only if that step was a schedule.
        EXPECT_TRUE((!cancelled && it->second == 1000 + step) || (!nextCancels && it->second == 1000 + step + kIds))
            << "stored at " << it->second;
      }
    }
  }
}

// Two runs at once on one folder: neither undoes the other's schedules.
TEST_F(NotificationsTest, TwoRunsOnOneFolderKeepEachOthersChanges) {
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    // Each child makes its own center after the fork and leaves through _exit, so the fixture's
    // destructor, which deletes the folder, runs only in the parent.
    children[c] = ::fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      LogBook childLog;
      NotificationCenter center(dir.string(), nullptr, [] { return int64_t{0}; }, childLog);
      for (int i = 0; i < 30; ++i)
        if (!center.Schedule(Reminder("run" + std::to_string(c) + "-" + std::to_string(i), 100 + i))) ::_exit(3);
      ::_exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Two children with 30 ids each, none shared, give 60. If a writer saved a list read before the
  // other's latest change, entries would be missing here.
  EXPECT_EQ(Run()->List().size(), 60u);
}

// The program's wiring: a frame hook on the engine's data folder and clock.
class NotificationsInEngineTest : public testing::EngineTest {
 protected:
  NotificationsInEngineTest() : dir(TestFolder("notify-engine")) {
    // Set before InstallNotifications, which is given no folder and works on the engine's data
    // folder.
    engine.device->persistentDataPath = dir.string();
    // The clock drops fractions: 1.9 s of engine time still reads as start + 1, so a reminder for
    // start + 2 is not due yet.
    center = InstallNotifications(engine, std::make_shared<LogNotificationSink>(engine.log),
                                  [this] { return start + static_cast<int64_t>(engine.time.unscaledTime()); });
  }
  ~NotificationsInEngineTest() override { fs::remove_all(dir); }
  fs::path dir;
  int64_t start = 1'700'000'000;
  std::shared_ptr<NotificationCenter> center;
};

TEST_F(NotificationsInEngineTest, OneScheduledTwoSecondsAheadIsLoggedWhenDueAndNotBefore) {
  ASSERT_TRUE(engine.Service<Notifications>().Schedule({"r1", "Come back", "Your look is waiting", start + 2, 0}));
  const std::string line = "Notification: Come back | Your look is waiting";
  Wait(1.9);
  EXPECT_FALSE(Logged(line));
  Wait(1.2);  // checked once a second: due at 2 s, seen by 3.1 s at the latest
  EXPECT_TRUE(Logged(line));
  Wait(5);
  // Five more seconds bring further checks, and a one-shot must not be logged by them again.
  EXPECT_EQ(std::count_if(engine.log.lines().begin(), engine.log.lines().end(),
                          [&](std::string_view l) { return l.find(line) != std::string_view::npos; }),
            1);
}

TEST_F(NotificationsInEngineTest, ScriptCommandsScheduleListAndCancel) {
  // The command answers an empty string on success and some text when it refuses, which is all the
  // checks below depend on.
  auto run = [&](std::vector<std::string> w) { return ToastAndNotifyCommand(engine, w); };
  EXPECT_EQ(run({"notify", "schedule", "a", "60", "Title", "Text", "every", "3600"}), "");
  EXPECT_EQ(run({"notify", "schedule", "b", "30", "T", "X"}), "");
  EXPECT_EQ(run({"notify", "list"}), "");
  EXPECT_TRUE(Logged("Notifications: 2 scheduled"));
  // The 60 is a delay counted from the clock, which still stands at start because this test waits
  // for no frames.
  EXPECT_TRUE(Logged("Notifications: \"a\" at " + std::to_string(start + 60) + " every 3600 s: Title | Text"));
  EXPECT_EQ(run({"notify", "cancel", "a"}), "");
  ASSERT_EQ(center->List().size(), 1u);
  EXPECT_EQ(center->List()[0].id, "b");
  EXPECT_EQ(run({"notify", "cancel-all"}), "");
  EXPECT_TRUE(center->List().empty());
  // In order: no subcommand, a negative delay, no text, "every" without a number, a repeat too
  // short to be accepted, and a cancel without an id.
  for (auto bad : std::vector<std::vector<std::string>>{{"notify"},
                                                        {"notify", "schedule", "a", "-1", "T", "X"},
                                                        {"notify", "schedule", "a", "1", "T"},
                                                        {"notify", "schedule", "a", "1", "T", "X", "every"},
                                                        {"notify", "schedule", "a", "1", "T", "X", "every", "5"},
                                                        {"notify", "cancel"}})
    EXPECT_NE(run(bad), "") << bad.size();
}

}  // namespace
}  // namespace vel
