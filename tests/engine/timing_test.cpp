// Routines, delayed calls, the clock and the time scale.
#include "tests/harness/harness.h"

namespace vel {
namespace {

class Timed : public Behaviour {
 public:
  int scaled = 0, real = 0, frames = 0, calls = 0, nested = 0;
  void Ping() { ++calls; }
  Routine ScaledLoop() {
    while (true) {
      co_await Seconds(1);
      ++scaled;
    }
  }
  Routine RealLoop() {
    while (true) {
      co_await RealSeconds(1);
      ++real;
    }
  }
  Routine EveryFrame() {
    while (true) {
      co_await NextFrame();
      ++frames;
    }
  }
  Routine Inner() {
    co_await Seconds(0.5f);
    nested += 1;
  }
  Routine Outer() {
    co_await Inner();
    nested += 10;
    co_await Inner();
    nested += 100;
  }
};

class TimingTest : public testing::EngineTest {
 protected:
  TimingTest() {
    engine.registry.Register<Timed>("Timed").Op<&Timed::Ping>("Ping");
    AddScene("S", [this](Scene& s) { t = s.CreateObject("T")->AddComponent<Timed>(); });
    Load("S");
  }
  Timed* t = nullptr;
};

TEST_F(TimingTest, TimeScaleZeroFreezesScaledWaitsDelayedCallsAndTweensButNotRealWaits) {
  t->StartRoutine(t->ScaledLoop());
  t->StartRoutine(t->RealLoop());
  t->Invoke("Ping", 0.5f);
  Tween().MoveLocal(t->gameObject(), {100, 0, 0}, 2);
  Time::SetTimeScale(0);
  Wait(3.01);
  EXPECT_EQ(t->scaled, 0);
  EXPECT_EQ(t->calls, 0);
  EXPECT_EQ(t->gameObject()->transform.localPosition.x, 0);
  EXPECT_EQ(t->real, 3);
  Time::SetTimeScale(1);
  Wait(1.01);
  EXPECT_EQ(t->scaled, 1);
  EXPECT_EQ(t->calls, 1);
  EXPECT_NEAR(t->gameObject()->transform.localPosition.x, 50, 1.5);
}

TEST_F(TimingTest, ASlowTimeScaleCrawls) {
  t->Invoke("Ping", 0.02f);
  Time::SetTimeScale(0.01f);
  Wait(1.9);
  EXPECT_EQ(t->calls, 0);
  Wait(0.2);
  EXPECT_EQ(t->calls, 1) << "0.02 s of game time is about 2 s of real time at 0.01";
}

TEST_F(TimingTest, StopAllRoutinesLeavesDelayedCallsAlone) {
  t->StartRoutine(t->ScaledLoop());
  t->Invoke("Ping", 1.5f);
  Wait(1.1);
  t->StopAllRoutines();
  Wait(1);
  EXPECT_EQ(t->scaled, 1);
  EXPECT_EQ(t->calls, 1);
  EXPECT_EQ(engine.scheduler.RunningCount(), 0);
}

TEST_F(TimingTest, DeactivatingStopsRoutinesAndReactivatingRunsOnEnableAgain) {
  struct Counting : Behaviour {
    int enables = 0;
    void OnEnable() override { ++enables; }
  };
  auto* c = t->gameObject()->AddComponent<Counting>();
  t->StartRoutine(t->EveryFrame());
  Frames(3);
  EXPECT_EQ(t->frames, 3);
  t->gameObject()->SetActive(false);
  t->gameObject()->SetActive(true);
  Frames(3);
  EXPECT_EQ(t->frames, 3) << "the routine ended with the deactivation";
  EXPECT_EQ(c->enables, 2);
}

TEST_F(TimingTest, AwaitedRoutinesRunInsideTheirCaller) {
  t->StartRoutine(t->Outer());
  Wait(0.55);
  EXPECT_EQ(t->nested, 11);
  Wait(0.5);
  EXPECT_EQ(t->nested, 112);
  EXPECT_EQ(engine.scheduler.RunningCount(), 0);
}

TEST_F(TimingTest, ARoutineStartsAtOnceAndWorkAddedDuringAFrameWaitsForTheNext) {
  int steps = 0;
  auto r = [&]() -> Routine {
    ++steps;
    co_await Seconds(0);
    ++steps;
  };
  t->StartRoutine(r());
  EXPECT_EQ(steps, 1);
  Frames(1);
  EXPECT_EQ(steps, 2);
}

TEST_F(TimingTest, RepeatingAndCancelledCalls) {
  t->InvokeRepeating("Ping", 0.5f, 0.5f);
  Wait(2.01);
  EXPECT_EQ(t->calls, 4);
  EXPECT_TRUE(t->IsInvoking("Ping"));
  t->CancelInvoke("Ping");
  Wait(1);
  EXPECT_EQ(t->calls, 4);
}

TEST_F(TimingTest, ADelayedCallOfAnUnknownOperationIsLoggedNotFatal) {
  t->Invoke("Nope", 0);
  Frames(1);
  EXPECT_TRUE(Logged("Invoke: Timed has no operation Nope"));
}

}  // namespace
}  // namespace vel
