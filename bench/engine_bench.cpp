// Per-frame cost of the engine's three lanes beside a plain loop of std::function
// calls of the same size, in the same run. Counters: ns per object per frame
// ("per_obj") and heap allocations per frame in the steady state ("allocs").
#include <benchmark/benchmark.h>

#include <atomic>
#include <coroutine>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "engine/engine.h"

namespace {
// The benchmarks read this just before their timed loop and Report reads it again after, so only
// the difference counts and it is not reset between runs.
std::atomic<long> gAllocs{0};
}

// Replaces the global operator new for the whole program, so allocations inside the engine are
// counted too. A request for 0 bytes asks malloc for 1, because malloc(0) may return null, which
// would be thrown here as bad_alloc.
void* operator new(std::size_t n) {
  gAllocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Goes through the scalar form, so an array allocation is counted once, there.
void* operator new[](std::size_t n) { return operator new(n); }
// Memory from the operators above comes from malloc, so these forms must hand it to free; change
// both sides together.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace vel;

class Empty : public Behaviour {
 public:
  // The barrier gives the body something the compiler must keep, while the call itself stays
  // nearly free.
  void Update() override { benchmark::ClobberMemory(); }
};

class Waiter : public Behaviour {
 public:
  // Loops so that the routine stays pending however many frames run: when the 1000 seconds are
  // over, it waits again.
  Routine Wait() {
    while (true) co_await Seconds(1000);
  }
};

class Ticker : public Behaviour {
 public:
  long ticks = 0;
  // The await comes before the increment, so `ticks` counts resumptions and not the start.
  Routine EveryFrame() {
    while (true) {
      co_await NextFrame();
      ++ticks;
    }
  }
};

// Call after the timed loop, with `allocsBefore` read after set-up; otherwise building the objects
// is charged to the frames.
void Report(benchmark::State& state, long objects, long allocsBefore) {
  long frames = static_cast<long>(state.iterations());
  // Rate and invert together give time divided by the count: 1000 objects over 500 frames in 0.01
  // s is 0.01 / 500,000, or 20 ns per object.
  state.counters["per_obj"] = benchmark::Counter(static_cast<double>(objects * frames),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs"] = static_cast<double>(gAllocs.load() - allocsBefore) / static_cast<double>(frames);
}

// Builds `n` objects in one scene and warms up so lists and heaps reach their size.
template <class Setup>
void Scene(Engine& e, int n, Setup setup) {
  // `n` and `setup` are captured by value, so the builder holds its own copies whenever the scene
  // is loaded.
  e.scenes.AddToBuild("Bench", [n, setup](vel::Scene& s) {
    for (int i = 0; i < n; ++i) setup(s.CreateObject("o"));
  });
  e.Dispatch([&] { e.scenes.LoadScene("Bench"); });
  for (int i = 0; i < 3; ++i) e.Step();
}

void BM_PlainFunctionLoop(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  // Sized once and not grown afterwards: the functions below keep pointers to its elements.
  std::vector<int> sink(static_cast<size_t>(n));
  std::vector<std::function<void()>> fns;
  for (int i = 0; i < n; ++i) fns.emplace_back([p = &sink[static_cast<size_t>(i)]] { benchmark::DoNotOptimize(*p); });
  long before = gAllocs.load();
  for (auto _ : state)
    for (auto& f : fns) f();
  Report(state, n, before);
}

// The whole Step is divided by the number of objects, so any fixed cost of a frame weighs more on
// the small sizes.
void BM_BehaviourUpdate(benchmark::State& state) {
  Engine e;
  int n = static_cast<int>(state.range(0));
  Scene(e, n, [](GameObject* g) { g->AddComponent<Empty>(); });
  long before = gAllocs.load();
  for (auto _ : state) e.Step();
  Report(state, n, before);
}

void BM_WaitingRoutine(benchmark::State& state) {
  Engine e;
  int n = static_cast<int>(state.range(0));
  Scene(e, n, [](GameObject* g) { g->AddComponent<Waiter>(); });
  // Routines start once the scene is live.
  e.scenes.activeScene()->Walk([](GameObject* g) {
    auto* w = g->GetComponent<Waiter>();
    w->StartRoutine(w->Wait());
    return true;
  });
  // One untimed step after the routines start keeps their first frame out of the count.
  e.Step();
  long before = gAllocs.load();
  for (auto _ : state) e.Step();
  Report(state, n, before);
}

// Unlike the long waiters, these routines are due again each frame; BM_BareCoroutineResume gives
// the same work without the engine.
void BM_EveryFrameRoutine(benchmark::State& state) {
  Engine e;
  int n = static_cast<int>(state.range(0));
  Scene(e, n, [](GameObject* g) { g->AddComponent<Ticker>(); });
  e.scenes.activeScene()->Walk([](GameObject* g) {
    auto* t = g->GetComponent<Ticker>();
    t->StartRoutine(t->EveryFrame());
    return true;
  });
  e.Step();
  long before = gAllocs.load();
  for (auto _ : state) e.Step();
  Report(state, n, before);
}

// The floor of a routine resumed every frame: bare C++20 coroutines suspended on
// std::suspend_always, each resumed once a pass by its handle, no scheduler.
struct Bare {
  struct promise_type {
    Bare get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
    // Suspends at creation, so calling BareTicker runs none of its body until the first resume.
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {}
  };
  // A plain handle with no destructor behind it: dropping a Bare does not free the coroutine, so
  // whoever keeps the handle must destroy it.
  std::coroutine_handle<promise_type> h;
};

// The first resume only reaches the await; each later one adds 1 to `*ticks`, which must outlive
// the coroutine.
Bare BareTicker(long* ticks) {
  while (true) {
    co_await std::suspend_always{};
    ++*ticks;
  }
}

void BM_BareCoroutineResume(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  std::vector<long> ticks(static_cast<size_t>(n));
  std::vector<std::coroutine_handle<>> handles;
  for (int i = 0; i < n; ++i) handles.push_back(BareTicker(&ticks[static_cast<size_t>(i)]).h);
  // Takes each coroutine past its initial suspension to the await in its loop, so the timed
  // resumes all do the same work.
  for (auto h : handles) h.resume();
  long before = gAllocs.load();
  for (auto _ : state)
    for (auto h : handles) h.resume();
  Report(state, n, before);
  // The tickers loop forever and do not finish by themselves, so their frames are released by
  // hand.
  for (auto h : handles) h.destroy();
}

void BM_RunningTween(benchmark::State& state) {
  Engine e;
  int n = static_cast<int>(state.range(0));
  Scene(e, n, [](GameObject*) {});
  e.scenes.activeScene()->Walk([&](GameObject* g) {
    // The ping-pong loop keeps the tween running past its one-second length, so the timed frames
    // have tweens to move.
    Tween().MoveLocal(g, {100, 50, 0}, 1).SetEase(Ease::OutQuad).SetLoopPingPong();
    return true;
  });
  e.Step();
  long before = gAllocs.load();
  for (auto _ : state) e.Step();
  Report(state, n, before);
}

// Measures frames after short work has ended: what finished routines and tweens still cost. Waiter
// only hosts the routine here; its own Wait is not started.
void BM_FinishedTweensAndRoutines(benchmark::State& state) {
  Engine e;
  int n = static_cast<int>(state.range(0));
  Scene(e, n, [](GameObject* g) { g->AddComponent<Waiter>(); });
  e.scenes.activeScene()->Walk([](GameObject* g) {
    // The lambda must capture nothing: it is gone when this callback returns, while the coroutine
    // it made may still be suspended.
    auto once = []() -> Routine { co_await NextFrame(); };
    g->GetComponent<Waiter>()->StartRoutine(once());
    Tween().MoveLocal(g, {1, 0, 0}, 0.01f);
    return true;
  });
  // These untimed steps give the one-frame routine and the 0.01 s tween time to end before
  // counting starts.
  for (int i = 0; i < 5; ++i) e.Step();
  long before = gAllocs.load();
  for (auto _ : state) e.Step();
  Report(state, n, before);
}

}  // namespace

// Includes each size used by the benchmarks below, so their results have a plain loop of equal
// size to stand beside.
BENCHMARK(BM_PlainFunctionLoop)->Arg(200)->Arg(1000)->Arg(2000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_BehaviourUpdate)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_WaitingRoutine)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_EveryFrameRoutine)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_BareCoroutineResume)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_RunningTween)->Arg(200)->Arg(2000)->Arg(10000);
BENCHMARK(BM_FinishedTweensAndRoutines)->Arg(10000);
BENCHMARK_MAIN();
