// Timed routines as C++20 coroutines.
//
//   Routine Blink() { while (true) { co_await Seconds(0.5f); ... } }
//   StartRoutine(Blink());
//
// A routine runs at once up to its first wait. Waits:
//   Seconds(s)      scaled game time: frozen while the time scale is 0
//   RealSeconds(s)  real time: goes on at time scale 0
//   NextFrame()     resumes in the next frame's routine phase
//   EndOfFrame()    resumes after the frame was drawn (screen capture)
//   WaitUntil(f)    resumes in the first routine phase where f() is true
//   co_await Sub()  runs another Routine to its end, then continues
// A routine belongs to one behaviour; StopAllRoutines and deactivating the
// behaviour's object end it (its frame is destroyed, locals are released).
// What a routine throws ends it and every routine awaiting it (none of them goes on)
// and is reported by the scheduler as a failure of the owner (engine.h).
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace vel {

// Hands what routine record `rec` threw to the scheduler; defined by the scheduler.
void RoutineThrew(uint32_t rec, std::exception_ptr what);

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept {
      // A routine that threw does not go back to the one awaiting it.
      auto next = h.promise().threw ? std::coroutine_handle<>() : h.promise().continuation;
      return next ? next : std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };

  struct promise_type {
    uint32_t rec = 0;    // scheduler record of the outermost routine
    bool threw = false;  // in the padding: a routine frame stays as small as it was
    std::coroutine_handle<> continuation;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {
      threw = true;
      RoutineThrew(rec, std::current_exception());
    }
  };

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  // Awaiting a routine runs it as part of the caller.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept {
    h_.promise().rec = parent.promise().rec;
    h_.promise().continuation = parent;
    return h_;
  }
  void await_resume() const noexcept {}

  Handle release() { return std::exchange(h_, {}); }

 private:
  Handle h_;
};

enum class WaitLane : uint8_t { Scaled, Real, NextFrame, EndOfFrame, Until };

// Parks the innermost coroutine `h` of record `rec` on a lane; defined by the engine,
// beside its context, so a park is one call. NextFrame, the lane most routines
// wait on every frame, has a call of its own.
void ParkRoutine(uint32_t rec, std::coroutine_handle<> h, WaitLane lane, double seconds,
                 std::function<bool()>* until);
// Inline (engine.h): the park of a routine resumed every frame is its whole cost.
inline void ParkRoutineNextFrame(uint32_t rec, std::coroutine_handle<> h);

struct Seconds {
  // A constructor rather than an aggregate: clang 14 has no parenthesised aggregate init.
  constexpr Seconds(float s) noexcept : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    ParkRoutine(h.promise().rec, h, WaitLane::Scaled, seconds, nullptr);
  }
  void await_resume() const noexcept {}
};

struct RealSeconds {
  constexpr RealSeconds(float s) noexcept : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    ParkRoutine(h.promise().rec, h, WaitLane::Real, seconds, nullptr);
  }
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  // A template, so the park's inline body is needed only where a routine awaits it.
  template <class Promise> void await_suspend(std::coroutine_handle<Promise> h) const {
    ParkRoutineNextFrame(h.promise().rec, h);
  }
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    ParkRoutine(h.promise().rec, h, WaitLane::EndOfFrame, 0, nullptr);
  }
  void await_resume() const noexcept {}
};

// The condition lives in the awaiting frame, so the scheduler keeps only a pointer.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle h) {
    ParkRoutine(h.promise().rec, h, WaitLane::Until, 0, &condition);
  }
  void await_resume() const noexcept {}
};

// Names a started routine, for StopRoutine.
struct RoutineHandle {
  uint32_t rec = 0, gen = 0;
  explicit operator bool() const { return gen != 0; }
};

}  // namespace vel
