/*
 * Runs the engine's frames and carries behaviours from attachment to destruction. Step makes its
 * engine current and calls the subsystems in a fixed order, leaving destruction and scene switches
 * to the end so that earlier steps can hold plain pointers. A behaviour is woken and enabled by
 * BehaviourActivity, waits in pendingStart_ for RunStarts, then takes a slot in updates_, which is
 * nulled when it goes inactive and closed up by CompactUpdates. Forget runs the farewell callbacks
 * and clears the engine's references before DestroyMany frees the memory. Dispatch gives work
 * between frames the same protection, and the searches and messages walk the loaded scenes.
 */
#include "engine.h"

#include "parse.h"

#include <algorithm>
#include <cassert>

namespace vel {

namespace detail {
Engine* currentEngine = nullptr;
// Keys are incremented before use, so the first engine gets 1 and a fresh ServiceCache, whose key
// is 0, never matches.
uint64_t serviceKeys = 0;
}  // namespace detail

namespace {
Engine*& gCurrent = detail::currentEngine;
}

Engine::Engine(EngineConfig cfg) : prefs(std::move(cfg.prefs)), random(cfg.seed), fixedStep(cfg.fixedStep) {
  servicesKey_ = ++detail::serviceKeys;
  // Engines nest: the one that was current is remembered, and the destructor brings it back.
  previous_ = gCurrent;
  gCurrent = this;
}

// Teardown callbacks may ask for Engine::Current(), so this engine is current while its scenes
// unload. Afterwards the context goes back to previous_ if this engine was the current one;
// otherwise whichever engine was current stays so.
Engine::~Engine() {
  Engine* keep = gCurrent;
  gCurrent = this;
  scenes.DiscardBackgroundLoads();
  scenes.UnloadAll();
  scheduler.Clear();
  tweens.Clear();
  gCurrent = keep == this ? previous_ : keep;
}

// Every wait of every routine comes through here: the context is read directly.
void ParkRoutine(uint32_t rec, std::coroutine_handle<> h, WaitLane lane, double seconds,
                 std::function<bool()>* until) {
  assert(gCurrent && "no engine context");
  gCurrent->scheduler.Park(rec, h, lane, seconds, until);
}
GameObject* FindObject(ObjectId id) { return gCurrent ? gCurrent->objects.Find(id) : nullptr; }

// ---- failures -----------------------------------------------------------------

std::string WhatFailed(std::exception_ptr e) {
  // Rethrowing is the way to look inside an exception_ptr. It must not be null, as rethrowing an
  // empty one is undefined.
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return x.what();
  } catch (...) {
    return "an exception that is not a std::exception";
  }
}

void Engine::Failed(Behaviour* b, std::string_view step, std::exception_ptr what) {
  if (!b) {
    log.Write("Engine: " + std::string(step) + " failed: " + WhatFailed(what), LogLevel::Error);
    return;
  }
  // One line per behaviour: a failure that repeats would bury every other line.
  if (!b->failed_)
    log.Write("Engine: " + (b->type() ? b->type()->name : std::string("?")) + "." + std::string(step) +
                  " failed: " + WhatFailed(what) + "; the behaviour is disabled",
              LogLevel::Error);
  // Set before the behaviour is disabled: if its OnDisable throws as well, the nested call to
  // Failed finds the flag and logs no second line.
  b->failed_ = true;
  // Forget stops the routines and delayed calls of a behaviour it marks destroyed, so there is
  // nothing to do here.
  if (b->destroyed_) return;
  scheduler.StopAll(b);
  scheduler.CancelInvoke(b, {});
  b->SetEnabled(false);
}

void Engine::SetMasterVolume(float v) {
  masterVolume_ = std::clamp(v, 0.f, 1.f);
  if (audio) audio->SetMasterVolume(masterVolume_);
}

// ---- lifecycle ----------------------------------------------------------------

void Engine::Attached(Component* c) {
  // OnAttach comes first, even on an inactive object. Activity callbacks follow only if the object
  // is active; Start is left to the next RunStarts.
  c->OnAttach(*this);
  GameObject* g = c->gameObject();
  if (!g->activeInHierarchy()) return;
  c->OnActiveChanged(true);
  if (auto* b = c->AsBehaviour()) BehaviourActivity(b);
}

void Engine::Wake(Behaviour* b) {
  // Marked before the call, so an activity change made inside Awake cannot wake the behaviour
  // twice. An Awake that throws still counts as done.
  b->awoken_ = true;
  Guarded(b, "Awake", [b] { b->Awake(); });
}

// Compares what the behaviour should be with live_ and delivers only the difference, so calling it
// again without a change does nothing.
void Engine::BehaviourActivity(Behaviour* b) {
  GameObject* g = b->gameObject();
  if (b->destroyed_) return;
  // Awake depends on the object alone: a disabled behaviour on an active object is woken too.
  if (g->activeInHierarchy() && !b->awoken_) Wake(b);
  // Worked out after Awake, which may have disabled the behaviour or deactivated its object.
  bool should = b->enabled() && g->activeInHierarchy() && !b->destroyed_;
  if (should && !b->live_) {
    b->live_ = true;
    Guarded(b, "OnEnable", [b] { b->OnEnable(); });
    // Before its first Start a behaviour goes to pendingStart_ and gets its update slot from
    // RunStarts. Once started, enabling it again puts it straight back at the end of updates_.
    // live_ is tested again because OnEnable may have switched it off.
    if (!b->started_) pendingStart_.push_back(b);
    else if (b->wantsUpdate_ && b->updateSlot_ < 0 && b->live_) {
      b->updateSlot_ = static_cast<int>(updates_.size());
      updates_.push_back(b);
    }
  } else if (!should && b->live_) {
    b->live_ = false;
    if (b->updateSlot_ >= 0) {
      // The slot is nulled, not erased: RunUpdates may be walking this list by index, and erasing
      // would shift the others and make their updateSlot_ wrong.
      updates_[static_cast<size_t>(b->updateSlot_)] = nullptr;
      b->updateSlot_ = -1;
      updateHoles_ = true;
    }
    Guarded(b, "OnDisable", [b] { b->OnDisable(); });
  }
  // Disabling just the component leaves its routines running; an inactive object ends them.
  if (!g->activeInHierarchy() && !b->routines_.empty()) scheduler.StopAll(b);
}

void Engine::RunStarts() {
  if (pendingStart_.empty()) return;
  std::vector<Behaviour*> batch;
  // Behaviours that become live during these Starts land in the emptied list and start next frame.
  batch.swap(pendingStart_);
  for (Behaviour* b : batch) {
    // Switching a behaviour off and on before its Start queues it twice, and started_ drops the
    // second entry. One that is off now is dropped unstarted, and BehaviourActivity queues it
    // again when it is enabled.
    if (b->started_ || b->destroyed_ || !b->live_) continue;
    b->started_ = true;
    Guarded(b, "Start", [b] { b->Start(); });
    // Start may have disabled the behaviour, or toggled it and so already given it a slot; the
    // checks prevent a dead or double entry.
    if (b->live_ && b->wantsUpdate_ && b->updateSlot_ < 0) {
      b->updateSlot_ = static_cast<int>(updates_.size());
      updates_.push_back(b);
    }
  }
}

void Engine::RunUpdates() {
  size_t n = updates_.size();  // behaviours added now update from the next frame
  // One try around the walk, entered again past a failure: a try around each call
  // made the benchmark's walk a fifth slower.
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = nullptr;
    try {
      // Both loops share i. If entry 2 of 5 throws, b still names it for Failed, and the outer ++i
      // resumes at 3. Indexing also survives updates_ growing during an Update.
      for (; i < n; ++i)
        if ((b = updates_[i])) b->Update();
    } catch (...) {
      Failed(b, "Update", std::current_exception());
    }
  }
}

void Engine::CompactUpdates() {
  if (!updateHoles_) return;
  size_t w = 0;
  for (size_t i = 0; i < updates_.size(); ++i)
    if (Behaviour* b = updates_[i]) {
      // Survivors move down in order and learn their new slot: [A, null, B] becomes [A, B], with
      // B's slot going from 2 to 1.
      b->updateSlot_ = static_cast<int>(w);
      updates_[w++] = b;
    }
  updates_.resize(w);
  updateHoles_ = false;
}

bool Engine::HasTaggedCamera() const {
  for (const Camera* c : cameras_)
    if (c->gameObject()->activeInHierarchy() && c->gameObject()->tag == "MainCamera") return true;
  return false;
}

void Engine::Track(Collider2D* c, bool on) {
  if (on) {
    colliders_.push_back(c);
    return;
  }
  std::erase(colliders_, c);
  // Drops pairs that would keep a pointer to the collider. If it is tracked again while still
  // overlapping, that counts as a new entry.
  std::erase_if(touching_, [&](auto& p) { return p.first == c || p.second == c; });
}

// Compares upright boxes centred on each position; rotation is not considered. Shared edges count
// as overlap.
static bool Overlap(Collider2D* a, Collider2D* b) {
  auto box = [](Collider2D* c, float& x0, float& y0, float& x1, float& y1) {
    Transform& t = c->gameObject()->transform;
    Vec3 p = t.position();
    Vec3 s = t.lossyScale();
    // Size, world scale and the collider's own scale multiply: 100 wide at scale 2 with collider
    // scale 0.5 gives a half width of 50. The absolute value keeps a mirrored object's box from
    // turning inside out.
    float hw = std::abs(t.size.x * s.x * c->scale.x) / 2, hh = std::abs(t.size.y * s.y * c->scale.y) / 2;
    x0 = p.x - hw, x1 = p.x + hw, y0 = p.y - hh, y1 = p.y + hh;
  };
  float ax0, ay0, ax1, ay1, bx0, by0, bx1, by1;
  box(a, ax0, ay0, ax1, ay1);
  box(b, bx0, by0, bx1, by1);
  return ax0 <= bx1 && bx0 <= ax1 && ay0 <= by1 && by0 <= ay1;
}

void Engine::RunTriggers() {
  if (colliders_.size() < 2) return;
  std::vector<std::pair<Collider2D*, Collider2D*>> now;
  for (size_t i = 0; i < colliders_.size(); ++i)
    for (size_t j = i + 1; j < colliders_.size(); ++j) {
      // The earlier collider in colliders_ always comes first in a pair, and removal keeps the
      // order of the rest, so a lasting contact gives an equal pair next frame and the search in
      // touching_ finds it.
      Collider2D *a = colliders_[i], *b = colliders_[j];
      if (!a->enabled() || !b->enabled() || !a->gameObject()->activeInHierarchy() ||
          !b->gameObject()->activeInHierarchy())
        continue;
      if (Overlap(a, b)) now.emplace_back(a, b);
    }
  std::vector<std::pair<Collider2D*, Collider2D*>> entered;
  for (auto& p : now)
    if (std::find(touching_.begin(), touching_.end(), p) == touching_.end()) entered.push_back(p);
  // Stored before the callbacks, so a collider untracked by one of them is removed from the new
  // list.
  touching_ = std::move(now);
  for (auto& [a, b] : entered) {
    auto tell = [this](Collider2D* self, Collider2D* other) {
      std::vector<Behaviour*> bs;
      self->gameObject()->GetComponents(bs);
      // Works on a copied list, since a handler may add components; each behaviour is checked just
      // before its call because an earlier handler may have disabled it.
      for (Behaviour* x : bs)
        if (x->isActiveAndEnabled()) Guarded(x, "OnTriggerEnter2D", [x, other] { x->OnTriggerEnter2D(other); });
    };
    tell(a, b);
    tell(b, a);
  }
}

// ---- frame ----------------------------------------------------------------------

void Engine::Step(double realDelta) {
  if (realDelta < 0) realDelta = fixedStep;
  Engine* keep = gCurrent;
  gCurrent = this;
  // While this is set, Dispatch runs its work directly and leaves destruction and scene switches
  // to the end of this frame.
  inFrame_ = true;
  time.Advance(realDelta);
  // By index, as are the tick loops below, because a call may add entries and reallocate the
  // vector.
  for (size_t i = 0; i < frameHooks_.size(); ++i) frameHooks_[i]();
  scenes.StepBackground();
  RunStarts();
  RunUpdates();
  scheduler.RunRoutines(time.time(), time.unscaledTime());
  scheduler.RunDelayedCalls(time.time());
  tweens.Step(time.deltaTime(), time.unscaledDeltaTime());
  for (size_t i = 0; i < animators_.size(); ++i) animators_[i]->Tick(time.deltaTime());
  for (size_t i = 0; i < particles_.size(); ++i) particles_[i]->Tick(time.deltaTime());
  // Audio is given unscaled time, so slowing or stopping the game clock does not change its delta.
  for (size_t i = 0; i < audioSources_.size(); ++i)
    audioSources_[i]->Tick(time.unscaledDeltaTime(), musicVolume, effectsVolume, audio);
  RunTriggers();
  if (onDraw) onDraw();
  scheduler.RunEndOfFrame();
  input.EndFrame();
  // Destruction nulls update slots, so compaction follows it. Scene switches come last, when no
  // list of this frame is being walked.
  FlushDestroyed();
  CompactUpdates();
  scenes.ProcessPending();
  inFrame_ = false;
  gCurrent = keep;
}

void Engine::TellLive(std::string_view step, const std::function<void(Behaviour*)>& tell) {
  std::vector<Behaviour*> live;
  // Gathered before the first call, because a handler may change the objects being walked.
  for (Scene* sc : scenes.AllScenes())
    sc->Walk([&](GameObject* g) {
      for (auto& c : g->components())
        if (auto* b = c->AsBehaviour(); b && b->isActiveAndEnabled()) live.push_back(b);
      return true;
    });
  // As input is: what the calls destroy or load happens after them.
  Dispatch([&] {
    for (Behaviour* b : live)
      if (!b->destroyed_ && b->isActiveAndEnabled()) Guarded(b, step, [&] { tell(b); });
  });
}

void Engine::SetApplicationFocus(bool hasFocus) {
  if (hasFocus == focused_) return;
  focused_ = hasFocus;
  TellLive("OnApplicationFocus", [hasFocus](Behaviour* b) { b->OnApplicationFocus(hasFocus); });
}

void Engine::SetApplicationPause(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  TellLive("OnApplicationPause", [paused](Behaviour* b) { b->OnApplicationPause(paused); });
}

void Engine::RunFor(double seconds) {
  // Rounds to the nearest whole frame: at 1/60 s, 0.1 s gives 6 frames and 0.005 s gives none. A
  // quit request ends the run early.
  int frames = static_cast<int>(seconds / fixedStep + 0.5);
  for (int i = 0; i < frames && !quitRequested_; ++i) Step();
}

// ---- destruction --------------------------------------------------------------

void Engine::Forget(GameObject* g) {
  // Says goodbye to a subtree without freeing it. The object's own OnDisable calls come first,
  // then the whole of each child, then its own OnDestroy, so children are destroyed before their
  // parent.
  g->destroyPending_ = true;
  for (auto& c : g->components()) {
    if (auto* b = c->AsBehaviour()) {
      if (b->live_) {
        b->live_ = false;
        if (b->updateSlot_ >= 0) {
          updates_[static_cast<size_t>(b->updateSlot_)] = nullptr;
          b->updateSlot_ = -1;
          updateHoles_ = true;
        }
        Guarded(b, "OnDisable", [b] { b->OnDisable(); });
      }
    }
  }
  for (auto& ch : g->children()) Forget(ch.get());
  for (auto& c : g->components()) {
    if (auto* b = c->AsBehaviour()) {
      // A behaviour that was never woken gets no OnDestroy.
      if (b->awoken_ && !b->destroyed_) Guarded(b, "OnDestroy", [b] { b->OnDestroy(); });
      b->destroyed_ = true;
      // Empties the slot taken by ClaimInstance. It follows OnDestroy, so that callback can still
      // reach the instance.
      if (b->releaseInstance_) b->releaseInstance_(*this, b);
      scheduler.StopAll(b);
      scheduler.CancelInvoke(b, {});
    }
    c->OnDetach(*this);
  }
  input.Forget(g);
  if (selectedObject == g) selectedObject = nullptr;
  objects.Remove(g->index_);  // Refs to it answer null from here on
}


// No object in tops may lie beneath another one: freeing the upper would free the lower before its
// turn.
void Engine::DestroyMany(const std::vector<GameObject*>& tops) {
  // Callbacks first, for every object, while all of them still exist.
  for (GameObject* g : tops) Forget(g);
  // Tweens and pending starts are cleared after the callbacks, which may have added some, and
  // before the memory goes.
  tweens.CancelDestroyed();
  std::erase_if(pendingStart_, [](Behaviour* b) { return b->destroyed_; });
  for (GameObject* g : tops) {
    auto& list = g->parent_ ? g->parent_->children_ : g->scene_->roots_;
    // From the back: scenes unload their roots last to first.
    for (size_t i = list.size(); i-- > 0;)
      if (list[i].get() == g) {
        // Taken out of the list before it is freed, so its destructor runs with the list already
        // consistent.
        std::unique_ptr<GameObject> dead = std::move(list[i]);
        list.erase(list.begin() + static_cast<long>(i));
        break;
      }
  }
}

void Engine::FlushDestroyed() {
  if (destroyQueue_.empty()) return;
  std::vector<GameObject*> batch;
  batch.swap(destroyQueue_);
  // An object whose ancestor also goes is freed with that ancestor.
  std::vector<GameObject*> tops;
  for (GameObject* g : batch) {
    bool covered = false;
    // Relies on destroyPending_ being set on a queued ancestor. With a panel and its button both
    // queued, only the panel becomes a top; an object queued twice is kept once.
    for (GameObject* p = g->parent_; p && !covered; p = p->parent_) covered = p->destroyPending_;
    if (!covered && std::find(tops.begin(), tops.end(), g) == tops.end()) tops.push_back(g);
  }
  DestroyMany(tops);
}

// ---- scenes ---------------------------------------------------------------------

void Engine::ActivateScene(Scene& s) {
  Engine* keep = gCurrent;
  gCurrent = this;
  s.loaded_ = true;
  // By index, because callbacks set off here may add roots to the scene.
  for (size_t i = 0; i < s.roots_.size(); ++i) s.roots_[i]->RefreshActive(true);
  gCurrent = keep;
}

// ---- messages -------------------------------------------------------------------

bool CoerceArg(ArgKind want, const OpArg& in, OpArg& out) {
  // Conversions go one way: a whole number fits Float (3 becomes 3.0) and String (7 becomes "7"),
  // but a float fits neither Int nor String. On failure `out` is left untouched.
  switch (want) {
    // An operation without an argument accepts whatever is sent and drops it.
    case ArgKind::None: out = std::monostate{}; return true;
    case ArgKind::Int:
      if (auto* i = std::get_if<int>(&in)) { out = *i; return true; }
      if (auto* s = std::get_if<std::string>(&in)) {
        int v;
        if (!ParseWhole(*s, v)) return false;
        out = v;
        return true;
      }
      return false;
    case ArgKind::Float:
      if (auto* f = std::get_if<float>(&in)) { out = *f; return true; }
      if (auto* i = std::get_if<int>(&in)) { out = static_cast<float>(*i); return true; }
      if (auto* s = std::get_if<std::string>(&in)) {
        float v;
        if (!ParseWhole(*s, v)) return false;
        out = v;
        return true;
      }
      return false;
    case ArgKind::String:
      if (auto* s = std::get_if<std::string>(&in)) { out = *s; return true; }
      if (auto* i = std::get_if<int>(&in)) { out = std::to_string(*i); return true; }
      return false;
  }
  return false;
}

bool Engine::Call(Component* c, std::string_view op, const OpArg& arg) {
  if (!c || !c->type()) return false;
  const Op* o = c->type()->FindOp(op);
  if (!o) return false;
  OpArg fitted;
  if (!CoerceArg(o->kind, arg, fitted)) {
    log.Write("Call: " + c->type()->name + "." + std::string(op) + " does not take that argument",
              LogLevel::Error);
    return false;
  }
  // Calls may come from outside a frame, so the context is set for the operation and restored
  // after it.
  Engine* keep = gCurrent;
  gCurrent = this;
  // The result of Guarded is not used: true means the operation was found and run, even if it
  // threw. For a component that is no behaviour, a failure is just logged.
  Guarded(c->AsBehaviour(), op, [&] { o->call(c, fitted); });
  gCurrent = keep;
  return true;
}

int Engine::SendMessage(GameObject* obj, std::string_view op, const OpArg& arg) {
  if (!obj) return 0;
  int n = 0;
  // Index walk: an operation may add components.
  for (size_t i = 0; i < obj->components().size(); ++i) {
    Component* c = obj->components()[i].get();
    if (c->type() && c->type()->FindOp(op) && Call(c, op, arg)) ++n;
  }
  if (n == 0)
    log.Write("SendMessage " + std::string(op) + " has no receiver on " + obj->name, LogLevel::Warning);
  return n;
}

std::vector<Scene*> SceneManager::AllScenes() const {
  std::vector<Scene*> out;
  for (auto& s : loaded_) out.push_back(s.get());
  // The persistent scene comes last, so searches that stop at the first match prefer the loaded
  // scenes.
  if (persistent_) out.push_back(persistent_.get());
  return out;
}

Behaviour* Engine::FindBehaviour(std::string_view type) const {
  const TypeInfo* info = registry.FindByName(type);
  if (!info) return nullptr;
  Behaviour* firstAny = nullptr;
  Behaviour* firstLive = nullptr;
  for (Scene* s : scenes.AllScenes()) {
    s->Walk([&](GameObject* g) {
      for (auto& c : g->components())
        if (c->type() == info)
          if (auto* b = c->AsBehaviour()) {
            if (!firstAny) firstAny = b;
            if (b->isActiveAndEnabled()) { firstLive = b; return false; }
          }
      return true;
    });
    if (firstLive) return firstLive;
  }
  // Reached when no scene has an active one; an active behaviour in a later scene beats an
  // inactive one in an earlier scene.
  return firstAny;
}

GameObject* Engine::FindAny(std::string_view path, bool includeInactive) const {
  bool rooted = !path.empty() && path.front() == '/';
  if (rooted) path.remove_prefix(1);
  size_t slash = path.find('/');
  if (slash != std::string_view::npos) {
    // "Canvas/Panel/Ok" splits into head "Canvas" and rest "Panel/Ok", and the rest is looked up
    // beneath each object named like the head.
    std::string_view head = path.substr(0, slash), rest = path.substr(slash + 1);
    GameObject* best = nullptr;
    for (Scene* s : scenes.AllScenes())
      s->Walk([&](GameObject* g) {
        // A path starts at a scene root unless it begins below one ("a/b" anywhere when not rooted).
        if (g->name != head || (rooted && g->parent())) return true;
        Transform* t = g->transform.Find(rest);
        if (t && (includeInactive || t->gameObject()->activeInHierarchy())) {
          best = t->gameObject();
          return false;
        }
        // A head without a usable match below it does not end the walk; another object of the same
        // name may have one.
        return true;
      });
    return best;
  }
  if (!includeInactive) {
    for (Scene* s : scenes.AllScenes())
      for (const auto& root : s->roots())
        if (GameObject* g = FirstActive(root.get(), [&](GameObject* o) { return o->name == path; })) return g;
    return nullptr;
  }
  GameObject* found = nullptr;
  for (Scene* s : scenes.AllScenes()) {
    s->Walk([&](GameObject* g) {
      if (g->name == path) found = g;
      return !found;
    });
    if (found) break;
  }
  return found;
}

Button* Engine::FindTappable(std::string_view path) const {
  if (path.find('/') != std::string_view::npos) {
    GameObject* g = FindAny(path, false);
    Button* b = g ? g->GetComponent<Button>() : nullptr;
    // A path is resolved to one object, which must be tappable itself. A bare name, below, passes
    // over untappable namesakes and goes on looking.
    return b && b->IsTappable() ? b : nullptr;
  }
  Button* found = nullptr;
  auto tappable = [&](GameObject* g) {
    if (g->name != path) return false;
    if (auto* b = g->GetComponent<Button>(); b && b->IsTappable()) found = b;
    return found != nullptr;
  };
  for (Scene* s : scenes.AllScenes())
    for (const auto& root : s->roots())
      if (FirstActive(root.get(), tappable)) return found;
  return nullptr;
}

void Engine::Dispatch(const std::function<void()>& fn) {
  if (inFrame_) {
    // Step does the cleaning up here, and an exception goes on to the caller instead of being
    // logged as input.
    fn();
    return;
  }
  Engine* keep = gCurrent;
  gCurrent = this;
  inFrame_ = true;
  // A failure is logged and swallowed, so the flush and the context restore below still happen.
  Guarded(nullptr, "input", fn);
  FlushDestroyed();
  CompactUpdates();
  inFrame_ = false;
  scenes.ProcessPending();
  gCurrent = keep;
}

std::vector<GameObject*> Engine::DrawnRoots() const {
  std::vector<std::pair<int, GameObject*>> roots;
  for (Scene* s : scenes.AllScenes())
    for (auto& r : s->roots()) {
      Canvas* c = r->GetComponent<Canvas>();
      // A root without a canvas sorts as 0: orders 5, none and -1 are drawn as -1, none, 5.
      roots.emplace_back(c ? c->sortingOrder : 0, r.get());
    }
  std::stable_sort(roots.begin(), roots.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<GameObject*> out;
  out.reserve(roots.size());
  for (auto& [order, g] : roots) out.push_back(g);
  return out;
}

void Engine::UnloadUnusedAssets() {
  if (!resources.releaseSprite) return;  // headless: nothing holds a raster to release
  std::vector<const Sprite*> used;
  for (Scene* s : scenes.AllScenes())
    s->Walk([&](GameObject* g) {
      if (auto* i = g->GetComponent<Image>()) used.push_back(i->sprite);
      if (auto* r = g->GetComponent<RawImage>()) used.push_back(r->texture);
      if (auto* p = g->GetComponent<ParticleSystem>())
        used.insert(used.end(), p->sprites.begin(), p->sprites.end());
      return true;
    });
  // Sorted for the binary search below. Null entries from images without a sprite do no harm.
  std::sort(used.begin(), used.end());
  for (auto& [path, sp] : resources.sprites())
    if (sp->native && !std::binary_search(used.begin(), used.end(), sp.get())) resources.releaseSprite(*sp);
}

}  // namespace vel
