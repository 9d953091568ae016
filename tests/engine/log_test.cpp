// The log book and the text ring it keeps its lines in: what tests and scripts read
// back, bounded for long runs.
#include <gtest/gtest.h>

#include <random>

#include "engine/log.h"
#include "engine/text_ring.h"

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

// Lines of every length, the ring's storage wrapping many times over: what it keeps
// is always the newest lines, whole, in order, within both bounds, and it lets go
// of no more than the wrap forces.
TEST(TextRing, KeepsTheNewestLinesWholeWithinItsBounds) {
  struct Case {
    size_t lines, bytes, longest;
  };
  for (const Case c : {Case{64, 1024, 40}, Case{8, 4096, 100}, Case{1000, 200, 250}, Case{3, 10, 0}}) {
    TextRing ring(c.lines, c.bytes);
    std::vector<std::string> written;
    std::mt19937 random(7);
    for (int i = 0; i < 5000; ++i) {
      std::string line(random() % (c.longest + 1), 'a' + static_cast<char>(i % 26));
      if (!line.empty()) line[0] = static_cast<char>('0' + i % 10);
      ring.push_back(line);
      written.push_back(line.substr(0, c.bytes));
      ASSERT_LE(ring.size(), c.lines);
      ASSERT_EQ(ring.size() + ring.dropped(), written.size());
      ASSERT_FALSE(ring.empty());
      size_t bytes = 0;
      for (size_t k = 0; k < ring.size(); ++k) {
        ASSERT_EQ(ring[k], written[written.size() - ring.size() + k]) << "line " << k << " of case " << c.lines;
        bytes += std::max<size_t>(ring[k].size(), 1);
      }
      ASSERT_LE(bytes, c.bytes);
      // A full ring may waste at most one line's room at the end of its storage.
      if (ring.size() < c.lines && ring.dropped() > 0) {
        const size_t previous = std::max<size_t>(written[written.size() - ring.size() - 1].size(), 1);
        ASSERT_GT(bytes + previous + std::min(c.longest, c.bytes), c.bytes) << "let go of a line it had room for";
      }
    }
    EXPECT_EQ(std::vector<std::string>(ring.begin(), ring.end()),
              std::vector<std::string>(written.end() - static_cast<long>(ring.size()), written.end()));
  }
}

TEST(TextRing, ALineLongerThanTheStorageKeepsItsStartAndClearCountsWhatWent) {
  TextRing ring(4, 8);
  ring.push_back("abc");
  ring.push_back("0123456789");
  ASSERT_EQ(ring.size(), 1u);
  EXPECT_EQ(ring.back(), "01234567");
  ring.push_back("");
  EXPECT_EQ(ring.back(), "");
  ring.clear();
  EXPECT_TRUE(ring.empty());
  EXPECT_EQ(ring.dropped(), 3u);
  ring.push_back("after");
  EXPECT_EQ(ring[0], "after");
}

}  // namespace
}  // namespace vel
