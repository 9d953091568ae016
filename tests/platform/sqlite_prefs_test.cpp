// The SQLite preference store: durability, damaged files set aside and only those,
// saves that cannot be written still read, any key text.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "engine/prefs.h"
#include "platform/storage/sqlite_prefs.h"
#include "tests/platform/fault_vfs.h"
#include "tests/platform/store_files.h"

namespace vel {
namespace {

namespace fs = std::filesystem;

using test::Faults;
using test::FaultVfs;

using test::Bytes;
using test::FillDisk;
using test::WriteBytes;

// Opens preference stores that are new, damaged, locked, full, read-only or left by a killed run,
// and checks what is read, what is set aside and what is logged. The fixture gives each test a
// fresh folder and collects log lines in logs; tests point file elsewhere before calling Open when
// a case needs its own folder or mount. The usual path is to prepare the files, open a backend,
// look at its flags, then hand it to a PrefStore and read values. Some tests keep a raw pointer to
// the backend, which is good only while that PrefStore lives.
std::string Garbage(size_t n) {
  std::string g = "this is not a database, just garbage that happens to sit where one should be";
  for (size_t i = 0; g.size() < n; ++i) g += static_cast<char>(i * 7);
  return g;
}

// Runs SQL on a file with SQLite itself, as another program would.
void Sql(const std::string& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  // err is still null when the SQL succeeded, and sqlite3_free takes null without doing anything.
  sqlite3_free(err);
  sqlite3_close(db);
}

class SqlitePrefsTest : public ::testing::Test {
 public:  // the case tables below reach in too
  // dir is declared before file and so is initialised first, which lets file be built from it.
  SqlitePrefsTest() : dir(test::FreshFolder("velmira-prefs-")), file((dir / "prefs.db").string()) {}
  ~SqlitePrefsTest() override {
    // The faults are shared by the whole process, so one left switched on would reach the next
    // test.
    Faults().Reset();
    // The mount has to go before the folder, as a mount point cannot be removed. MNT_DETACH takes
    // it out of the tree even if something in it is still open.
    if (mounted) ::umount2((dir / "mnt").c_str(), MNT_DETACH);
    fs::remove_all(dir);
  }
  // file is read at the time of the call, so a test may change it between opens. The callback
  // keeps this, so a backend must not outlive the fixture.
  std::unique_ptr<SqlitePrefBackend> Open(const SqlitePrefOptions& options = {}) {
    return SqlitePrefBackend::Open(file, [this](const std::string& l) { logs.push_back(l); }, options);
  }
  // The store moves into a small tmpfs of its own (root only; false when it cannot).
  bool MountTmpfs(const char* options) {
    // On failure file still points into the plain folder and mounted stays false, so the test can
    // skip and be cleaned up as usual.
    if (!test::MountTmpfs(dir / "mnt", options)) return false;
    mounted = true;
    file = (dir / "mnt" / "prefs.db").string();
    return true;
  }
  void RemountReadOnly() {
    // Linux refuses to turn a mount read-only while a file in it is open for writing, so the store
    // must be closed before this is called.
    ASSERT_EQ(::mount(nullptr, (dir / "mnt").c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
  }
  // A healthy save, closed as the game closes it.
  void Seed() {
    {
      PrefStore store(Open());
      store.SetInt("TotalCoins", 42);
      store.SetString("Tagname", "新手");
    }
    // Tests count log lines exactly, so the lines of the seeding are dropped.
    logs.clear();
  }
  void ExpectSeeded(const PrefStore& store) {
    EXPECT_EQ(store.GetInt("TotalCoins"), 42);
    EXPECT_EQ(store.GetString("Tagname"), "新手");
  }
  // Files beside the store that were set aside as damaged.
  std::vector<std::string> SetAside() const {
    std::vector<std::string> out;
    // Lists this one folder and does not go into others. The mark may stand anywhere in the name,
    // so logs and journals set aside are found as well as stores; the order of the listing is not
    // fixed.
    for (auto& e : fs::directory_iterator(fs::path(file).parent_path()))
      if (e.path().filename().string().find(".damaged-") != std::string::npos) out.push_back(e.path().string());
    return out;
  }
  fs::path dir;
  std::string file;
  std::vector<std::string> logs;
  bool mounted = false;
};

TEST_F(SqlitePrefsTest, AValueSetSurvivesTheProcessBeingKilledRightAfter) {
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child dies by a signal it cannot catch, with the store still open. This ends the process
  // and not the system, so what was already handed to the kernel stays; a power cut is not what is
  // tried here.
  if (child == 0) {
    {
      PrefStore store(Open());
      store.SetInt("TotalCoins", 42);
      store.SetString("Tagname", "新手");
      // Killed before any orderly shutdown: no destructor, no close.
      ::kill(::getpid(), SIGKILL);
    }
    ::_exit(3);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Tells the killed child from one that got past the kill and left with code 3, in which case the
  // store might have been closed in order.
  ASSERT_TRUE(WIFSIGNALED(status));
  PrefStore store(Open());
  EXPECT_EQ(store.GetInt("TotalCoins"), 42);
  EXPECT_EQ(store.GetString("Tagname"), "新手");
}

// Nothing in a store being made was saved yet, so making it waits on the disk for
// nothing; its first checkpoint (the close, at the latest) syncs it with the saves.
TEST_F(SqlitePrefsTest, ANewStoreIsMadeWithoutSyncsAndTheCloseSyncsItWithItsSaves) {
  SqlitePrefOptions o;
  o.vfs = FaultVfs();
  Faults().Arm(0);
  {
    auto backend = Open(o);
    EXPECT_EQ(Faults().syncs, 0) << "making the store";
    EXPECT_TRUE(backend->LoadLooks().empty());
    PrefStore store(std::move(backend));
    // The end of this block destroys the store, and with it comes the close whose syncs are
    // counted next.
    store.SetInt("TotalCoins", 7);
  }
  EXPECT_GE(Faults().syncs, 2) << "the checkpoint at the close syncs the log and the file";
  EXPECT_TRUE(logs.empty()) << logs.front();
  // Opened with the default VFS, so SQLite itself reports what was made.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // Gives the first column of the first row as text, so a count of two reads "2". A statement that
  // fails or finds nothing gives an empty string, which matches neither expectation below.
  auto one = [&](const char* sql) {
    sqlite3_stmt* st = nullptr;
    std::string v;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      v = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return v;
  };
  EXPECT_EQ(one("PRAGMA journal_mode;"), "wal");
  EXPECT_EQ(one("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('prefs', 'looks');"), "2");
  sqlite3_close(db);
  PrefStore again(Open());
  EXPECT_EQ(again.GetInt("TotalCoins"), 7);
}

TEST_F(SqlitePrefsTest, ADamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
  {
    // The block closes the stream, so the bytes are on disk before the store is opened. The text
    // stands where SQLite looks for its own header string.
    std::ofstream out(file, std::ios::binary);
    out << "this is not a database, just garbage that happens to sit where one should be";
    for (int i = 0; i < 4096; ++i) out.put(static_cast<char>(i * 7));
  }
  auto backend = Open();
  ASSERT_FALSE(backend->movedAside().empty());
  EXPECT_TRUE(fs::exists(backend->movedAside())) << "the damaged file is kept for inspection";
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find(backend->movedAside()), std::string::npos) << "the log line names where it went";
  PrefStore store(std::move(backend));
  EXPECT_TRUE(store.all().empty());
  store.SetInt("TotalCoins", 5);
  // Opened while the first store is still alive, so the value is seen without a close in between.
  PrefStore again(Open());
  EXPECT_EQ(again.GetInt("TotalCoins"), 5) << "the fresh store works";
}

TEST_F(SqlitePrefsTest, KeysAndValuesOfAnyTextRoundTripExactly) {
  // Quotes and the DROP TABLE key would break SQL put together from text. The empty key is a key
  // like the others, and must not be taken for a missing one.
  const std::vector<std::string> keys = {"plain", "with space", "a/b\\c", "quote'\"", "Robert'); DROP TABLE prefs;--",
                                         "专家\n\n", "", "tab\there"};
  {
    PrefStore store(Open());
    // Each value is its key with a mark added, so values that changed places would be noticed.
    for (size_t i = 0; i < keys.size(); ++i) store.SetString(keys[i], keys[i] + "!");
    store.SetFloat("f", 0.25f);
    store.SetInt("i", -7);
    store.SetInt("replaced", 1);
    store.SetInt("replaced", 2);
    store.SetInt("gone", 1);
    store.DeleteKey("gone");
  }
  PrefStore store(Open());
  for (auto& k : keys) EXPECT_EQ(store.GetString(k), k + "!") << k;
  EXPECT_FLOAT_EQ(store.GetFloat("f"), 0.25f);
  EXPECT_EQ(store.GetInt("i"), -7);
  EXPECT_EQ(store.GetInt("replaced"), 2);
  EXPECT_FALSE(store.HasKey("gone"));
  EXPECT_EQ(store.GetInt("f", 9), 9) << "a key of another type reads as the default";
  EXPECT_EQ(store.GetString("missing"), "");
}

// A full disk, a read-only folder: the save is healthy, so its values are read and
// nothing is moved; writes fail quietly after one line each.
struct Unwritable {
  // Also the suffix of the test's name, for which GoogleTest takes letters, digits and underscores
  // only.
  const char* name;
  const char* tmpfs;  // mount options when the case needs a tmpfs of its own
  // Called after the seeding, with both the fixture and the options, because a case spoils either
  // the folder or the way SQLite reaches it.
  std::function<void(SqlitePrefsTest&, SqlitePrefOptions&)> make;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const Unwritable& c, std::ostream* os) { *os << c.name; }

class SqlitePrefsUnwritableTest : public SqlitePrefsTest, public ::testing::WithParamInterface<Unwritable> {};

TEST_P(SqlitePrefsUnwritableTest, TheSavedValuesAreReadAndNothingIsSetAside) {
  const Unwritable& c = GetParam();
  if (c.tmpfs && !MountTmpfs(c.tmpfs)) GTEST_SKIP() << "needs root and a tmpfs mount";
  // The order matters: mounting changes file, so it comes before the seeding, and the seeding
  // needs a disk that still takes writes, so it comes before the fault.
  Seed();
  SqlitePrefOptions options;
  c.make(*this, options);
  auto backend = Open(options);
  // The PrefStore takes ownership of the backend below; the pointer is for asking about failures
  // while that store lives.
  SqlitePrefBackend* raw = backend.get();
  EXPECT_TRUE(raw->readOnly());
  EXPECT_TRUE(raw->movedAside().empty());
  EXPECT_TRUE(SetAside().empty());
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("cannot be written"), std::string::npos) << logs[0];
  EXPECT_NE(logs[0].find("progress cannot be saved"), std::string::npos) << logs[0];
  PrefStore store(std::move(backend));
  ExpectSeeded(store);
  // Sets 0, 1 and 2. Each write fails, so failures() reaches 3, while memory ends at 2. The log
  // grows from the line of the open to two lines in all.
  for (int i = 0; i < 3; ++i) store.SetInt("TotalCoins", i);
  EXPECT_EQ(store.GetInt("TotalCoins"), 2) << "the game plays on with what it sets";
  EXPECT_EQ(raw->failures(), 3);
  EXPECT_EQ(logs.size(), 2u) << "one line for the first failed write, none for the rest";
}

// The case with a null tmpfs runs for any user; the two with a size need a mount, and are skipped
// where there is none. Filling the disk or remounting it acts on the mount the test made before.
INSTANTIATE_TEST_SUITE_P(
    SqlitePrefs, SqlitePrefsUnwritableTest,
    ::testing::Values(Unwritable{"FullDiskInjected", nullptr,
                                 [](SqlitePrefsTest&, SqlitePrefOptions& o) {
                                   o.vfs = FaultVfs();
                                   Faults().diskFull = true;
                                 }},
                      Unwritable{"FullTmpfs", "size=256k",
                                 [](SqlitePrefsTest& t, SqlitePrefOptions&) { FillDisk(t.dir / "mnt"); }},
                      Unwritable{"ReadOnlyFolder", "size=256k",
                                 [](SqlitePrefsTest& t, SqlitePrefOptions&) { t.RemountReadOnly(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqlitePrefsTest, AWriteFailingMidGameIsLoggedOnceAndLaterWritesLand) {
  SqlitePrefOptions options;
  options.vfs = FaultVfs();
  auto backend = Open(options);
  SqlitePrefBackend* raw = backend.get();
  PrefStore store(std::move(backend));
  store.SetInt("TotalCoins", 1);
  Faults().diskFull = true;
  // Five failed writes of 100 to 104 count as five failures but give one log line.
  for (int i = 0; i < 5; ++i) store.SetInt("TotalCoins", 100 + i);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("writing TotalCoins failed (database or disk is full)"), std::string::npos) << logs[0];
  EXPECT_EQ(raw->failures(), 5);
  Faults().Reset();
  store.SetInt("TotalCoins", 7);
  EXPECT_FALSE(raw->readOnly());
  PrefStore again(Open());
  // 7 is neither the value from before the fault nor one of the failed ones, so it can only come
  // from the write after the reset.
  EXPECT_EQ(again.GetInt("TotalCoins"), 7) << "the store keeps working once there is room";
}

TEST_F(SqlitePrefsTest, TwoProcessesOpeningOneFreshFolderAtOnceShareOneStore) {
  // Which child gets ahead can differ from round to round, so the race is run several times, each
  // in a folder of its own.
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The test does not make this folder, so the children also meet while creating it.
    file = (dir / std::to_string(round) / "prefs.db").string();
    int gate[2];
    // The pipe is a starting gate. Both children wait in read until no process holds the write end
    // any more, which is why each child closes its own copy first. When the parent closes the last
    // one, both reads return together.
    ASSERT_EQ(::pipe(gate), 0);
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
      children[i] = ::fork();
      ASSERT_GE(children[i], 0);
      if (children[i] == 0) {
        ::close(gate[1]);
        char c;
        (void)::read(gate[0], &c, 1);  // returns when the parent closes its end
        // The child's memory is its own, so lines logged there would not reach the parent; the
        // exit code carries the verdict instead.
        auto backend = SqlitePrefBackend::Open(file, nullptr);
        // Writes only when the store opened in order. The _exit that follows skips destructors,
        // since the fixture's would remove the folder the other child is working in.
        bool ok = !backend->readOnly() && backend->movedAside().empty() &&
                  backend->Write("child" + std::to_string(i), i + 1);
        ::_exit(ok ? 0 : 1);
      }
    }
    ::close(gate[0]);
    ::close(gate[1]);
    for (pid_t child : children) {
      int status = 0;
      ::waitpid(child, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "each process works on the store";
    }
    PrefStore store(Open());
    EXPECT_EQ(store.GetInt("child0"), 1);
    EXPECT_EQ(store.GetInt("child1"), 2);
    EXPECT_TRUE(SetAside().empty());
    EXPECT_TRUE(logs.empty());
  }
}

TEST_F(SqlitePrefsTest, AStoreOfAnotherShapeIsSetAsideAndAFreshOneMade) {
  struct Shape {
    const char* name;
    const char* sql;
    const char* type;
  };
  // The view has the right column names (key, kind, value), so a check of the columns alone would
  // accept it; what differs is that it is no table.
  for (const Shape& c : {Shape{"other columns", "CREATE TABLE prefs (name TEXT, data BLOB);", "table"},
                         Shape{"a view", "CREATE TABLE t (key, kind, value); CREATE VIEW prefs AS SELECT * FROM t;",
                               "view"}}) {
    SCOPED_TRACE(c.name);
    fs::create_directories(dir / c.name);
    file = (dir / c.name / "prefs.db").string();
    logs.clear();
    Sql(file, c.sql);
    auto backend = Open();
    ASSERT_FALSE(backend->movedAside().empty());
    EXPECT_FALSE(backend->readOnly());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("prefs"), std::string::npos) << logs[0];
    std::string type;
    sqlite3* aside = nullptr;
    // Opened read-only, so that looking at the old file cannot change it.
    ASSERT_EQ(sqlite3_open_v2(backend->movedAside().c_str(), &aside, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // The callback copies the type out of the first column; returning 0 lets sqlite3_exec go on.
    sqlite3_exec(aside, "SELECT type FROM sqlite_master WHERE name = 'prefs';",
                 [](void* out, int, char** v, char**) { *static_cast<std::string*>(out) = v[0]; return 0; }, &type,
                 nullptr);
    sqlite3_close(aside);
    EXPECT_EQ(type, c.type) << "the old file is kept as it was";
    PrefStore store(std::move(backend));
    store.SetInt("TotalCoins", 5);
    PrefStore again(Open());
    EXPECT_EQ(again.GetInt("TotalCoins"), 5);
  }
}

TEST_F(SqlitePrefsTest, ALockedStoreIsWaitedForAndNeverSetAside) {
  struct Lock {
    const char* name;
    int releaseAfterMs;  // -1: only once Open has given up
    int busyTimeoutMs;
    bool readOnly;
  };
  // Not yet in WAL mode, as while another process makes it: an exclusive lock
  // there keeps out even readers.
  for (const Lock& c : {Lock{"released soon", 500, SqlitePrefOptions{}.busyTimeoutMs, false},
                        Lock{"held past the wait", -1, 200, true}}) {
    SCOPED_TRACE(c.name);
    fs::create_directories(dir / c.name);
    file = (dir / c.name / "prefs.db").string();
    logs.clear();
    // The layout and kinds of the store written by hand: kind 0 carries the whole number and kind
    // 2 the text, so ExpectSeeded can read these rows.
    Sql(file,
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
        "INSERT INTO prefs VALUES ('TotalCoins', 0, 42), ('Tagname', 2, '新手');");
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    auto release = [&] { sqlite3_exec(holder, "COMMIT;", nullptr, nullptr, nullptr); };
    std::thread releaser;
    if (c.releaseAfterMs >= 0)
      releaser = std::thread([&] {
        // This thread is the only one to use holder while Open waits, and it is joined before
        // holder is closed.
        std::this_thread::sleep_for(std::chrono::milliseconds(c.releaseAfterMs));
        release();
      });
    SqlitePrefOptions options;
    options.busyTimeoutMs = c.busyTimeoutMs;
    auto backend = Open(options);
    // In the second case there is no thread: the lock is held through the whole wait of 200 ms and
    // let go only after Open has returned.
    if (releaser.joinable()) releaser.join();
    else release();
    sqlite3_close(holder);
    EXPECT_EQ(backend->readOnly(), c.readOnly);
    EXPECT_TRUE(backend->movedAside().empty());
    EXPECT_TRUE(SetAside().empty());
    EXPECT_EQ(logs.size(), c.readOnly ? 1u : 0u);
    // The values can be read now even where Open gave up, because the lock that kept readers out
    // is gone. The store stays marked read-only all the same.
    PrefStore store(std::move(backend));
    ExpectSeeded(store);
  }
}

TEST_F(SqlitePrefsTest, OnlyRealDamageIsSetAsideAndItsWalAndShmGoAlong) {
  struct Damage {
    const char* name;
    std::function<void(SqlitePrefsTest&)> make;
    bool damaged;
  };
  const std::vector<Damage> cases = {
      {"garbage with its -wal and -shm",
       [](SqlitePrefsTest& t) {
         WriteBytes(t.file, Garbage(4096));
         WriteBytes(t.file + "-wal", Garbage(1000));
         WriteBytes(t.file + "-shm", Garbage(2000));
       },
       true},
      {"truncated",
       [](SqlitePrefsTest& t) {
         t.Seed();
         {
           PrefStore store(t.Open());  // a few pages of values, so a cut leaves some
           // A hundred values of 100 characters are 10,000 bytes, more than two pages of 4096, so
           // half of the file still holds whole pages and a valid header.
           for (int i = 0; i < 100; ++i) store.SetString("Item" + std::to_string(i), std::string(100, 'x'));
         }
         fs::resize_file(t.file, fs::file_size(t.file) / 2);
       },
       true},
      // SQLite drops WAL frames that fail their checksums by itself: what the main file holds stays.
      {"a damaged WAL alone",
       [](SqlitePrefsTest& t) {
         // The seeded store was closed, so its values are in the main file and do not depend on
         // the log that is overwritten next.
         t.Seed();
         WriteBytes(t.file + "-wal", Garbage(8192));
       },
       false},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(dir / c.name);
    file = (dir / c.name / "prefs.db").string();
    c.make(*this);
    // Some cases open stores while they prepare the damage; only the lines of the open under test
    // are to be counted.
    logs.clear();
    // Taken before the open, since that is what moves the files. Only those present are noted: the
    // truncated case may have no log beside it.
    std::map<std::string, std::string> before;
    for (const char* suffix : {"", "-wal", "-shm"})
      if (fs::exists(file + suffix)) before[suffix] = Bytes(file + suffix);
    auto backend = Open();
    EXPECT_FALSE(backend->readOnly());
    if (!c.damaged) {
      EXPECT_TRUE(backend->movedAside().empty());
      EXPECT_TRUE(SetAside().empty());
      EXPECT_TRUE(logs.empty());
      PrefStore store(std::move(backend));
      ExpectSeeded(store);
      continue;
    }
    ASSERT_FALSE(backend->movedAside().empty());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find(backend->movedAside()), std::string::npos) << logs[0];
    // The -shm is SQLite's index of the WAL, rebuilt from it: it only has to come along.
    for (auto& [suffix, bytes] : before) {
      // The files beside the store keep its new name with their own suffix, so SQLite would still
      // find the log that belongs to the moved file.
      std::string moved = backend->movedAside() + suffix;
      EXPECT_TRUE(suffix == "-shm" ? fs::exists(moved) : Bytes(moved) == bytes) << "moved along: " << suffix;
    }
    PrefStore store(std::move(backend));
    EXPECT_TRUE(store.all().empty());
    store.SetInt("TotalCoins", 5);
    PrefStore again(Open());
    EXPECT_EQ(again.GetInt("TotalCoins"), 5);
  }
}

TEST_F(SqlitePrefsTest, ASecondDamagedFileInTheSameSecondDoesNotReplaceTheFirst) {
  // The backend is a temporary, gone at the end of its statement, so the fresh store is closed
  // before new garbage overwrites it. The sizes, 4096 and 5000, tell the two files apart: had the
  // second taken the first one's name, the first would be lost.
  WriteBytes(file, Garbage(4096));
  std::string first = Open()->movedAside();
  WriteBytes(file, Garbage(5000));
  std::string second = Open()->movedAside();
  EXPECT_NE(first, second);
  EXPECT_EQ(fs::file_size(first), 4096u);
  EXPECT_EQ(fs::file_size(second), 5000u);
}

TEST_F(SqlitePrefsTest, ADamagedFileThatCannotBeMovedIsLeftAsItIs) {
  if (!MountTmpfs("size=256k")) GTEST_SKIP() << "needs root and a tmpfs mount";
  // Written while the mount still takes writes; after the remount the file can be neither moved
  // nor replaced.
  WriteBytes(file, Garbage(4096));
  RemountReadOnly();
  auto backend = Open();
  EXPECT_TRUE(backend->movedAside().empty());
  EXPECT_TRUE(backend->readOnly());
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("could not be moved aside"), std::string::npos) << logs[0];
  // The line must not also claim a move that did not happen. The words "moved aside" occur in both
  // messages, so the search includes the "to".
  EXPECT_EQ(logs[0].find("moved aside to"), std::string::npos) << logs[0];
  EXPECT_TRUE(Bytes(file) == Garbage(4096)) << "the file is untouched";
  PrefStore store(std::move(backend));
  EXPECT_TRUE(store.all().empty());
}

// The program's wiring: a write failing after start-up reaches the game's log book,
// where a play script sees it. The data folder sits under a plain file, so nothing
// can be made there. The first failing write is the first start's date, written
// as the game is set up; later ones of the same reason are counted.
TEST_F(SqlitePrefsTest, AWriteFailureReachesThePlayScriptLog) {
  // A plain file in the middle of the path stops the folder from being made even for root, whom
  // permission bits would not stop.
  WriteBytes(dir / "not-a-folder", "x");
  WriteBytes(dir / "check.script",
             "pref set int TotalCoins 5\n"
             "expect log \"Preferences: writing StartDate failed\"\n");
  std::string command = std::string(VELMIRA_BINARY) + " --headless --data-dir '" +
                        (dir / "not-a-folder" / "data").string() + "' --script '" + (dir / "check.script").string() +
                        "' 2>&1";
  // Zero comes back only if the program itself left with 0, and an expectation not met in the
  // script prevents that.
  EXPECT_EQ(std::system(command.c_str()), 0);
}

// The player is told once, on screen, when what they earned was set aside or cannot
// be kept; the log line alone is for testers.
TEST_F(SqlitePrefsTest, ThePlayerIsToldOnceWhenProgressWasSetAsideOrCannotBeSaved) {
  struct Case {
    const char* name;
    bool damaged;
    const char* toast;
  } cases[] = {
      {"damaged", true, "Toast: Your saved progress could not be read and was set aside (long)"},
      {"unwritable", false, "Toast: Progress cannot be saved on this device right now (long)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path data = dir / c.name;
    fs::create_directories(data);
    if (c.damaged) WriteBytes(data / "prefs.db", "not a database, just bytes where one should be");
    else data = dir / "a-plain-file" / "data", WriteBytes(dir / "a-plain-file", "x");
    // Two frames are run first, so the game has a chance to show the message before the script
    // looks for it in the log.
    WriteBytes(dir / "check.script", std::string("frames 2\nexpect log \"") + c.toast + "\"\n");
    std::string command = std::string(VELMIRA_BINARY) + " --headless --data-dir '" + data.string() +
                          "' --script '" + (dir / "check.script").string() + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
}

}  // namespace
}  // namespace vel

namespace vel {
namespace {

// A store as a killed run leaves it: recent saves only in its write-ahead log.
class SqliteLogDamageTest : public SqlitePrefsTest {
 public:
  static constexpr int kSaves = 12;
  // Each save a frame of its own; the log is copied while the writer still has it.
  void LeaveLog() {
    // A folder below dir, which SetAside does not enter, so only the copies count as files beside
    // the store.
    fs::path live = dir / "live";
    fs::create_directories(live);
    // Still open while the files are copied. Its close would bring the log into the main file and
    // leave nothing in it to damage.
    auto writer = SqlitePrefBackend::Open((live / "prefs.db").string(), nullptr);
    for (int i = 0; i < kSaves; ++i) writer->Write("Level" + std::to_string(i), i);
    for (const char* suffix : {"", "-wal", "-shm"}) fs::copy_file(live / ("prefs.db" + std::string(suffix)), file + suffix);
  }
  // Counts from Level0 up to the first gap, so a lost save ends the count even if later ones were
  // read. The Open in here is also what meets the damaged files.
  int LevelsRead() {
    PrefStore store(Open());
    int n = 0;
    while (store.HasKey("Level" + std::to_string(n))) ++n;
    return n;
  }
  // The log's frames: after its 32-byte header, 24 bytes of frame header and a page each.
  size_t FrameAt(int frame) const { return 32 + static_cast<size_t>(frame) * (24 + 4096); }
};

TEST_F(SqliteLogDamageTest, ALogWithSavesLostInTheMiddleIsCopiedAsideAndTheSavesBeforeItKept) {
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;  // on the log's bytes
    bool setAside;
    int levelsAtLeast;  // read after the start
  };
  // FrameAt(5) is 32 + 5 * 4120 = 20632. Adding 24 + 100 reaches a byte of the page itself; adding
  // 17 reaches the frame's stored checksum, in bytes 16 to 23 of its header. Byte 26 lies in the
  // checksum of the log's own header. Whole frames follow frame 5, so this is no torn end and the
  // log is set aside. Cutting 1000 bytes stays within the last frame of 4120, which is what an
  // interrupted save looks like.
  const Case cases[] = {
      {"untouched", [](std::string&) {}, false, kSaves},
      {"a byte of a middle frame's page flipped",
       [this](std::string& b) { b[FrameAt(5) + 24 + 100] ^= 0x5a; }, true, 1},
      {"a middle frame's stored sum flipped", [this](std::string& b) { b[FrameAt(5) + 17] ^= 1; }, true, 1},
      {"the header's sum flipped", [](std::string& b) { b[26] ^= 1; }, true, 0},
      // What a kill in the middle of a save leaves: SQLite keeps every whole save.
      {"cut inside the last frame", [](std::string& b) { b.resize(b.size() - 1000); }, false, kSaves - 1},
      {"the last frame's page flipped", [](std::string& b) { b[b.size() - 10] ^= 1; }, false, kSaves - 1},
      {"not a log at all", [](std::string& b) { b.assign(b.size(), 'x'); }, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the copies, the live folder and anything set aside by the case before, so the counts
    // start from nothing.
    fs::remove_all(dir);
    fs::create_directories(dir);
    LeaveLog();
    std::string log = Bytes(file + "-wal");
    // The last frame used must start inside the log: FrameAt(11) is 45352. A shorter log would put
    // the damage outside its bytes.
    ASSERT_GT(log.size(), FrameAt(kSaves - 1));
    c.damage(log);
    WriteBytes(file + "-wal", log);
    logs.clear();
    // Only a lower bound, since frame 5 need not be the one that holds Level5.
    EXPECT_GE(LevelsRead(), c.levelsAtLeast);
    std::vector<std::string> aside = SetAside();
    ASSERT_EQ(aside.size(), c.setAside ? 1u : 0u);
    if (!c.setAside) continue;
    EXPECT_EQ(Bytes(aside[0]), log) << "every byte of the damaged log is kept";
    ASSERT_FALSE(logs.empty());
    EXPECT_NE(logs[0].find("copied aside"), std::string::npos) << logs[0];
    logs.clear();
    // The first open has dealt with the damaged log, so a second one finds nothing to report.
    PrefStore again(Open());
    EXPECT_TRUE(logs.empty()) << "told once: the next start is clean";
  }
}

// What SQLite would delete or trip over beside the store goes aside before it opens.
TEST_F(SqliteLogDamageTest, StraysBesideTheStoreAreSetAsideAndTheSavesRead) {
  struct Case {
    const char* name;
    std::function<void(SqliteLogDamageTest&)> make;
    const char* setAside;  // the name's start
    // Whether movedAside() names a file. It does when the store itself went, and stays empty when
    // only something beside it was moved.
    bool progressSetAside;
  } cases[] = {
      {"a stray journal", [](SqliteLogDamageTest& t) { WriteBytes(t.file + "-journal", Garbage(3000)); },
       "prefs.db-journal.damaged-", false},
      {"a folder for the log", [](SqliteLogDamageTest& t) { fs::remove(t.file + "-wal"), fs::create_directory(t.file + "-wal"); },
       "prefs.db-wal.damaged-", false},
      {"a folder for the store", [](SqliteLogDamageTest& t) {
         // The path must be free before a folder can take the store's name, and the old log and
         // index would not belong to it.
         for (const char* s : {"", "-wal", "-shm"}) fs::remove(t.file + s);
         // With something inside, the folder cannot simply be removed as an empty one.
         fs::create_directories(t.file + "/inside");
       },
       "prefs.db.damaged-", true},
      {"an empty store whose log holds saves", [](SqliteLogDamageTest& t) { fs::resize_file(t.file, 0); },
       "prefs.db.damaged-", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    LeaveLog();
    // In the last case the main file has no bytes while the log still holds the saves. SQLite
    // takes a log beside an empty database for a leftover and deletes it, so both have to be out
    // of the way before it opens the path.
    c.make(*this);
    logs.clear();
    auto backend = Open();
    EXPECT_FALSE(backend->readOnly());
    EXPECT_EQ(!backend->movedAside().empty(), c.progressSetAside);
    std::vector<std::string> aside = SetAside();
    ASSERT_FALSE(aside.empty());
    // rfind with position 0 tests for a prefix; the rest of the name varies.
    EXPECT_EQ(fs::path(aside[0]).filename().string().rfind(c.setAside, 0), 0u) << aside[0];
    EXPECT_EQ(logs.size(), 1u);
    EXPECT_TRUE(backend->Write("TotalCoins", 3)) << "the store saves again";
  }
}

}  // namespace
}  // namespace vel
