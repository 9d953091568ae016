// The log book: what tests and scripts read back, bounded for long runs.
#include <gtest/gtest.h>

#include "engine/log.h"

namespace vel {
namespace {

TEST(LogBook, ALongRunKeepsTheNewestLinesAndCountsTheRest) {
  LogBook log;
  std::vector<std::string> heard;
  log.AddListener([&](const std::string& l, LogLevel) { heard.push_back(l); });
  const int n = static_cast<int>(LogBook::kKeptLines) * 3 + 7;
  for (int i = 0; i < n; ++i) log.Write("line " + std::to_string(i));
  EXPECT_EQ(log.lines().size(), LogBook::kKeptLines) << "memory must not grow with play";
  EXPECT_EQ(log.written(), static_cast<uint64_t>(n));
  EXPECT_EQ(log.lines().back(), "line " + std::to_string(n - 1));
  EXPECT_TRUE(log.Contains("line " + std::to_string(n - 1)));
  EXPECT_FALSE(log.Contains("line 0")) << "the oldest lines are gone";
  EXPECT_EQ(log.lines()[0], "line " + std::to_string(n - static_cast<int>(LogBook::kKeptLines)));
  EXPECT_EQ(heard.size(), static_cast<size_t>(n)) << "listeners hear every line, kept or not";
}

}  // namespace
}  // namespace vel
