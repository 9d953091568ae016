// The scheduler: routines owned per behaviour and delayed named calls, on one clock.
//
// Lanes: routines waiting on scaled time and on real time sit in heaps ordered by
// wake-up time (a routine that is not due costs nothing per frame); next-frame,
// end-of-frame and condition waits sit in lists. Each pass only resumes what was
// parked before the pass began, so work added during a frame starts on the next.
// Delayed calls (Invoke) are a separate queue keyed by owner and name: stopping
// routines never touches them; they die with their owner.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "footprint.h"
#include "registry.h"
#include "routine.h"

namespace vel {

class Behaviour;

class Scheduler {
 public:
  // Runs `r` at once up to its first wait; it belongs to `owner`.
  RoutineHandle Start(Behaviour* owner, Routine r);
  void Stop(RoutineHandle h);
  void StopAll(Behaviour* owner);
  int RunningCount() const { return live_; }
  void AddSizes(Footprint& f) const;

  void Park(uint32_t rec, std::coroutine_handle<> h, WaitLane lane, double seconds,
            std::function<bool()>* until);
  void ParkNextFrame(uint32_t id, std::coroutine_handle<> h) {
    Rec& rec = recs_[id];
    rec.parked = h;
    nextFrame_.push_back({id, ++rec.wait});
  }
  void Threw(uint32_t rec, std::exception_ptr what);  // reported when the resume returns

  // Delayed named calls on scaled time; repeat > 0 makes them repeat at that interval.
  void Invoke(Behaviour* owner, std::string op, OpArg arg, double seconds, double repeat);
  void CancelInvoke(Behaviour* owner, std::string_view op);  // empty op: all of owner's
  bool IsInvoking(const Behaviour* owner, std::string_view op) const;

  // Frame phases, called by the engine with the clock already advanced.
  void RunRoutines(double scaledNow, double realNow);
  void RunDelayedCalls(double scaledNow);
  void RunEndOfFrame();

  // Every routine and call is dropped (engine shutdown).
  void Clear();

 private:
  // A routine's state, including the frame it is parked in: a lane entry names the
  // record and the park it was made for, so parking writes one small entry and a
  // stale one (the routine moved on, was stopped or its record reused) is one compare.
  // What a resume touches is 16 bytes (Rec); the rest lies apart (RecInfo).
  struct Rec {
    std::coroutine_handle<> parked;  // innermost frame of the current wait
    // Bumped at each park and when the routine ends or is stopped, never reset, so
    // entries made for an earlier park or an earlier routine of the record never match.
    uint32_t wait = 0;
    bool running = false, killed = false, live = false, threw = false;
  };
  struct RecInfo {
    Behaviour* owner = nullptr;
    Routine::Handle root;
    std::function<bool()>* until = nullptr;  // condition of a WaitUntil park
    uint32_t gen = 0;
  };
  struct Parked {
    uint32_t rec, wait;
  };
  struct Wake {  // a timed park
    double when;
    uint64_t seq;
    uint32_t rec, wait;
  };
  struct Call {
    double when;
    uint64_t seq;
    Behaviour* owner;
    std::string op;
    OpArg arg;
    double repeat;
  };

  void Resume(uint32_t rec);
  void Finish(uint32_t rec);  // ended or stopped: freed, a failure reported
  void Fail(uint32_t rec, std::exception_ptr failure);
  void Free(uint32_t rec);
  bool Current(uint32_t rec, uint32_t wait) const { return recs_[rec].wait == wait; }
  static bool Later(const Wake& a, const Wake& b) {
    return a.when != b.when ? a.when > b.when : a.seq > b.seq;
  }
  void RunHeap(std::vector<Wake>& heap, double now, uint64_t before);
  void RunList(std::vector<Parked>& list);
  void RunUntil();

  std::vector<Rec> recs_{1};  // record 0 is never used: gen 0 means "no routine"
  std::vector<RecInfo> info_{1};
  std::vector<uint32_t> freeRecs_;
  std::vector<Wake> scaledHeap_, realHeap_;
  std::vector<Parked> nextFrame_, endOfFrame_, until_, spare_;
  std::vector<Call> calls_;
  std::vector<std::pair<uint32_t, std::exception_ptr>> thrown_;
  uint64_t seq_ = 0;
  double scaledNow_ = 0, realNow_ = 0;
  int live_ = 0;
};

}  // namespace vel
