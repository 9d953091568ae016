// The preference store over its backend: typed reads with defaults, every write
// handed on, and a backend that refuses writes leaving the run's values in place.
#include <gtest/gtest.h>

#include "engine/prefs.h"

namespace vel {
namespace {

// Remembers what reached it; refuses writes while `full`.
class RecordingBackend : public MemoryPrefBackend {
 public:
  bool full = false;
  int writes = 0;
  bool Write(const std::string& k, const PrefValue& v) override {
    // Counted before the refusal, so writes includes attempts that were turned away. While full is
    // set, the base Write is not called and values keeps its old content.
    ++writes;
    return !full && MemoryPrefBackend::Write(k, v);
  }
};

TEST(PrefStore, ReadsAnswerTheDefaultForAMissingKeyOrAnotherType) {
  auto backend = std::make_unique<RecordingBackend>();
  // Filled directly, without Write, and before the store is built, because the store takes its
  // values from the backend when it is constructed.
  backend->values = {{"TotalCoins", 30}, {"Tagname", std::string("新手")}, {"Volume", 0.5f}};
  PrefStore store(std::move(backend));
  EXPECT_EQ(store.GetInt("TotalCoins"), 30) << "loaded from the backend at the start";
  EXPECT_EQ(store.GetInt("Tagname", -1), -1);
  EXPECT_EQ(store.GetString("TotalCoins", "none"), "none");
  EXPECT_FLOAT_EQ(store.GetFloat("TotalCoins", 2), 2) << "an int is not read as a float";
  EXPECT_FLOAT_EQ(store.GetFloat("Volume"), 0.5f);
  EXPECT_EQ(store.GetInt("Missing", 7), 7);
  EXPECT_TRUE(store.HasKey("Tagname"));
  EXPECT_FALSE(store.HasKey("tagname")) << "keys are case-sensitive";
}

// The same key read again and again (a counter every frame) must follow every change.
TEST(PrefStore, ARepeatedReadFollowsWritesDeletesAndReloads) {
  auto backend = std::make_unique<MemoryPrefBackend>();
  // The store takes ownership in the move below, so this plain pointer is the way to change the
  // backend behind its back. It is not used after SetBackend takes the backend away.
  MemoryPrefBackend* kept = backend.get();
  backend->values = {{"TotalCoins", 30}, {"TotalWins", 2}};
  PrefStore store(std::move(backend));
  // This first read gives the store an answer it could remember; each later change to the key must
  // make it forget that answer.
  EXPECT_EQ(store.GetInt("TotalCoins"), 30);
  store.SetInt("TotalCoins", 45);
  EXPECT_EQ(store.GetInt("TotalCoins"), 45);
  store.SetString("TotalCoins", "many");
  EXPECT_EQ(store.GetInt("TotalCoins", -1), -1) << "now a string";
  EXPECT_EQ(store.GetString("TotalCoins"), "many");
  EXPECT_EQ(store.GetInt("TotalWins"), 2) << "another key between reads";
  store.DeleteKey("TotalWins");
  EXPECT_EQ(store.GetInt("TotalWins", -1), -1);
  store.SetInt("TotalWins", 3);
  EXPECT_EQ(store.GetInt("TotalWins"), 3);
  kept->values = {{"TotalWins", 9}};  // the store replaced underneath
  // Reload replaces everything instead of merging: TotalCoins is absent from the new values, so
  // its next read gives the default.
  store.Reload();
  EXPECT_EQ(store.GetInt("TotalWins"), 9);
  EXPECT_EQ(store.GetInt("TotalCoins", -1), -1);
  store.DeleteAll();
  EXPECT_EQ(store.GetInt("TotalWins", -1), -1);
  // With no backend at all, reads must still work and answer the default.
  store.SetBackend(nullptr);
  EXPECT_EQ(store.GetInt("TotalWins", -1), -1);
}

TEST(PrefStore, WritesReachTheBackendAndARefusedWriteStillHoldsForTheRun) {
  auto owned = std::make_unique<RecordingBackend>();
  RecordingBackend* backend = owned.get();
  PrefStore store(std::move(owned));
  store.SetInt("TotalCoins", 12);
  EXPECT_EQ(std::get<int>(backend->values.at("TotalCoins")), 12);
  backend->full = true;
  store.SetInt("TotalCoins", 15);
  // The refused write was still handed on: 12 and 15 make two attempts, though the backend keeps
  // just the 12.
  EXPECT_EQ(backend->writes, 2);
  EXPECT_EQ(store.GetInt("TotalCoins"), 15) << "the player keeps playing with what they earned";
  EXPECT_EQ(std::get<int>(backend->values.at("TotalCoins")), 12);
  backend->full = false;
  // Store and backend disagree at this point, 15 against 12, and the delete must clear the key
  // from both.
  store.DeleteKey("TotalCoins");
  EXPECT_FALSE(store.HasKey("TotalCoins"));
  EXPECT_EQ(backend->values.count("TotalCoins"), 0u);
  store.SetString("A", "x");
  store.DeleteAll();
  EXPECT_TRUE(store.all().empty());
  EXPECT_TRUE(backend->values.empty());
}

}  // namespace
}  // namespace vel
