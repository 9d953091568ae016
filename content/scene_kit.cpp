/*
 * Creates scene objects with their components already set up, and connects buttons to operations
 * that are looked up by name. The visual helpers build on each other: a button is an image with a
 * click component, and an image is a plain object with a picture. Bindings are checked while the
 * scene is being built, so a wrong name or argument throws then instead of failing on a tap.
 * Binding the same button again adds a listener and keeps the earlier ones.
 */
#include "content/scene_kit.h"

namespace vel::content {

// The scale on the root lets its children use design units for positions and sizes. Depth keeps a
// scale of 1.
GameObject* SceneKit::Canvas(const std::string& name, int sortingOrder) {
  GameObject* g = scene_.CreateObject(name);
  g->transform.localScale = {kCanvasUnit, kCanvasUnit, 1};
  g->transform.size = {1080, 1920};
  g->AddComponent<vel::Canvas>()->sortingOrder = sortingOrder;
  return g;
}

GameObject* SceneKit::Object(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
  GameObject* g = scene_.CreateObject(name, parent);
  g->transform.localPosition = {pos.x, pos.y, 0};
  g->transform.size = size;
  return g;
}

GameObject* SceneKit::Image(GameObject* parent, const std::string& name, const std::string& sprite, Vec2 pos,
                            Vec2 size, Color color) {
  GameObject* g = Object(parent, name, pos, size);
  auto* img = g->AddComponent<vel::Image>();
  // Without a sprite name the image has no picture, only its colour, as the dimmed panel backdrop
  // uses it.
  img->sprite = sprite.empty() ? nullptr : Engine::Current().resources.LoadSprite(sprite);
  img->color = color;
  return g;
}

vel::Text* SceneKit::Label(GameObject* parent, const std::string& name, const std::string& text, Vec2 pos,
                           Vec2 size, int fontSize, TextAnchor align) {
  GameObject* g = Object(parent, name, pos, size);
  auto* t = g->AddComponent<vel::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->alignment = align;
  return t;
}

GameObject* SceneKit::Button(GameObject* parent, const std::string& name, const std::string& sprite, Vec2 pos,
                             Vec2 size) {
  GameObject* g = Image(parent, name, sprite, pos, size);
  g->AddComponent<vel::Button>();
  return g;
}

void SceneKit::Bind(GameObject* button, Component* target, const std::string& op, OpArg arg) {
  // A null object and an object without a button both end in the same error, with "?" standing in
  // for the missing name.
  auto* b = button ? button->GetComponent<vel::Button>() : nullptr;
  if (!b) throw SceneBuildError(scene_.name + ": " + (button ? button->name : "?") + " has no button to bind");
  BindList(b->onClick, button->name, target, op, std::move(arg));
}

void SceneKit::BindList(ClickEvent& list, const std::string& owner, Component* target, const std::string& op,
                        OpArg arg) {
  const TypeInfo* t = target ? target->type() : nullptr;
  const Op* o = t ? t->FindOp(op) : nullptr;
  if (!o)
    throw SceneBuildError(scene_.name + ": " + owner + " is bound to " + (t ? t->name : "?") + "." + op +
                          ", which is not registered");
  // The argument is converted to the operation's kind once, here, and each click reuses the
  // converted value.
  OpArg fitted;
  if (!CoerceArg(o->kind, arg, fitted))
    throw SceneBuildError(scene_.name + ": " + owner + " binds " + t->name + "." + op +
                          " with an argument it does not take");
  // The name and argument are captured by value because the caller's strings may be gone by the
  // time of a click. The target is a plain pointer, so it has to outlive the listener.
  list.AddListener([target, op, fitted] { Engine::Current().Call(target, op, fitted); });
}

void SceneKit::ClosedByEscape(GameObject* popup, GameObject* closeButton) {
  popup->AddComponent<PopUp>()->close = closeButton ? closeButton->GetComponent<vel::Button>() : nullptr;
}

vel::AudioSource* SceneKit::Sound(GameObject* parent, const std::string& name, const std::string& clip) {
  GameObject* g = Object(parent, name);
  auto* a = g->AddComponent<vel::AudioSource>();
  a->clip = Engine::Current().resources.LoadClip(clip);
  return a;
}

AnimState AnimOnce(std::string name, float length, std::vector<AnimTrack> tracks, std::vector<AnimEvent> events) {
  AnimState s;
  s.name = std::move(name);
  s.length = length;
  s.tracks = std::move(tracks);
  s.events = std::move(events);
  return s;
}

// Reuses the one-shot state without events and then turns looping on.
AnimState AnimLoop(std::string name, float length, std::vector<AnimTrack> tracks) {
  AnimState s = AnimOnce(std::move(name), length, std::move(tracks));
  s.loop = true;
  return s;
}

}  // namespace vel::content
