/*
 * Plays key-framed states on an object and its children. Every way into a state goes through one
 * step that resets the time, writes the first pose and fires the events at time 0; after that each
 * tick moves the time, writes the pose, fires the events passed and then loops, follows on or
 * holds. The values found before the first state plays are remembered, so that a restart can undo
 * what earlier states left behind. States are held as pointers into the shared controller, which
 * must not change while one plays.
 */
#include "animator.h"

#include <algorithm>

#include "engine.h"

namespace vel {

// Returns the first state of that name, or null. The pointer leads into the states vector and
// stays good only while that vector is unchanged.
const AnimState* AnimatorController::Find(const std::string& name) const {
  for (auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

void Animator::OnAttach(Engine& e) { e.Track(this, true); }
void Animator::OnDetach(Engine& e) { e.Track(this, false); }

// Restarts only on a real change from off to on with the object active. If the object is inactive,
// OnActiveChanged does the restart later.
void Animator::SetEnabled(bool on) {
  bool was = enabled();
  Component::SetEnabled(on);
  if (on && !was && gameObject() && gameObject()->activeInHierarchy()) Rebind();
}

// Records starting values once, over the tracks of all states, so it must run before anything is
// sampled. Tracks whose child is not found are passed over, and a property used by several states
// is recorded once.
void Animator::Bind() {
  if (bound_ || !controller) return;
  bound_ = true;
  for (auto& s : controller->states)
    for (auto& tr : s.tracks) {
      GameObject* g = tr.path.empty() ? gameObject()
                                      : (gameObject()->transform.Find(tr.path)
                                             ? gameObject()->transform.Find(tr.path)->gameObject()
                                             : nullptr);
      if (!g) continue;
      bool seen = std::any_of(initial_.begin(), initial_.end(),
                              [&](const Bound& b) { return b.target == g && b.property == tr.property; });
      if (!seen) initial_.push_back({g, tr.property, Read(g, tr.property)});
    }
}

void Animator::Rebind() {
  Bind();
  // Restoring comes before the default state begins, as that state may not animate everything an
  // earlier one moved.
  for (auto& b : initial_) Write(b.target, b.property, b.initial);
  state_ = nullptr;
  time_ = 0;
  if (controller && !controller->defaultState.empty()) Begin(controller->Find(controller->defaultState));
}

void Animator::Play(const std::string& name) {
  const AnimState* s = controller ? controller->Find(name) : nullptr;
  if (!s) {
    Engine::Current().log.Write("Animator: " + gameObject()->name + " has no state " + name, LogLevel::Warning);
    return;
  }
  Bind();
  Begin(s);
}

// A null state leaves the animator idle, which is how a missing default or next state ends up.
void Animator::Begin(const AnimState* s) {
  state_ = s;
  time_ = 0;
  finished_ = false;
  if (!s) return;
  Sample();
  // Events at time 0 fire as the state begins.
  for (auto& ev : s->events)
    if (ev.time <= 0) Engine::Current().SendMessage(gameObject(), ev.op, ev.arg);
}

float Animator::Read(GameObject* g, AnimProperty p) const {
  Transform& t = g->transform;
  switch (p) {
    case AnimProperty::PositionX: return t.localPosition.x;
    case AnimProperty::PositionY: return t.localPosition.y;
    case AnimProperty::ScaleX: return t.localScale.x;
    case AnimProperty::ScaleY: return t.localScale.y;
    case AnimProperty::ScaleXY: return t.localScale.x;
    case AnimProperty::RotationZ: return t.localEulerZ;
    case AnimProperty::Alpha:
      if (auto* i = g->GetComponent<Image>()) return i->color.a;
      if (auto* x = g->GetComponent<Text>()) return x->color.a;
      return 1;
    case AnimProperty::Fill:
      if (auto* i = g->GetComponent<Image>()) return i->fillAmount;
      return 1;
  }
  return 0;
}

void Animator::Write(GameObject* g, AnimProperty p, float v) const {
  Transform& t = g->transform;
  switch (p) {
    case AnimProperty::PositionX: t.localPosition.x = v; break;
    case AnimProperty::PositionY: t.localPosition.y = v; break;
    case AnimProperty::ScaleX: t.localScale.x = v; break;
    case AnimProperty::ScaleY: t.localScale.y = v; break;
    case AnimProperty::ScaleXY: t.localScale.x = t.localScale.y = v; break;
    case AnimProperty::RotationZ: t.localEulerZ = v; break;
    case AnimProperty::Alpha:
      if (auto* i = g->GetComponent<Image>()) i->color.a = v;
      if (auto* x = g->GetComponent<Text>()) x->color.a = v;
      break;
    case AnimProperty::Fill:
      if (auto* i = g->GetComponent<Image>()) i->fillAmount = std::clamp(v, 0.f, 1.f);
      break;
  }
}

// Linear between neighbouring keys, and held at the first or last value outside them. With keys of
// value 1 at 0 s and 2 at 0.5 s, time 0.25 gives u = 0.5 and the value 1.5.
static float SampleKeys(const std::vector<AnimKey>& k, float t) {
  if (k.empty()) return 0;
  if (t <= k.front().time) return k.front().value;
  if (t >= k.back().time) return k.back().value;
  for (size_t i = 1; i < k.size(); ++i)
    if (t <= k[i].time) {
      float span = k[i].time - k[i - 1].time;
      float u = span > 0 ? (t - k[i - 1].time) / span : 1;
      return k[i - 1].value + (k[i].value - k[i - 1].value) * u;
    }
  return k.back().value;
}

void Animator::Sample() {
  if (!state_) return;
  for (auto& tr : state_->tracks) {
    GameObject* g = gameObject();
    if (!tr.path.empty()) {
      Transform* t = g->transform.Find(tr.path);
      if (!t) continue;
      g = t->gameObject();
    }
    Write(g, tr.property, SampleKeys(tr.keys, time_));
  }
}

// Advances the current state by one frame. With length 1, a looping state at 0.95 and a step of
// 0.1 reaches 1.05, fires events after 0.95 up to 1, then wraps to 0.05.
void Animator::Tick(float dt) {
  if (!state_ || finished_ || !enabled() || !gameObject()->activeInHierarchy()) return;
  float before = time_;
  time_ += dt * speed;
  const AnimState* s = state_;
  bool ended = time_ >= s->length;
  // A state that does not loop is sampled exactly at its end, so its last pose does not depend on
  // the frame rate.
  float sampleAt = ended && !s->loop ? s->length : time_;
  float t = time_;
  time_ = sampleAt;
  Sample();
  // The unclamped time comes back because the loop below needs the overshoot.
  time_ = t;
  // Events whose time the state passed this frame; an op may switch the state.
  for (size_t i = 0; i < s->events.size() && state_ == s; ++i) {
    const AnimEvent& ev = s->events[i];
    // The start is left out and the end included, so an event exactly on a frame's time does not
    // fire again in the next frame.
    if (ev.time > before && ev.time <= std::min(time_, s->length))
      Engine::Current().SendMessage(gameObject(), ev.op, ev.arg);
  }
  // If an event switched the state, time_ already belongs to the new one and must not be wrapped
  // or ended here.
  if (state_ != s || !ended) return;
  if (s->loop) {
    time_ = s->length > 0 ? std::fmod(time_, s->length) : 0;
    return;
  }
  if (!s->next.empty()) {
    // The next state starts at 0; time beyond this one's end is dropped.
    Begin(controller->Find(s->next));
    return;
  }
  time_ = s->length;
  finished_ = true;  // held on the last frame
}

void Animator::OnActiveChanged(bool active) {
  if (active && enabled()) Rebind();
}

}  // namespace vel
