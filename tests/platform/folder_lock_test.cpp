// One running copy per data folder: a second start on a folder in use says so and
// exits before it touches anything there; a copy killed with SIGKILL leaves nothing
// that stops the next start.
#include "platform/storage/folder_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/program.h"

extern char** environ;

namespace vel {
namespace {

namespace fs = std::filesystem;
using testing::ProgramExit;
using testing::RunCommand;
using testing::ShellWord;
using testing::TempFolder;

// The program on `data`, with HOME in the same temp folder.
ProgramExit RunGame(const fs::path& home, const std::vector<std::string>& args) {
  std::string cmd = "env HOME=" + ShellWord(home.string()) + " XDG_DATA_HOME= DISPLAY= SDL_AUDIODRIVER=none timeout 60 " +
                    ShellWord(VELMIRA_BINARY);
  for (const auto& a : args) cmd += " " + ShellWord(a);
  return RunCommand(cmd);
}

// Answers the SQL's first column of the first row, or the error.
std::string Query(const fs::path& db, const std::string& sql) {
  sqlite3* h = nullptr;
  std::string out;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    out = "cannot open";
  } else {
    sqlite3_busy_timeout(h, 2000);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) out = sqlite3_errmsg(h);
    else if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
      out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
  }
  sqlite3_close(h);
  return out;
}

// Whether process `pid` holds an flock on `file` (read from /proc/locks, so the
// check itself never takes the lock from under a starting copy).
bool HoldsLock(pid_t pid, const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return false;
  std::ifstream locks("/proc/locks");
  std::string line;
  const std::string inode = ":" + std::to_string(st.st_ino) + " ";
  while (std::getline(locks, line)) {
    std::istringstream w(line);
    std::string n, kind, mode, access;
    long holder = 0;
    w >> n >> kind >> mode >> access >> holder;
    if (kind == "FLOCK" && holder == pid && line.find(inode) != std::string::npos) return true;
  }
  return false;
}

// User and system clock ticks the process has used.
long CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), {});
  size_t close = all.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream w(all.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 13; ++i) w >> field;  // state .. cmajflt
  w >> utime >> stime;
  return utime + stime;
}

template <class F> bool Within(double seconds, F&& done) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

TEST(FolderLockTest, OneHolderPerFolderUntilItGoes) {
  TempFolder t;
  const fs::path dir = t.path / "new" / "data";  // made by the lock
  {
    FolderLock first(dir.string());
    ASSERT_EQ(first.state(), FolderLock::State::Held) << first.problem();
    EXPECT_TRUE(fs::exists(dir / kLockFileName));
    FolderLock second(dir.string());
    EXPECT_EQ(second.state(), FolderLock::State::InUse);
  }
  FolderLock again(dir.string());
  EXPECT_EQ(again.state(), FolderLock::State::Held) << "released when its holder went";

  // A file where the folder should be: no lock can be made, and nothing can be saved there either.
  t.Write("plain", "x");
  FolderLock none((t.path / "plain").string());
  EXPECT_EQ(none.state(), FolderLock::State::Unavailable);
  EXPECT_NE(none.problem().find("velmira.lock"), std::string::npos) << none.problem();
}

// Every way of starting on a folder: the play, a save export, a save import.
TEST(FolderLockTest, EveryStartOnAFolderInUseIsRefusedBeforeItTouchesTheFolder) {
  TempFolder t;
  const fs::path data = t.path / "data";
  const fs::path script = t.Write("play.script", "pref set int Coins 5\nexpect pref Coins 5\n");
  const fs::path save = t.Write("save.json", "{}");
  ASSERT_EQ(RunGame(t.path, {"--headless", "--data-dir", data.string(), "--script", script.string()}).code, 0);
  ASSERT_EQ(RunGame(t.path, {"--data-dir", data.string(), "--export-save", save.string()}).code, 0);
  const auto saved = fs::last_write_time(data / "prefs.db");

  struct Case {
    const char* what;
    std::vector<std::string> args;
  } cases[] = {
      {"play script", {"--headless", "--data-dir", data.string(), "--script", script.string()}},
      {"headless run", {"--headless", "--data-dir", data.string(), "--frames", "10"}},
      {"window run", {"--data-dir", data.string(), "--screenshot", (t.path / "shot.png").string()}},
      {"save export", {"--data-dir", data.string(), "--export-save", (t.path / "out.json").string()}},
      {"save import", {"--data-dir", data.string(), "--import-save", save.string()}},
  };
  {
    FolderLock running(data.string());
    ASSERT_EQ(running.state(), FolderLock::State::Held);
    for (const Case& c : cases) {
      ProgramExit r = RunGame(t.path, c.args);
      EXPECT_EQ(r.code, kExitAlreadyRunning) << c.what << "\n" << r.err;
      EXPECT_NE(r.err.find("Velmira is already running with this data folder"), std::string::npos) << c.what << r.err;
    }
    EXPECT_FALSE(fs::exists(t.path / "out.json")) << "no export from a folder in use";
    EXPECT_FALSE(fs::exists(t.path / "shot.png"));
    EXPECT_EQ(fs::last_write_time(data / "prefs.db"), saved) << "the store was left alone";
    for (const auto& e : fs::directory_iterator(data))
      EXPECT_EQ(e.path().filename().string().find("prefs.db."), std::string::npos) << "nothing set aside: " << e.path();
  }
  ProgramExit r = RunGame(t.path, cases[0].args);
  EXPECT_EQ(r.code, 0) << "the folder is free once its holder has gone\n" << r.err;
}

// Two real copies: the second is refused while the first plays on; the first is
// then killed with SIGKILL mid-play, and a fresh start finds the store whole.
TEST(FolderLockTest, ASecondCopyIsRefusedAndAKilledFirstLeavesTheFolderUsable) {
  TempFolder t;
  const fs::path data = t.path / "data";
  const fs::path first = t.Write("first.script", "pref set int First 7\nload MainSelection\nframes 100000000\n");
  const std::string home = "HOME=" + t.path.string();
  std::vector<std::string> args = {VELMIRA_BINARY, "--headless", "--data-dir", data.string(), "--script", first.string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envs = {home, "XDG_DATA_HOME=", "DISPLAY=", "SDL_AUDIODRIVER=none",
                                   "ASAN_OPTIONS=detect_leaks=0"};
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("PATH=", 0) == 0) envs.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, VELMIRA_BINARY, &io, nullptr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&io);
  struct Reaper {
    pid_t pid;
    ~Reaper() {
      if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
    }
  } reaper{pid};

  ASSERT_TRUE(Within(30, [&] { return HoldsLock(pid, data / kLockFileName); })) << "the first copy took the folder";
  ASSERT_TRUE(Within(30, [&] { return Query(data / "prefs.db", "SELECT value FROM prefs WHERE key = 'First'") == "7"; }))
      << "the first copy saved before the second starts";

  const fs::path second = t.Write("second.script", "pref set int Second 1\n");
  ProgramExit r = RunGame(t.path, {"--headless", "--data-dir", data.string(), "--script", second.string()});
  EXPECT_EQ(r.code, kExitAlreadyRunning) << r.err;
  EXPECT_NE(r.err.find("Velmira is already running with this data folder"), std::string::npos) << r.err;

  // The first plays on: alive, still holding the folder, still using the processor.
  const long before = CpuTicks(pid);
  EXPECT_TRUE(Within(10, [&] { return CpuTicks(pid) > before + 5; })) << "the first copy kept playing";
  EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), 0);
  EXPECT_TRUE(HoldsLock(pid, data / kLockFileName));

  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  reaper.pid = 0;
  EXPECT_TRUE(WIFSIGNALED(status));

  const fs::path next = t.Write("next.script", "expect pref First 7\npref set int Third 3\nexpect pref Third 3\n");
  r = RunGame(t.path, {"--headless", "--data-dir", data.string(), "--script", next.string()});
  EXPECT_EQ(r.code, 0) << "a fresh start after the kill\n" << r.out << r.err;
  EXPECT_EQ(Query(data / "prefs.db", "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(Query(data / "prefs.db", "SELECT value FROM prefs WHERE key = 'Third'"), "3");
  EXPECT_EQ(Query(data / "prefs.db", "SELECT count(*) FROM prefs WHERE key = 'Second'"), "0") << "the refused copy wrote nothing";
  for (const auto& e : fs::directory_iterator(data))
    EXPECT_EQ(e.path().filename().string().find("prefs.db."), std::string::npos) << "nothing set aside: " << e.path();
}

}  // namespace
}  // namespace vel
