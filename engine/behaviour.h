// Behaviours: the game's code placed on objects.
//
// Lifecycle, in this order:
//   Awake      once, when the object is first active in a loaded scene. When a scene
//              loads, every behaviour of its active objects wakes (in tree order, each
//              followed by its OnEnable) before any of them starts.
//   OnEnable   each time the behaviour becomes enabled and its object active in the
//              hierarchy (after Awake the first time).
//   Start      once, at the beginning of the first frame in which it is enabled and
//              active, before that frame's Updates.
//   Update     every frame while enabled and active.
//   OnDisable  each time it stops being enabled-and-active; deactivating the object
//              also stops its routines (delayed calls go on).
//   OnDestroy  once, at the end of the frame in which its object was destroyed, or
//              when its scene unloads.
// Frame order: clock, Starts, Updates, routines, delayed calls, tweens, animators,
// triggers, drawing, end-of-frame routines, destruction, scene switches.
// A step that throws is logged once and disables its behaviour (engine.h); the frame
// goes on.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "object.h"
#include "registry.h"
#include "routine.h"

namespace vel {

class Collider2D;
class Engine;

enum class InstanceClaim { Replace, IfFree };

class Behaviour : public Component {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour& o) : Component(o) {}
  Behaviour* AsBehaviour() final { return this; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter2D(Collider2D* other) {}
  // The application lost or regained the player's focus (the window; a phone's
  // notification shade), or was sent away and brought back (minimised; home key).
  // Told to every live behaviour, once per change.
  virtual void OnApplicationFocus(bool hasFocus) {}
  virtual void OnApplicationPause(bool paused) {}

  bool isActiveAndEnabled() const;
  void SetEnabled(bool on) override;

  // Timed routines: owned by this behaviour, ended by StopAllRoutines and by
  // deactivating the object. Starting one on an inactive object does nothing.
  RoutineHandle StartRoutine(Routine r);
  void StopRoutine(RoutineHandle h);
  void StopAllRoutines();

  // Delayed call of a registered operation of this behaviour, on scaled time.
  // Not affected by StopAllRoutines; cancelled when the behaviour is destroyed.
  void Invoke(std::string_view op, float seconds);
  void InvokeRepeating(std::string_view op, float seconds, float repeatRate);
  void CancelInvoke(std::string_view op = {});
  bool IsInvoking(std::string_view op) const;

 protected:
  // Publishes this behaviour as the engine's one T (a controller's static
  // `instance()`, read with Engine::InstanceOf<T>). The slot empties when this
  // behaviour is destroyed, if it still points here; a newer claim stays. IfFree
  // leaves a slot another T holds. True when this behaviour holds the slot.
  template <class T> bool ClaimInstance(InstanceClaim claim = InstanceClaim::Replace);

 private:
  friend class Engine;
  friend class GameObject;
  friend class Scheduler;
  friend void detail::MarkWantsUpdate(Component*, bool);
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;       // OnEnable delivered and OnDisable not yet
  bool wantsUpdate_ = false;
  bool destroyed_ = false;
  bool failed_ = false;  // a step threw: logged, disabled
  int updateSlot_ = -1;
  void (*releaseInstance_)(Engine&, Behaviour*) = nullptr;
  std::vector<RoutineHandle> routines_;
};

}  // namespace vel
