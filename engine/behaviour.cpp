/*
 * Connects a behaviour to the current engine: changes of its enabled flag are reported there, and
 * its routines and delayed calls are passed to the scheduler with the behaviour as owner.
 */
#include "behaviour.h"

#include "engine.h"

namespace vel {

bool Behaviour::isActiveAndEnabled() const { return live_; }

void Behaviour::SetEnabled(bool on) {
  // Setting the same value again must not report a change.
  if (enabled() == on) return;
  Component::SetEnabled(on);
  if (gameObject()) Engine::Current().BehaviourActivity(this);
}

RoutineHandle Behaviour::StartRoutine(Routine r) {
  Engine& e = Engine::Current();
  // An inactive object gets a warning and an empty handle, and the routine is dropped.
  if (!gameObject() || !gameObject()->activeInHierarchy()) {
    e.log.Write("StartRoutine: " + (gameObject() ? gameObject()->name : std::string("?")) +
                    " is inactive; the routine does not run",
                LogLevel::Warning);
    return {};
  }
  return e.scheduler.Start(this, std::move(r));
}

void Behaviour::StopRoutine(RoutineHandle h) { Engine::Current().scheduler.Stop(h); }
void Behaviour::StopAllRoutines() { Engine::Current().scheduler.StopAll(this); }

void Behaviour::Invoke(std::string_view op, float seconds) {
  // The name is copied into a string because the call runs later, when the caller's view may be
  // gone. The final 0 means no repeat.
  Engine::Current().scheduler.Invoke(this, std::string(op), {}, seconds, 0);
}
void Behaviour::InvokeRepeating(std::string_view op, float seconds, float repeatRate) {
  Engine::Current().scheduler.Invoke(this, std::string(op), {}, seconds, repeatRate);
}
void Behaviour::CancelInvoke(std::string_view op) { Engine::Current().scheduler.CancelInvoke(this, op); }
bool Behaviour::IsInvoking(std::string_view op) const {
  return Engine::Current().scheduler.IsInvoking(this, op);
}

}  // namespace vel
