// Animator: plays named states. A state has a length, may loop or go on to a next
// state, animates properties of its object (or of children by path) through key
// frames, and carries events that call an operation by name on its object (every
// component that has it) when the state's time passes them. Runs on scaled time.
// Enabling the animator (or Rebind) starts its default state from the beginning.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "object.h"
#include "registry.h"

namespace vel {

enum class AnimProperty { PositionX, PositionY, ScaleX, ScaleY, ScaleXY, RotationZ, Alpha, Fill };

struct AnimKey {
  float time, value;
};

struct AnimTrack {
  std::string path;  // relative to the animator's object; empty: the object itself
  AnimProperty property = AnimProperty::ScaleXY;
  std::vector<AnimKey> keys;  // in time order
};

struct AnimEvent {
  float time;
  std::string op;
  OpArg arg;
};

struct AnimState {
  std::string name;
  float length = 1;
  bool loop = false;
  std::string next;  // state that follows when this one ends (if not looping)
  std::vector<AnimTrack> tracks;
  std::vector<AnimEvent> events;
};

struct AnimatorController {
  std::vector<AnimState> states;
  std::string defaultState;  // empty: idle until Play
  const AnimState* Find(const std::string& name) const;
};

class Animator : public Component {
 public:
  std::shared_ptr<const AnimatorController> controller;
  float speed = 1;

  void SetEnabled(bool on) override;
  // Starts the state from its beginning; an unknown name is logged and ignored.
  void Play(const std::string& state);
  // Puts every animated property back to its value at binding and restarts the default state.
  void Rebind();
  const std::string& currentState() const { return state_ ? state_->name : empty_; }
  float stateTime() const { return time_; }
  bool finished() const { return finished_; }  // a non-looping state reached its end
  void Tick(float dt);  // engine: scaled time

 protected:
  void OnAttach(Engine& e) override;
  void OnDetach(Engine& e) override;
  void OnActiveChanged(bool active) override;

 private:
  friend class Engine;
  struct Bound {
    GameObject* target;
    AnimProperty property;
    float initial;
  };
  void Begin(const AnimState* s);
  void Sample();
  float Read(GameObject* g, AnimProperty p) const;
  void Write(GameObject* g, AnimProperty p, float v) const;
  void Bind();
  const AnimState* state_ = nullptr;
  float time_ = 0;
  bool finished_ = false;
  bool bound_ = false;
  std::vector<Bound> initial_;
  std::string empty_;
};

}  // namespace vel
