// Saved looks in the store's SQLite file: a table of their own, kept across opens.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/storage/sqlite_saved_looks.h"

namespace vel {
namespace {

// Writes looks and one preference to the same file, closes it, and reads both back through a new
// backend, to show that looks persist by scene and slot and stay out of LoadAll.
TEST(SqliteSavedLooks, LooksSurviveReopeningAndAreNoPreferences) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("velmira-looks-" + std::to_string(getpid()));
  // Process ids come round again, so a folder left by an earlier run is cleared first.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string file = (dir / "prefs.db").string();
  std::vector<std::string> log;
  auto logTo = [&](const std::string& l) { log.push_back(l); };
  {
    auto store = SqlitePrefBackend::Open(file, logTo);
    store->Write("TotalCoins", 40);
    SqliteSavedLooks looks(*store);
    EXPECT_TRUE(looks.Put("Velmira", 1, "CODEONE"));
    EXPECT_TRUE(looks.Put("Velmira", 12, "CODETWELVE"));
    EXPECT_TRUE(looks.Put("Velmira-Beach", 1, "BEACH"));
    // A second Put to the same scene and slot replaces the first, so slot 1 reads REPLACED.
    EXPECT_TRUE(looks.Put("Velmira", 1, "REPLACED"));
    EXPECT_TRUE(looks.Remove("Velmira", 12));
  }
  auto store = SqlitePrefBackend::Open(file, logTo);
  SqliteSavedLooks looks(*store);
  EXPECT_EQ(looks.List("Velmira"), (std::map<int, std::string>{{1, "REPLACED"}}));
  EXPECT_EQ(looks.List("Velmira-Beach"), (std::map<int, std::string>{{1, "BEACH"}}));
  EXPECT_EQ(looks.All().size(), 2u);
  EXPECT_EQ(store->LoadAll().size(), 1u) << "only TotalCoins is a preference";
  // The message is evaluated only when the check fails, so front() is not called on an empty log.
  EXPECT_TRUE(log.empty()) << log.front();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vel
