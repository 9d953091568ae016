// Routines, delayed calls, the clock and the time scale.
#include "tests/harness/harness.h"

namespace vel {
namespace {

// Checks how routines, delayed calls and tweens advance under scaled and real time, and how
// stopping, deactivating or cancelling ends them. Timed supplies the loops and counters;
// TimingTest registers it and loads a one-object scene, so each test begins with a fresh component
// in t. A test starts work, moves the engine on with Wait or Frames, then reads the counters.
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
  // Inner adds ones, Outer tens and hundreds, so the sum shows how far the chain got: 1, 11, 12,
  // 112.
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
    // Invoke names its operation by text, so Ping must be registered under that name before a test
    // can delay it.
    engine.registry.Register<Timed>("Timed").Op<&Timed::Ping>("Ping");
    AddScene("S", [this](Scene& s) { t = s.CreateObject("T")->AddComponent<Timed>(); });
    Load("S");
  }
  // Set by the scene builder while Load runs; the scene's object holds the component, not the
  // fixture.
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
  // The frozen 3.01 s count for nothing: one scaled second completes one loop and the 0.5 s call,
  // and brings the 2 s tween halfway, to 50 of 100.
  Wait(1.01);
  EXPECT_EQ(t->scaled, 1);
  EXPECT_EQ(t->calls, 1);
  EXPECT_NEAR(t->gameObject()->transform.localPosition.x, 50, 1.5);
}

TEST_F(TimingTest, ASlowTimeScaleCrawls) {
  t->Invoke("Ping", 0.02f);
  Time::SetTimeScale(0.01f);
  // 1.9 s at 0.01 is 0.019 s of game time, just short of 0.02; the next 0.2 s makes it 0.021.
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
  // Runs to 2.1 s, past the call due at 1.5 and past the loop's second tick at 2, which must not
  // come.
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
  // One enable comes from adding the component to an active object, the second from the
  // reactivation.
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
  // The captures live in the closure, not in the coroutine's frame, so the lambda is kept in a
  // named local that outlives the routine.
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

// A stopped routine's record is reused at once by the next one started; what the
// first left waiting on any lane must neither resume it nor the newcomer.
TEST_F(TimingTest, WhatAStoppedRoutineLeftWaitingResumesNothing) {
  enum class Lane { NextFrame, Scaled, Real, EndOfFrame, Until };
  for (Lane lane : {Lane::NextFrame, Lane::Scaled, Lane::Real, Lane::EndOfFrame, Lane::Until}) {
    SCOPED_TRACE(static_cast<int>(lane));
    int firstRan = 0, secondRan = 0;
    auto park = [lane](int& ran) -> Routine {
      while (true) {
        switch (lane) {
          case Lane::NextFrame: co_await NextFrame(); break;
          case Lane::Scaled: co_await Seconds(0); break;
          case Lane::Real: co_await RealSeconds(0); break;
          case Lane::EndOfFrame: co_await EndOfFrame(); break;
          // The first ask, before parking, answers false and the second true, so this lane also
          // takes one frame a round.
          case Lane::Until: co_await WaitUntil{[asked = 0]() mutable { return ++asked > 1; }}; break;
        }
        ++ran;
      }
    };
    RoutineHandle first = t->StartRoutine(park(firstRan));
    t->StopRoutine(first);
    t->StartRoutine(park(secondRan));
    Frames(3);
    EXPECT_EQ(firstRan, 0);
    EXPECT_EQ(secondRan, 3) << "once a frame, not once more for the stale entry";
    // The parked loop still refers to secondRan and to park's captures, which end with this pass,
    // so it must be stopped here.
    t->StopAllRoutines();
    EXPECT_EQ(engine.scheduler.RunningCount(), 0);
  }
}

// A wait condition may end its own routine; the routine is then not resumed.
TEST_F(TimingTest, AConditionThatStopsItsOwnRoutineEndsIt) {
  int after = 0;
  // Assigned only once StartRoutine returns, after the condition's first ask; that ask must
  // therefore answer false without using it.
  RoutineHandle self;
  auto r = [&]() -> Routine {
    // Named: as a braced temporary here, g++ 12 freed the condition twice when the
    // frame was destroyed at this await (seen under ASan).
    WaitUntil stopsItself{[&, asked = 0]() mutable {
      if (++asked == 1) return false;  // asked before parking, too
      t->StopRoutine(self);
      return true;
    }};
    co_await stopsItself;
    ++after;
  };
  self = t->StartRoutine(r());
  Frames(2);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(engine.scheduler.RunningCount(), 0);
}

TEST_F(TimingTest, RepeatingAndCancelledCalls) {
  t->InvokeRepeating("Ping", 0.5f, 0.5f);
  // Calls fall at 0.5, 1, 1.5 and 2 s, which makes four.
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
