// The SQLite preference store: durability, damaged files, any key text.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/prefs.h"
#include "platform/storage/sqlite_prefs.h"

namespace vel {
namespace {

namespace fs = std::filesystem;

class SqlitePrefsTest : public ::testing::Test {
 protected:
  SqlitePrefsTest() {
    dir = fs::temp_directory_path() / ("velmira-prefs-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = (dir / "prefs.db").string();
  }
  ~SqlitePrefsTest() override { fs::remove_all(dir); }
  std::unique_ptr<SqlitePrefBackend> Open() {
    return SqlitePrefBackend::Open(file, [this](const std::string& l) { logs.push_back(l); });
  }
  fs::path dir;
  std::string file;
  std::vector<std::string> logs;
};

TEST_F(SqlitePrefsTest, AValueSetSurvivesTheProcessBeingKilledRightAfter) {
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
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
  ASSERT_TRUE(WIFSIGNALED(status));
  PrefStore store(Open());
  EXPECT_EQ(store.GetInt("TotalCoins"), 42);
  EXPECT_EQ(store.GetString("Tagname"), "新手");
}

TEST_F(SqlitePrefsTest, ADamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
  {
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
  PrefStore again(Open());
  EXPECT_EQ(again.GetInt("TotalCoins"), 5) << "the fresh store works";
}

TEST_F(SqlitePrefsTest, KeysAndValuesOfAnyTextRoundTripExactly) {
  const std::vector<std::string> keys = {"plain", "with space", "a/b\\c", "quote'\"", "Robert'); DROP TABLE prefs;--",
                                         "专家\n\n", "", "tab\there"};
  {
    PrefStore store(Open());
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

}  // namespace
}  // namespace vel
