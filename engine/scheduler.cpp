#include "scheduler.h"

#include <algorithm>

#include "behaviour.h"
#include "engine.h"

namespace vel {

void RoutineThrew(uint32_t rec, std::exception_ptr what) { Engine::Current().scheduler.Threw(rec, std::move(what)); }

RoutineHandle Scheduler::Start(Behaviour* owner, Routine r) {
  Routine::Handle h = r.release();
  if (!h) return {};
  uint32_t id;
  if (!freeRecs_.empty()) {
    id = freeRecs_.back();
    freeRecs_.pop_back();
  } else {
    id = static_cast<uint32_t>(recs_.size());
    recs_.emplace_back();
    info_.emplace_back();
  }
  Rec& rec = recs_[id];
  RecInfo& info = info_[id];
  info.owner = owner;
  info.root = h;
  info.gen = info.gen + 1 == 0 ? 1 : info.gen + 1;
  rec.live = true;
  rec.killed = false;
  rec.threw = false;
  rec.running = true;
  ++live_;
  RoutineHandle handle{id, info.gen};
  owner->routines_.push_back(handle);
  h.promise().rec = id;
  rec.parked = h;
  Resume(id);
  return handle;
}

void Scheduler::Threw(uint32_t rec, std::exception_ptr what) {
  if (rec == 0 || rec >= recs_.size()) return;
  recs_[rec].threw = true;
  thrown_.emplace_back(rec, std::move(what));
}

void Scheduler::Finish(uint32_t id) {
  if (!recs_[id].threw) {
    Free(id);
    return;
  }
  auto it = std::find_if(thrown_.begin(), thrown_.end(), [&](auto& t) { return t.first == id; });
  std::exception_ptr what = it->second;
  thrown_.erase(it);
  Fail(id, what);
}

void Scheduler::Fail(uint32_t id, std::exception_ptr failure) {
  Behaviour* owner = info_[id].owner;
  Free(id);
  Engine::Current().Failed(owner, "routine", failure);
}

void Scheduler::Free(uint32_t id) {
  Rec& rec = recs_[id];
  RecInfo& info = info_[id];
  if (!rec.live) return;
  rec.live = false;
  ++rec.wait;  // its lane entries go stale
  rec.killed = false;
  rec.threw = false;
  --live_;
  Routine::Handle root = std::exchange(info.root, {});
  if (info.owner) {
    auto& list = info.owner->routines_;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].rec == id && list[i].gen == info.gen) {
        list[i] = list.back();
        list.pop_back();
        break;
      }
  }
  info.owner = nullptr;
  rec.parked = {};
  info.until = nullptr;
  freeRecs_.push_back(id);
  // Destroying the outermost frame destroys the routines it awaits as well.
  if (root) root.destroy();
}

void Scheduler::Stop(RoutineHandle h) {
  if (!h || h.rec >= recs_.size()) return;
  Rec& rec = recs_[h.rec];
  if (!rec.live || info_[h.rec].gen != h.gen) return;
  if (rec.running) {
    rec.killed = true;  // a routine stopping itself ends when it next yields
    ++rec.wait;
    return;
  }
  Free(h.rec);
}

void Scheduler::StopAll(Behaviour* owner) {
  // Copy: Free edits the owner's list.
  std::vector<RoutineHandle> list = owner->routines_;
  for (auto h : list) Stop(h);
}

void Scheduler::Park(uint32_t id, std::coroutine_handle<> h, WaitLane lane, double seconds,
                     std::function<bool()>* until) {
  Rec& rec = recs_[id];
  rec.parked = h;
  const uint32_t wait = ++rec.wait;
  switch (lane) {
    case WaitLane::NextFrame: nextFrame_.push_back({id, wait}); return;
    case WaitLane::EndOfFrame: endOfFrame_.push_back({id, wait}); return;
    case WaitLane::Until:
      info_[id].until = until;
      until_.push_back({id, wait});
      return;
    case WaitLane::Scaled:
      scaledHeap_.push_back({scaledNow_ + seconds, seq_++, id, wait});
      std::push_heap(scaledHeap_.begin(), scaledHeap_.end(), Later);
      return;
    case WaitLane::Real:
      realHeap_.push_back({realNow_ + seconds, seq_++, id, wait});
      std::push_heap(realHeap_.begin(), realHeap_.end(), Later);
      return;
  }
}

void Scheduler::Resume(uint32_t id) {
  Rec& rec = recs_[id];
  const uint32_t wait = rec.wait;
  rec.running = true;
  rec.parked.resume();
  Rec& after = recs_[id];  // recs_ may have grown meanwhile
  after.running = false;
  // A routine that parked again is not done; only one that did not is asked.
  if (after.killed || after.threw || (after.wait == wait && info_[id].root.done())) Finish(id);
}

// Frame steps of 1/60 s do not add up exactly; a wait of N steps is due on step N.
constexpr double kDueSlack = 1e-9;

void Scheduler::RunHeap(std::vector<Wake>& heap, double now, uint64_t before) {
  while (!heap.empty()) {
    const Wake& top = heap.front();
    if (top.when > now + kDueSlack || top.seq >= before) break;
    const uint32_t rec = top.rec, wait = top.wait;
    std::pop_heap(heap.begin(), heap.end(), Later);
    heap.pop_back();
    if (Current(rec, wait)) Resume(rec);
  }
}

void Scheduler::RunList(std::vector<Parked>& list) {
  if (list.empty()) return;
  spare_.clear();
  std::swap(list, spare_);  // parks made while resuming go to the (now empty) list
  // Resuming never runs another list, so the snapshot stays put under the loop.
  for (const Parked p : spare_)
    if (Current(p.rec, p.wait)) Resume(p.rec);
  spare_.clear();
}

void Scheduler::RunUntil() {
  if (until_.empty()) return;
  spare_.clear();
  std::swap(until_, spare_);
  for (const Parked p : spare_) {
    if (!Current(p.rec, p.wait)) continue;
    // The condition lives in the routine's frame: while it runs, the routine counts
    // as running, so stopping it from there ends it afterwards, not under its feet.
    recs_[p.rec].running = true;
    bool due;
    try {
      due = (*info_[p.rec].until)();
    } catch (...) {
      recs_[p.rec].running = false;
      Fail(p.rec, std::current_exception());  // as if thrown inside the routine
      continue;
    }
    Rec& after = recs_[p.rec];
    after.running = false;
    if (after.killed)
      Finish(p.rec);
    else if (!due)
      until_.push_back(p);
    else
      Resume(p.rec);
  }
  spare_.clear();
}

void Scheduler::RunRoutines(double scaledNow, double realNow) {
  scaledNow_ = scaledNow;
  realNow_ = realNow;
  uint64_t before = seq_;
  RunList(nextFrame_);
  RunHeap(scaledHeap_, scaledNow, before);
  RunHeap(realHeap_, realNow, before);
  RunUntil();
  // Stale entries of stopped routines would otherwise pile up in the heaps.
  auto prune = [&](std::vector<Wake>& heap) {
    if (heap.size() > 64 && heap.size() > 2 * static_cast<size_t>(live_)) {
      std::erase_if(heap, [&](const Wake& w) { return !Current(w.rec, w.wait); });
      std::make_heap(heap.begin(), heap.end(), Later);
    }
  };
  prune(scaledHeap_);
  prune(realHeap_);
}

void Scheduler::RunEndOfFrame() { RunList(endOfFrame_); }

void Scheduler::Invoke(Behaviour* owner, std::string op, OpArg arg, double seconds, double repeat) {
  calls_.push_back(Call{scaledNow_ + std::max(0.0, seconds), seq_++, owner, std::move(op),
                        std::move(arg), repeat});
}

void Scheduler::CancelInvoke(Behaviour* owner, std::string_view op) {
  std::erase_if(calls_, [&](const Call& c) { return c.owner == owner && (op.empty() || c.op == op); });
}

bool Scheduler::IsInvoking(const Behaviour* owner, std::string_view op) const {
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](const Call& c) { return c.owner == owner && (op.empty() || c.op == op); });
}

void Scheduler::RunDelayedCalls(double scaledNow) {
  scaledNow_ = scaledNow;
  uint64_t before = seq_;
  Engine& e = Engine::Current();
  while (true) {
    // Earliest due call made before this pass; the queue is short, so a scan will do.
    size_t best = calls_.size();
    for (size_t i = 0; i < calls_.size(); ++i) {
      const Call& c = calls_[i];
      if (c.when > scaledNow + kDueSlack || c.seq >= before) continue;
      if (best == calls_.size() || c.when < calls_[best].when ||
          (c.when == calls_[best].when && c.seq < calls_[best].seq))
        best = i;
    }
    if (best == calls_.size()) break;
    Call c = std::move(calls_[best]);
    calls_.erase(calls_.begin() + static_cast<long>(best));
    if (c.repeat > 0)
      calls_.push_back(Call{c.when + c.repeat, seq_++, c.owner, c.op, c.arg, c.repeat});
    if (!e.Call(c.owner, c.op, c.arg))
      e.log.Write("Invoke: " + (c.owner->type() ? c.owner->type()->name : std::string("?")) +
                      " has no operation " + c.op,
                  LogLevel::Error);
  }
}

void Scheduler::Clear() {
  for (uint32_t i = 1; i < recs_.size(); ++i)
    if (recs_[i].live) {
      recs_[i].running = false;
      Free(i);
    }
  scaledHeap_.clear();
  realHeap_.clear();
  nextFrame_.clear();
  endOfFrame_.clear();
  until_.clear();
  calls_.clear();
  thrown_.clear();
}

}  // namespace vel
