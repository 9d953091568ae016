/*
 * Moves object and image properties, or feeds a float to a callback, over time from a list of live
 * tweens. The factory methods fill in a Tween and hand it to Add, which returns a handle holding
 * just an id; the chained setters look that id up again and do nothing once the tween is gone.
 * Step does the per-frame work: it waits out delays, lets Begin read the start value, eases the
 * progress and has Apply write the result. Cancelling only marks an entry, and Step sweeps marked
 * entries out at its end, so the list keeps its order and indexes while it is being walked.
 */
#include "tween.h"

#include <algorithm>

#include "engine.h"

namespace vel {

namespace {
// Each stretch between neighbouring points gets an equal share of t, however long it is. With 5
// points there are 4 stretches, so t = 0.6 gives f = 2.4: stretch 2, u = 0.4. At t = 1 the min
// keeps i at 3 with u = 1, which yields exactly the last point. At either end the missing outer
// neighbour is replaced by the end point itself. t must not be negative, since it is turned into
// an unsigned index; Apply clamps it first.
Vec3 CatmullRom(const std::vector<Vec3>& p, float t) {
  if (p.empty()) return {};
  if (p.size() == 1) return p[0];
  size_t segs = p.size() - 1;
  float f = t * static_cast<float>(segs);
  size_t i = std::min(static_cast<size_t>(f), segs - 1);
  float u = f - static_cast<float>(i);
  const Vec3& p1 = p[i];
  const Vec3& p2 = p[i + 1];
  const Vec3& p0 = i == 0 ? p1 : p[i - 1];
  const Vec3& p3 = i + 2 < p.size() ? p[i + 2] : p2;
  float u2 = u * u, u3 = u2 * u;
  return (p1 * 2 + (p2 - p0) * u + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * u2 + (p1 * 3 - p0 - p2 * 3 + p3) * u3) * 0.5f;
}
}  // namespace

TweenHandle& TweenHandle::SetEase(Ease e) {
  // The ease is read at every step, so a change in mid-flight shows from the next one.
  if (auto* t = Engine::Current().tweens.Get(id_)) t->ease = e;
  return *this;
}
TweenHandle& TweenHandle::SetDelay(float s) {
  if (auto* t = Engine::Current().tweens.Get(id_)) {
    // A delay is time owed before the start: elapsed counts up from minus the delay.
    if (!t->has(Tweens::kStarted)) t->elapsed = -std::max(0.f, s);
    // On a tween that has already started elapsed is left alone, and the next step just clears the
    // flag again.
    t->set(Tweens::kDelayed, s > 0);
  }
  return *this;
}
TweenHandle& TweenHandle::SetLoopPingPong(int n) {
  // The count is stored in 16 bits, so anything above 30000 is treated as endless. Step only
  // counts down positive values, so -1 never runs out.
  if (auto* t = Engine::Current().tweens.Get(id_)) t->loops = static_cast<int16_t>(n <= 0 || n > 30000 ? -1 : n);
  return *this;
}
TweenHandle& TweenHandle::SetOnComplete(std::function<void()> fn) {
  if (auto* t = Engine::Current().tweens.Get(id_)) t->More().onComplete = std::move(fn);
  return *this;
}
TweenHandle& TweenHandle::SetIgnoreTimeScale(bool on) {
  if (auto* t = Engine::Current().tweens.Get(id_)) t->set(Tweens::kRealTime, on);
  return *this;
}
TweenHandle& TweenHandle::SetLink(GameObject* obj) {
  if (auto* t = Engine::Current().tweens.Get(id_)) t->More().link = obj;
  return *this;
}

// Searches from the newest back, because the setters are mostly chained onto a tween that was just
// added. The pointer is good only until live_ next grows or is swept.
Tweens::Tween* Tweens::Get(uint32_t id) {
  for (size_t i = live_.size(); i-- > 0;)
    if (live_[i].id == id) return &live_[i];
  return nullptr;
}

// Ids count upwards and 0 marks a dead entry. A negative duration becomes 0 before the rate is
// worked out, which spares Step a division per tween.
TweenHandle Tweens::Add(Tween t) {
  t.id = nextId_++;
  if (t.duration < 0) t.duration = 0;
  t.rate = t.duration > 0 ? 1 / t.duration : 1e30f;  // no duration: done on the first step
  live_.push_back(std::move(t));
  return TweenHandle(live_.back().id);
}

TweenHandle Tweens::Move(GameObject* obj, Vec3 to, float d) {
  if (!obj) return {};
  Tween t; t.kind = TweenKind::Move; t.obj = obj; t.to = to; t.duration = d;
  return Add(std::move(t));
}
TweenHandle Tweens::MoveLocal(GameObject* obj, Vec3 to, float d) {
  if (!obj) return {};
  Tween t; t.kind = TweenKind::MoveLocal; t.obj = obj; t.to = to; t.duration = d;
  return Add(std::move(t));
}
TweenHandle Tweens::MoveLocalX(GameObject* obj, float x, float d) {
  if (!obj) return {};
  // Only the x bit is set, so a separate tween may drive y of the same object at the same time.
  Tween t; t.kind = TweenKind::MoveLocal; t.obj = obj; t.to = {x, 0, 0}; t.axes = 1; t.duration = d;
  return Add(std::move(t));
}
TweenHandle Tweens::MoveLocalY(GameObject* obj, float y, float d) {
  if (!obj) return {};
  Tween t; t.kind = TweenKind::MoveLocal; t.obj = obj; t.to = {0, y, 0}; t.axes = 2; t.duration = d;
  return Add(std::move(t));
}
TweenHandle Tweens::Scale(GameObject* obj, Vec3 to, float d) {
  if (!obj) return {};
  Tween t; t.kind = TweenKind::Scale; t.obj = obj; t.to = to; t.duration = d;
  return Add(std::move(t));
}
TweenHandle Tweens::RotateZ(GameObject* obj, float deg, float d) {
  if (!obj) return {};
  Tween t; t.kind = TweenKind::RotateZ; t.obj = obj; t.to = {0, 0, deg}; t.duration = d;
  return Add(std::move(t));
}
TweenHandle Tweens::Fill(Image* image, float to, float d) {
  if (!image) return {};
  // The tween hangs on the image's object, so cancelling or destroying that object ends it too.
  Tween t; t.kind = TweenKind::Fill; t.obj = image->gameObject(); t.More().image = image; t.to = {to, 0, 0}; t.duration = d;
  return Add(std::move(t));
}
TweenHandle Tweens::Value(GameObject* owner, float from, float to, float d, std::function<void(float)> fn) {
  Tween t; t.kind = TweenKind::Value; t.obj = owner; t.from = {from, 0, 0}; t.to = {to, 0, 0};
  t.duration = d; t.More().onUpdate = std::move(fn);
  return Add(std::move(t));
}
TweenHandle Tweens::MovePath(GameObject* obj, const std::vector<Vec3>& path, float d) {
  if (!obj || path.empty()) return {};
  // The points are copied into the tween, so registering the name again later does not disturb a
  // movement under way.
  Tween t; t.kind = TweenKind::Path; t.obj = obj; t.More().path = path; t.duration = d;
  return Add(std::move(t));
}
TweenHandle Tweens::MovePath(GameObject* obj, const std::string& name, float d) {
  const auto* p = FindPath(name);
  if (!p) {
    Engine::Current().log.Write("Tween: no path named " + name, LogLevel::Error);
    return {};
  }
  return MovePath(obj, *p, d);
}
// A known name has its points replaced. A pointer got from FindPath points into paths_, so do not
// keep it across a call to this.
void Tweens::RegisterPath(const std::string& name, std::vector<Vec3> points) {
  for (auto& [n, p] : paths_)
    if (n == name) { p = std::move(points); return; }
  paths_.emplace_back(name, std::move(points));
}
const std::vector<Vec3>* Tweens::FindPath(const std::string& name) const {
  for (auto& [n, p] : paths_)
    if (n == name) return &p;
  return nullptr;
}

// Entries are marked, not erased: this may be called from an update callback while Step is walking
// live_.
void Tweens::Cancel(GameObject* obj) {
  for (auto& t : live_)
    if (t.obj == obj) t.obj = nullptr, t.id = 0;
}
// Reads through the plain obj pointer, so it has to run while the marked objects still exist in
// memory.
void Tweens::CancelDestroyed() {
  for (auto& t : live_)
    if (t.obj && (t.obj->destroyed() || (t.extra && t.extra->link.expired()))) t.obj = nullptr, t.id = 0;
}

void Tweens::Cancel(TweenHandle h) {
  if (auto* t = Get(h.id())) t->obj = nullptr, t->id = 0;
}
// Paused tweens and those still waiting out a delay count as well.
bool Tweens::IsTweening(const GameObject* obj) const {
  return std::any_of(live_.begin(), live_.end(), [&](const Tween& t) { return t.id && t.obj == obj; });
}
bool Tweens::IsMovingOnPath(const GameObject* obj) const {
  return std::any_of(live_.begin(), live_.end(),
                     [&](const Tween& t) { return t.id && t.obj == obj && t.kind == TweenKind::Path && !t.has(kPaused); });
}
// Touches just the tweens the object has now; one added later runs. No time builds up during a
// pause, so Resume carries on from the same place, even within a delay.
void Tweens::Pause(GameObject* obj) {
  for (auto& t : live_) if (t.obj == obj) t.set(kPaused, true);
}
void Tweens::Resume(GameObject* obj) {
  for (auto& t : live_) if (t.obj == obj) t.set(kPaused, false);
}

// Runs once per tween, on its first step after any delay, so the start is where the target stands
// by then. A Value tween keeps the start it was given.
void Tweens::Begin(Tween& t) {
  t.set(kStarted, true);
  Transform& tr = t.obj->transform;
  switch (t.kind) {
    case TweenKind::Move: t.from = tr.position(); break;
    case TweenKind::MoveLocal: t.from = tr.localPosition; break;
    case TweenKind::Scale: t.from = tr.localScale; break;
    case TweenKind::RotateZ: t.from = {0, 0, tr.localEulerZ}; break;
    case TweenKind::Fill: t.from = {t.extra->image->fillAmount, 0, 0}; break;
    case TweenKind::Value: break;
    case TweenKind::Path: t.from = tr.position(); break;
  }
  t.to = t.to - t.from;  // from here on `to` holds the change, so a step is one multiply-add
}

// Out of line, so the catching stays out of the per-frame step.
void Tweens::RunUpdate(Tween& t, float v) {
  // The callback sits in the separately allocated Extra, so it stays put if it adds tweens and
  // live_ moves. The reference t may be stale once it returns.
  if (t.extra && t.extra->onUpdate)
    Engine::Current().Guarded(nullptr, "a tween's update callback", [&] { t.extra->onUpdate(v); });
}

// k is the eased progress: 0 gives the start and 1 the target. A curve may go beyond that range,
// which suits positions and scales; fill amounts and path progress are clamped.
inline void Tweens::Apply(Tween& t, float k) {
  Transform& tr = t.obj->transform;
  const Vec3 v = t.from + t.to * k;
  // The commonest kind first, ahead of the dispatch.
  if (t.kind == TweenKind::MoveLocal && t.axes == 7) {
    tr.localPosition = v;
    return;
  }
  switch (t.kind) {
    case TweenKind::Move: tr.SetPosition(v); break;
    case TweenKind::MoveLocal:
      if (t.axes & 1) tr.localPosition.x = v.x;
      if (t.axes & 2) tr.localPosition.y = v.y;
      if (t.axes & 4) tr.localPosition.z = v.z;
      break;
    case TweenKind::Scale: tr.localScale = v; break;
    case TweenKind::RotateZ: tr.localEulerZ = v.z; break;
    case TweenKind::Fill: t.extra->image->fillAmount = std::clamp(v.x, 0.f, 1.f); break;
    case TweenKind::Value: RunUpdate(t, v.x); break;
    case TweenKind::Path: tr.SetPosition(CatmullRom(t.extra->path, std::clamp(k, 0.f, 1.f))); break;
  }
}

void Tweens::Step(float scaledDelta, float realDelta) {
  size_t n = live_.size();  // tweens made during the step begin next frame
  bool dead = false;
  for (size_t i = 0; i < n; ++i) {
    Tween* t = &live_[i];
    // The targets are scattered objects: ask for one a few tweens ahead.
    if (i + 8 < n && live_[i + 8].obj) __builtin_prefetch(&live_[i + 8].obj->transform, 1);
    if (!t->obj) {
      dead = true;
      continue;
    }
    float dt = t->has(kRealTime) ? realDelta : scaledDelta;
    // One test for the rare cases, so the common path stays short.
    if ((t->flags ^ kStarted) & (kStarted | kPaused | kDelayed)) {
      if (t->has(kPaused)) continue;
      if (t->has(kDelayed)) {
        // With a delay of 0.1 and steps of 0.06, elapsed goes from -0.1 to -0.04 and then 0.02;
        // the tween starts with that 0.02 as its first step.
        t->elapsed += dt;
        if (t->elapsed < 0) continue;
        dt = t->elapsed;  // what is left of this step after the delay
        t->elapsed = 0;
        t->set(kDelayed, false);
      }
      if (!t->has(kStarted)) Begin(*t);
    }
    t->elapsed += dt;
    float p = t->elapsed * t->rate;
    bool legDone = p >= 1;
    float k;
    if (legDone) {
      k = t->has(kBackwards) ? 0.f : 1.f;  // land exactly on the end of the leg
    } else {
      // The way back reads the same curve from its far end, so it retraces the way out: a quarter
      // into the return it samples the curve at 0.75.
      k = curves_[static_cast<size_t>(t->ease)](t->has(kBackwards) ? 1 - p : p);
    }
    Apply(*t, k);
    if (!legDone) continue;
    t = &live_[i];  // an update callback may have added tweens
    if (t->loops != 0) {
      // Time beyond the end of a leg is carried into the next so that loops do not drift: a leg of
      // 0.5 ended at 0.52 leaves 0.02. At most one leg ends per step.
      float over = t->duration > 0 ? t->elapsed - t->duration : 0;
      t->elapsed = std::max(0.f, over);
      if (t->has(kBackwards)) {
        if (t->loops > 0 && --t->loops == 0) {
          // Last round trip ended back at the start.
        } else {
          t->set(kBackwards, false);
          continue;
        }
      } else {
        t->set(kBackwards, true);
        continue;
      }
    }
    // The callback is moved out because its tween is erased before it runs.
    if (t->extra && t->extra->onComplete) completed_.push_back(std::move(t->extra->onComplete));
    t->id = 0;
    t->obj = nullptr;
    dead = true;
  }
  // Also drops tweens that callbacks cancelled during this walk. If nothing set dead, those wait
  // for the next step, which finds their null obj.
  if (dead) std::erase_if(live_, [](const Tween& t) { return t.id == 0 || !t.obj; });
  // Callbacks run after the step so they may start or cancel tweens freely.
  if (!completed_.empty()) {
    // Swapped into a local list, so a callback that calls Clear does not destroy the functions
    // being run.
    std::vector<std::function<void()>> run;
    run.swap(completed_);
    Engine& e = Engine::Current();
    for (auto& fn : run) e.Guarded(nullptr, "a tween's completion callback", fn);
  }
}

// Runs no callbacks. Registered paths stay, and ids keep counting, so an old handle does not match
// a new tween.
void Tweens::Clear() {
  live_.clear();
  completed_.clear();
}

}  // namespace vel
