// Saves whose writes fail: every step of a save failing in turn (SQLite's writes,
// syncs, truncations and deletions; the write, sync, close and rename of a whole
// file), and a full disk that empties again while the game plays on.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "engine/prefs.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/sqlite_prefs.h"
#include "platform/storage/sqlite_saved_looks.h"
#include "tests/harness/harness.h"
#include "tests/platform/fault_vfs.h"
#include "tests/platform/store_files.h"

namespace vel {
namespace {

namespace fs = std::filesystem;
using test::Faults;
using test::Bytes;
using test::FaultVfs;
using test::FillDisk;

class StoreFaultsTest : public ::testing::Test {
 protected:
  StoreFaultsTest() : dir(test::FreshFolder("velmira-faults-")) {}
  ~StoreFaultsTest() override {
    Faults().Reset();
    SetFileFaults(nullptr);
    if (mounted) ::umount2(mnt().c_str(), MNT_DETACH);
    fs::remove_all(dir);
  }
  fs::path mnt() const { return dir / "mnt"; }
  std::unique_ptr<SqlitePrefBackend> Open(const std::string& file, const char* vfs) {
    SqlitePrefOptions o;
    o.vfs = vfs;
    o.retryAfterMs = 1;
    return SqlitePrefBackend::Open(file, [this](const std::string& l) { logs.push_back(l); }, o);
  }
  // What a later start reads: the default VFS, no faults.
  std::map<std::string, PrefValue> Reopened(const std::string& file, bool* setAside = nullptr) {
    auto b = SqlitePrefBackend::Open(file, nullptr);
    if (setAside) *setAside = !b->movedAside().empty();
    return b->LoadAll();
  }
  bool Logged(const std::string& text) const {
    return std::any_of(logs.begin(), logs.end(), [&](auto& l) { return l.find(text) != std::string::npos; });
  }
  bool MountTmpfs(const char* options) { return mounted = test::MountTmpfs(mnt(), options); }
  fs::path dir;
  std::vector<std::string> logs;
  bool mounted = false;
};

// One step of a save, run against a store seeded with TotalCoins = 1 and a look.
struct Phase {
  const char* name;
  // Runs the step; true when the store said it was kept.
  std::function<bool(SqlitePrefBackend&)> run;
  int expectCoins;  // what a later start reads once the store was closed
};

TEST_F(StoreFaultsTest, EveryFailingStepOfASaveIsReportedAndThePreviousValueStays) {
  const Phase phases[] = {
      {"write", [](SqlitePrefBackend& b) { return b.Write("TotalCoins", 2); }, 2},
      {"erase", [](SqlitePrefBackend& b) { return b.Erase("TotalCoins"); }, -1},
      {"look", [](SqlitePrefBackend& b) { return b.SaveLook("Velmira", 1, "B"); }, 1},
      {"close", [](SqlitePrefBackend&) { return true; }, 1},
  };
  int cases = 0;
  for (const Phase& phase : phases) {
    auto seed = [&](const std::string& file) {
      auto b = Open(file, FaultVfs());
      b->Write("TotalCoins", 1);
      b->SaveLook("Velmira", 1, "A");
      return b;
    };
    // A clean run counts the steps the phase takes.
    std::string counted = (dir / phase.name / "count" / "prefs.db").string();
    const bool closing = std::string(phase.name) == "close";
    int steps = 0;
    {
      auto b = seed(counted);
      Faults().Arm(0);
      if (closing) b.reset();
      else phase.run(*b);
      steps = Faults().steps;
    }
    ASSERT_GT(steps, 0) << phase.name;
    RecordProperty(std::string("steps of ") + phase.name, steps);
    for (int k = 1; k <= steps; ++k, ++cases) {
      SCOPED_TRACE(std::string(phase.name) + ", step " + std::to_string(k) + " of " + std::to_string(steps));
      std::string file = (dir / phase.name / std::to_string(k) / "prefs.db").string();
      logs.clear();
      auto b = seed(file);
      Faults().Arm(k);
      bool kept = phase.run(*b);
      if (closing) b.reset();
      bool failedStep = Faults().failed > 0;
      Faults().Arm(0);
      auto now = Reopened(file);
      if (b && !kept) {
        EXPECT_TRUE(failedStep);
        EXPECT_TRUE(Logged("failed")) << "a save that did not land says so";
        EXPECT_GT(b->unsaved(), 0u);
        ASSERT_TRUE(now.count("TotalCoins"));
        EXPECT_EQ(std::get<int>(now["TotalCoins"]), 1) << "the previous value is still there";
      }
      b.reset();  // closing tries again what was kept in memory
      bool setAside = true;
      now = Reopened(file, &setAside);
      EXPECT_FALSE(setAside) << "a failed write never makes the save look damaged";
      if (phase.expectCoins < 0) {
        EXPECT_FALSE(now.count("TotalCoins"));
      } else {
        ASSERT_TRUE(now.count("TotalCoins"));
        EXPECT_EQ(std::get<int>(now["TotalCoins"]), phase.expectCoins) << "nothing set is lost";
      }
      auto looks = SqlitePrefBackend::Open(file, nullptr)->LoadLooks();
      EXPECT_EQ((looks[{"Velmira", 1}]), std::string(phase.name) == "look" ? "B" : "A");
    }
  }
  EXPECT_GT(cases, 4);
  RecordProperty("cases", cases);
}

// WriteFileAtomically's open, write, sync, close and rename each fail in turn: the
// caller hears it and the file keeps its old bytes, with nothing left beside it.
TEST_F(StoreFaultsTest, EveryFailingStepOfAWholeFileWriteLeavesTheOldFile) {
  fs::path file = dir / "cache" / "remote_settings.json";
  std::string why;
  ASSERT_TRUE(WriteFileAtomically(file.string(), "{\"old\":1}", why)) << why;
  int steps = 0;
  SetFileFaults([&](FileStep) { return ++steps, 0; });
  ASSERT_TRUE(WriteFileAtomically(file.string(), "{\"counting\":1}", why));
  ASSERT_EQ(steps, 5) << "open, write, sync, close, rename";
  SetFileFaults(nullptr);
  ASSERT_TRUE(WriteFileAtomically(file.string(), "{\"old\":1}", why));
  for (int errorCode : {EIO, ENOSPC}) {
    for (int k = 1; k <= steps; ++k) {
      SCOPED_TRACE("step " + std::to_string(k) + ", errno " + std::to_string(errorCode));
      int n = 0;
      SetFileFaults([&](FileStep) { return ++n == k ? errorCode : 0; });
      why.clear();
      EXPECT_FALSE(WriteFileAtomically(file.string(), "{\"new\":1}", why));
      SetFileFaults(nullptr);
      EXPECT_EQ(why, std::strerror(errorCode));
      EXPECT_EQ(Bytes(file), "{\"old\":1}");
      EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1)
          << "no temporary file is left behind";
    }
  }
  // A write interrupted by signals is tried again and lands whole.
  int interrupted = 0;
  SetFileFaults([&](FileStep s) { return s == FileStep::Write && interrupted++ < 3 ? EINTR : 0; });
  EXPECT_TRUE(WriteFileAtomically(file.string(), "{\"new\":1}", why)) << why;
  SetFileFaults(nullptr);
  EXPECT_EQ(Bytes(file), "{\"new\":1}");
}

// A disk that fills up while the game plays and empties again: real (a small tmpfs,
// root only) or injected (writes answer SQLITE_FULL).
struct Disk {
  const char* name;
  bool tmpfs;
};

class FullDiskTest : public StoreFaultsTest, public ::testing::WithParamInterface<Disk> {
 protected:
  std::string PrepareStore() {
    if (GetParam().tmpfs && !MountTmpfs("size=512k")) return "";
    return ((GetParam().tmpfs ? mnt() : dir) / "prefs.db").string();
  }
  void Fill() {
    if (GetParam().tmpfs) FillDisk(mnt());
    else Faults().diskFull = true;
  }
  void Empty() {
    if (GetParam().tmpfs) fs::remove(mnt() / "filler");
    else Faults().diskFull = false;
  }
  // The game's changes while the disk is full: all of them must land later.
  static void Play(PrefStore& store, SavedLooks& looks) {
    for (int i = 1; i <= 20; ++i) store.SetInt("TotalCoins", 100 + i);
    store.SetString("Tagname", "after the disk filled");
    store.DeleteKey("Gone");
    looks.Put("Velmira", 2, "LOOK-2");
    looks.Remove("Velmira", 1);
  }
  void ExpectPlayed(const std::string& file) {
    auto values = Reopened(file);
    EXPECT_EQ(std::get<int>(values["TotalCoins"]), 120);
    EXPECT_EQ(std::get<std::string>(values["Tagname"]), "after the disk filled");
    EXPECT_FALSE(values.count("Gone"));
    auto looks = SqlitePrefBackend::Open(file, nullptr)->LoadLooks();
    EXPECT_EQ(looks.size(), 1u);
    EXPECT_EQ((looks[{"Velmira", 2}]), "LOOK-2");
  }
};

TEST_P(FullDiskTest, MidGameTheGameIsToldOnceAndSavesEverythingWhenSpaceReturns) {
  std::string file = PrepareStore();
  if (file.empty()) GTEST_SKIP() << "needs root and a tmpfs mount";
  auto backend = Open(file, FaultVfs());
  SqlitePrefBackend* raw = backend.get();
  std::vector<bool> heard;
  raw->SetSavingListener([&](bool saving) { heard.push_back(saving); });
  SqliteSavedLooks looks(*raw);
  PrefStore store(std::move(backend));
  store.SetInt("Gone", 1);
  looks.Put("Velmira", 1, "LOOK-1");
  Fill();
  Play(store, looks);
  EXPECT_EQ(heard, std::vector<bool>{false}) << "said once, not once per write";
  EXPECT_GT(raw->unsaved(), 0u);
  EXPECT_EQ(store.GetInt("TotalCoins"), 120) << "the game plays on with what it set";
  raw->RetryIfDue();  // still full: nothing changes, nothing said again
  EXPECT_EQ(heard.size(), 1u);
  Empty();
  std::this_thread::sleep_for(std::chrono::milliseconds(150));  // past the back-off
  raw->RetryIfDue();
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
  EXPECT_EQ(raw->unsaved(), 0u);
  EXPECT_TRUE(Logged("saved again"));
  ExpectPlayed(file);
}

TEST_P(FullDiskTest, FullAtTheStartTheStoreIsOpenedAgainWhenSpaceReturns) {
  std::string file = PrepareStore();
  if (file.empty()) GTEST_SKIP() << "needs root and a tmpfs mount";
  {
    auto b = Open(file, FaultVfs());
    b->Write("Gone", 1);
    b->Write("TotalCoins", 5);
    b->SaveLook("Velmira", 1, "LOOK-1");
  }
  Fill();
  auto backend = Open(file, FaultVfs());
  SqlitePrefBackend* raw = backend.get();
  ASSERT_TRUE(raw->readOnly());
  SqliteSavedLooks looks(*raw);
  EXPECT_EQ(looks.List("Velmira").size(), 1u) << "the looks are read too";
  PrefStore store(std::move(backend));
  EXPECT_EQ(store.GetInt("TotalCoins"), 5);
  Play(store, looks);
  Empty();
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  raw->RetryIfDue();
  EXPECT_FALSE(raw->readOnly());
  EXPECT_EQ(raw->unsaved(), 0u);
  ExpectPlayed(file);
}

INSTANTIATE_TEST_SUITE_P(StoreFaults, FullDiskTest, ::testing::Values(Disk{"Tmpfs", true}, Disk{"Injected", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The whole game on a store whose disk is full: scenes load, buttons work, coins
// change; once space returns what was played is in the file.
class FullDiskGameTest : public testing::GameTest {};

TEST_F(FullDiskGameTest, TheGamePlaysOnAndKeepsWhatWasPlayed) {
  fs::path dir = fs::temp_directory_path() / ("velmira-faults-game-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  struct Cleanup {
    fs::path dir;
    ~Cleanup() {
      Faults().Reset();
      fs::remove_all(dir);
    }
  } cleanup{dir};
  std::string file = (dir / "prefs.db").string();
  SqlitePrefOptions o;
  o.vfs = FaultVfs();
  o.retryAfterMs = 1;
  auto backend = SqlitePrefBackend::Open(file, nullptr, o);
  SqlitePrefBackend* raw = backend.get();
  engine.prefs.SetBackend(std::move(backend));
  engine.AddFrameHook([raw] { raw->RetryIfDue(); });
  Faults().diskFull = true;
  EXPECT_EQ(Script("load MainSelection\nframes 30\npref set int TotalCoins 321\nframes 30\n"), "");
  EXPECT_GT(raw->unsaved(), 0u);
  Faults().diskFull = false;
  // The retry waits out its back-off in real time, however fast the frames go.
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (raw->unsaved() && std::chrono::steady_clock::now() < giveUp) Frames(1);
  EXPECT_EQ(raw->unsaved(), 0u);
  auto values = SqlitePrefBackend::Open(file, nullptr)->LoadAll();
  EXPECT_EQ(std::get<int>(values["TotalCoins"]), 321);
}

}  // namespace
}  // namespace vel

namespace vel {
namespace {

// The program started on a full disk: it plays on, tells the player once however
// many writes fail, and says at the end what it could not keep as the disk never
// emptied (the last start finds the value from before).
TEST_F(StoreFaultsTest, TheProgramOnAFullDiskSaysOnceThatProgressCannotBeSaved) {
  if (!MountTmpfs("size=256k")) GTEST_SKIP() << "needs root and a tmpfs mount";
  fs::path data = mnt() / "data";
  auto run = [&](const std::string& script) {
    test::WriteBytes(dir / "play.script", script);
    std::string command = std::string(VELMIRA_BINARY) + " --headless --verbose --data-dir '" + data.string() +
                          "' --script '" + (dir / "play.script").string() + "' > '" + (dir / "out.txt").string() +
                          "' 2>&1";
    return std::system(command.c_str());
  };
  ASSERT_EQ(run("frames 2\npref set int TotalCoins 1\n"), 0) << Bytes(dir / "out.txt");
  FillDisk(mnt());
  ASSERT_EQ(run("load MainSelection\nframes 5\npref set int TotalCoins 2\nframes 5\npref set int TotalCoins 3\n"
                "pref set string Tagname \"full\"\nframes 5\nexpect pref TotalCoins 3\n"),
            0)
      << Bytes(dir / "out.txt");
  std::string out = Bytes(dir / "out.txt");
  size_t told = 0;
  for (size_t at = 0; (at = out.find("Toast: Progress cannot be saved on this device right now", at)) != std::string::npos; ++at)
    ++told;
  EXPECT_EQ(told, 1u) << out;
  EXPECT_NE(out.find("changes could not be saved"), std::string::npos) << "the loss is not silent";
  fs::remove(mnt() / "filler");
  ASSERT_EQ(run("frames 2\nexpect pref TotalCoins 1\npref set int TotalCoins 4\n"), 0) << Bytes(dir / "out.txt");
  EXPECT_EQ(Bytes(dir / "out.txt").find("Progress cannot be saved"), std::string::npos);
}

}  // namespace
}  // namespace vel
