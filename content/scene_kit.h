// Helpers the scene builders share: canvases, images, labels, buttons, bindings
// of controls to registered operations, and animator states. A binding that names no
// registered operation fails when the scene is built (SceneBuildError).
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace vel::content {

struct SceneBuildError : std::logic_error {
  using std::logic_error::logic_error;
};

class SceneKit {
 public:
  explicit SceneKit(Scene& s) : scene_(s) {}
  Scene& scene() { return scene_; }

  // A root canvas in design units (1080 x 1920, y up, origin at the centre).
  GameObject* Canvas(const std::string& name, int sortingOrder);
  GameObject* Object(GameObject* parent, const std::string& name, Vec2 pos = {}, Vec2 size = {100, 100});
  GameObject* Image(GameObject* parent, const std::string& name, const std::string& sprite, Vec2 pos,
                    Vec2 size, Color color = {});
  vel::Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vec2 pos,
                   Vec2 size, int fontSize, TextAnchor align = TextAnchor::MiddleCenter);
  GameObject* Button(GameObject* parent, const std::string& name, const std::string& sprite, Vec2 pos,
                     Vec2 size);
  // Binds a click of `button` to `op` of `target` (with an optional argument).
  void Bind(GameObject* button, Component* target, const std::string& op, OpArg arg = {});
  // Escape closes `popup` when it is the topmost one open, by a click on `closeButton`.
  void ClosedByEscape(GameObject* popup, GameObject* closeButton);
  // Adds `op` of `target` to an event list (a rewarded button's success list) of `owner`.
  void BindList(ClickEvent& list, const std::string& owner, Component* target, const std::string& op, OpArg arg = {});
  vel::AudioSource* Sound(GameObject* parent, const std::string& name, const std::string& clip);

 private:
  Scene& scene_;
};

// An animator state that plays its tracks once over `length` seconds (calling
// `events` on the way), or over and over.
AnimState AnimOnce(std::string name, float length, std::vector<AnimTrack> tracks, std::vector<AnimEvent> events = {});
AnimState AnimLoop(std::string name, float length, std::vector<AnimTrack> tracks);

}  // namespace vel::content
