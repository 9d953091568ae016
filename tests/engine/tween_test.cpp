// Tweens and easing curves.
#include "tests/harness/harness.h"

namespace vel {
namespace {

// Checks the easing curves on their own, then tweens driven through the engine on a single object.
// The fixture's scene builder leaves that object in obj; a test starts tweens with Tween(),
// advances time, and compares the object's fields with the value expected at that moment.
// Engine-wide queries such as RunningCount and IsTweening show whether a tween has really gone.
class TweenTest : public testing::EngineTest {
 protected:
  TweenTest() {
    AddScene("S", [this](Scene& s) { obj = s.CreateObject("O"); });
    Load("S");
  }
  GameObject* obj = nullptr;
};

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (int n = 1; n < static_cast<int>(Ease::Count); ++n) {
    Ease e = EaseFromNumber(n);
    EXPECT_FLOAT_EQ(Evaluate(e, 0), 0) << EaseName(e);
    EXPECT_FLOAT_EQ(Evaluate(e, 1), 1) << EaseName(e);
  }
  EXPECT_EQ(EaseFromNumber(26), Ease::InBack);
  EXPECT_EQ(EaseFromNumber(27), Ease::OutBack);
  EXPECT_EQ(EaseFromName("out-bounce"), Ease::OutBounce);
  EXPECT_EQ(EaseFromName("easeOutElastic"), Ease::OutElastic);
  // A number outside the enum falls back to the default curve.
  EXPECT_EQ(EaseFromNumber(999), kDefaultEase);
}

TEST_F(TweenTest, OutBackOvershootsAndEndsExactlyOnTarget) {
  bool done = false;
  Tween().MoveLocal(obj, {100, 50, 0}, 1).SetEase(27).SetOnComplete([&] { done = true; });
  float peak = 0;
  // The overshoot is gone by the end, so the position is sampled after every frame; 70 frames also
  // outlast the one-second tween.
  for (int i = 0; i < 70; ++i) {
    Frames(1);
    peak = std::max(peak, obj->transform.localPosition.x);
  }
  EXPECT_GT(peak, 105) << "out-back passes the target before settling";
  EXPECT_EQ(obj->transform.localPosition, (Vec3{100, 50, 0}));
  EXPECT_TRUE(done);
  EXPECT_EQ(engine.tweens.RunningCount(), 0) << "a finished tween is gone";
}

TEST_F(TweenTest, PingPongReturnsToItsStart) {
  obj->transform.localScale = {1, 1, 1};
  int completions = 0;
  Tween().Scale(obj, {2, 2, 1}, 0.5f).SetLoopPingPong(2).SetOnComplete([&] { ++completions; });
  Wait(0.5);
  EXPECT_NEAR(obj->transform.localScale.x, 2, 1e-4);
  // Brings the total to 2.1 s, enough even for two full round trips of 0.5 s each way.
  Wait(1.6);
  EXPECT_EQ(obj->transform.localScale, (Vec3{1, 1, 1}));
  EXPECT_EQ(completions, 1);
  Tween().Scale(obj, {3, 3, 1}, 0.5f).SetLoopPingPong();
  Wait(10);
  EXPECT_TRUE(engine.tweens.IsTweening(obj)) << "no count: for ever";
}

TEST_F(TweenTest, DelayAndCancel) {
  Tween().MoveLocalX(obj, 10, 1).SetDelay(1);
  Wait(0.9);
  EXPECT_EQ(obj->transform.localPosition.x, 0);
  // At 1.5 s the delay has used one second, so the one-second move is half done: 5 of 10.
  Wait(0.6);
  EXPECT_NEAR(obj->transform.localPosition.x, 5, 0.3);
  engine.tweens.Cancel(obj);
  // Left alone the move would have reached 10 by now; cancelling keeps the value where it stood.
  Wait(1);
  EXPECT_NEAR(obj->transform.localPosition.x, 5, 0.3);
  EXPECT_FALSE(engine.tweens.IsTweening(obj));
}

TEST_F(TweenTest, FillValueRotationAndTweensDieWithTheirObject) {
  auto* img = obj->AddComponent<Image>();
  img->fillAmount = 0;
  // Starts outside the 0 to 10 range, so a callback that never ran would show.
  float seen = -1;
  Tween().Fill(img, 1, 1);
  Tween().Value(obj, 0, 10, 1, [&](float v) { seen = v; });
  Tween().RotateZ(obj, 90, 1);
  Wait(1.02);
  EXPECT_FLOAT_EQ(img->fillAmount, 1);
  EXPECT_FLOAT_EQ(seen, 10);
  EXPECT_FLOAT_EQ(obj->transform.localEulerZ, 90);
  // Would last 10 s, so a zero count two frames later can only come from the object's destruction.
  Tween().Scale(obj, {5, 5, 5}, 10);
  GameObject::Destroy(obj);
  Frames(2);
  EXPECT_EQ(engine.tweens.RunningCount(), 0);
}

TEST_F(TweenTest, PathMovementPassesThroughItsPointsAndCanBePaused) {
  engine.tweens.RegisterPath("loop", {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  Tween().MovePath(obj, "loop", 2);
  EXPECT_TRUE(engine.tweens.IsMovingOnPath(obj));
  Wait(1);
  EXPECT_NEAR(obj->transform.position().x, 1, 0.05);
  EXPECT_NEAR(obj->transform.position().y, 1, 0.05);
  engine.tweens.Pause(obj);
  EXPECT_FALSE(engine.tweens.IsMovingOnPath(obj));
  Wait(1);
  EXPECT_NEAR(obj->transform.position().x, 1, 0.05);
  engine.tweens.Resume(obj);
  // The paused second does not count towards the 2 s duration: one second of travel remains, and
  // 1.1 covers it.
  Wait(1.1);
  EXPECT_NEAR(obj->transform.position().x, 2, 1e-4);
  EXPECT_FALSE(engine.tweens.IsMovingOnPath(obj));
}

}  // namespace
}  // namespace vel
