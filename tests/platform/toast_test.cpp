// Toasts: the queue's order and timing (real time, fades), and the run's center:
// logged with their length, gone on real time while the game is paused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/notify/script_commands.h"
#include "platform/toast/toast_center.h"
#include "tests/harness/harness.h"

namespace vel {
namespace {

// Moves the queue on to t before reading it, so the calls on one queue go forward in time. An
// empty string stands for no toast showing.
std::string ShownAt(ToastQueue& q, double t) {
  q.Advance(t);
  auto s = q.Current();
  return s.toast ? s.toast->text : "";
}

TEST(ToastQueueTest, ShowsOneAtATimeInOrderEachForItsLength) {
  ToastQueue q;
  EXPECT_TRUE(q.Push("A", false, 10));
  EXPECT_TRUE(q.Push("B", true, 10.5));
  EXPECT_TRUE(q.Push("C", false, 11));
  // A from 10 for 2 s; B from 12 for 3.5 s; C from 15.5 for 2 s.
  const std::vector<std::pair<double, std::string>> timeline = {
      {10.0, "A"}, {11.99, "A"}, {12.0, "B"}, {15.49, "B"}, {15.5, "C"}, {17.49, "C"}, {17.5, ""}};
  // Both sides of each change are read: at 11.99 A still shows, at exactly 12.0 it has given way
  // to B, so a toast's end does not belong to it.
  for (auto& [t, text] : timeline) EXPECT_EQ(ShownAt(q, t), text) << "at " << t;
  EXPECT_TRUE(q.empty());
}

TEST(ToastQueueTest, FadesInAndOutInsideItsLength) {
  ToastQueue q;
  q.Push("A", false, 0);
  // Half alpha at 0.1 and full at 0.2 make a fade-in of 0.2 s; 1.9 is 0.1 s before the 2 s end, so
  // the fade-out is halfway too.
  const std::vector<std::pair<double, float>> alpha = {{0, 0.f}, {0.1, 0.5f}, {0.2, 1.f}, {1.0, 1.f}, {1.9, 0.5f}};
  for (auto& [t, a] : alpha) {
    q.Advance(t);
    EXPECT_NEAR(q.Current().alpha, a, 1e-3) << "at " << t;
  }
}

TEST(ToastQueueTest, AfterAStallTheNextStillGetsItsWholeLength) {
  ToastQueue q;
  q.Push("A", false, 0);
  q.Push("B", false, 0);
  // A single step from 0 to 30. Had B started when A ended, at 2, it would have been over at 4
  // without being seen; started at 30 it lasts until 32.
  EXPECT_EQ(ShownAt(q, 30), "B") << "A's time is long up; B starts now, not in the past";
  EXPECT_EQ(ShownAt(q, 31.9), "B");
  EXPECT_EQ(ShownAt(q, 32), "");
}

// A repeat is judged by text and length together, and against the last toast in line only.
TEST(ToastQueueTest, RepeatsAndAFullLineAreNotQueued) {
  ToastQueue q;
  EXPECT_TRUE(q.Push("No Internet", false, 0));
  EXPECT_FALSE(q.Push("No Internet", false, 0.5)) << "the same toast, still showing";
  EXPECT_TRUE(q.Push("No Internet", true, 0.5)) << "a long one is another toast";
  EXPECT_TRUE(q.Push("Saved", false, 0.5));
  EXPECT_TRUE(q.Push("No Internet", false, 0.5)) << "not the last in line any more";
  // The number in the text grows with the line, so no push repeats the one before it and only a
  // full line ends the loop.
  while (q.Push("t" + std::to_string(q.waiting()), false, 1)) {
  }
  EXPECT_EQ(q.waiting(), ToastQueue::kMaxWaiting);
  EXPECT_EQ(ShownAt(q, 2.0), "No Internet") << "the long one, after the first ended";
}

class ToastCenterTest : public testing::EngineTest {
 protected:
  // The tests ask through the engine's Toasts service and look at this center, so they also check
  // that the two are joined.
  ToastCenterTest() : center(InstallToasts(engine)) {}
  std::shared_ptr<ToastCenter> center;
  Toasts& toasts() { return engine.Service<Toasts>(); }
  // Reads without advancing; the queue moves on only as the tests run frames.
  std::string Showing() const {
    auto s = center->queue().Current();
    return s.toast ? s.toast->text : "";
  }
};

TEST_F(ToastCenterTest, EachIsLoggedWithItsLengthAndRecorded) {
  toasts().ShowToast("Sorry,No Internet Connection");
  toasts().ShowToast("Image Save To Gallery", true);
  toasts().ShowToast("two\nlines");
  EXPECT_TRUE(Logged("Toast: Sorry,No Internet Connection"));
  EXPECT_TRUE(Logged("Toast: Image Save To Gallery (long)"));
  // The expected text holds a backslash and an n, not a line break.
  EXPECT_TRUE(Logged("Toast: two\\nlines")) << "one log line per toast";
  ASSERT_EQ(center->asked().size(), 3u);
  EXPECT_FALSE(center->asked()[0].isLong);
  EXPECT_TRUE(center->asked()[1].isLong);
  EXPECT_EQ(center->asked()[2].text, "two\nlines") << "recorded as asked";
}

TEST_F(ToastCenterTest, GoneAfterItsRealTimeWhileTheGameIsPaused) {
  Frames(30);
  engine.time.SetTimeScale(0);  // an unlock panel pauses the game
  const double paused = engine.time.time();
  toasts().ShowToast("Short");
  toasts().ShowToast("Long", true);
  // Each one starts on the first frame at or after the last one ended.
  Wait(1.9);
  // The waits add up to 1.9, 2.1, 5.4 and 5.6 s, around the ends at 2 and 5.5; the 0.1 s margins
  // absorb starts that wait for a frame.
  EXPECT_EQ(Showing(), "Short");
  Wait(0.2);
  EXPECT_EQ(Showing(), "Long");
  Wait(3.3);
  EXPECT_EQ(Showing(), "Long");
  Wait(0.2);
  EXPECT_EQ(Showing(), "");
  EXPECT_TRUE(center->queue().empty());
  EXPECT_EQ(engine.time.time(), paused) << "game time stood still throughout";
}

TEST_F(ToastCenterTest, ScriptCommandRaisesOne) {
  // An empty answer means the command succeeded.
  EXPECT_EQ(ToastAndNotifyCommand(engine, {"toast", "Hello there", "long"}), "");
  EXPECT_TRUE(Logged("Toast: Hello there (long)"));
  // No text, a third word other than "long", and one word too many.
  for (auto bad : std::vector<std::vector<std::string>>{{"toast"}, {"toast", "x", "longer"}, {"toast", "x", "long", "y"}})
    EXPECT_NE(ToastAndNotifyCommand(engine, bad).find("usage: toast"), std::string::npos);
  EXPECT_EQ(ToastAndNotifyCommand(engine, {"tap", "x"}), "unknown") << "other commands are the runner's";
}

}  // namespace
}  // namespace vel
