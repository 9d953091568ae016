// A practice challenge counts nothing: the store printed before and after it is the same.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/harness/program.h"

namespace vel {
namespace {

TEST(PracticeTest, EveryStoredPreferenceIsTheSameAfterAPracticeChallenge) {
  testing::ProgramExit r = testing::RunHeadless({"--script", std::string(VELMIRA_SCRIPTS_DIR) + "/practice_challenge.script"});
  ASSERT_EQ(r.code, 0) << r.err;
  // The script prints the store twice: before the practice starts and after its result.
  size_t split = r.out.find("}\n{");
  ASSERT_NE(split, std::string::npos) << r.out;
  nlohmann::json before = nlohmann::json::parse(r.out.substr(0, split + 1));
  nlohmann::json after = nlohmann::json::parse(r.out.substr(split + 2));
  EXPECT_EQ(before["TotalCoins"], 500);
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace vel
