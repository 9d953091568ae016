// Pointer and key input. Backends feed pointer events in world units; the engine
// routes them to the topmost object under the pointer (drawing order reversed):
// presses, drags and releases reach pointer handlers up the parent chain, a release
// over the pressed Button clicks it, a drag moves the nearest enabled ScrollView.
#pragma once
#include <functional>
#include <vector>

#include "math.h"

namespace vel {

class GameObject;
class Engine;

struct PointerEventData {
  Vec2 position;       // world units
  Vec2 pressPosition;  // where the press began
  Vec2 delta;          // movement since the last event
  GameObject* pressed = nullptr;
};

// Behaviours that want raw pointer events inherit this as well.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(PointerEventData&) {}
  virtual void OnDrag(PointerEventData&) {}
  virtual void OnPointerUp(PointerEventData&) {}
};

// Escape is the back key; the letters and Space serve debug hooks. Undo and Redo
// are the window's shortcuts for them (Ctrl+Z; Ctrl+Y or Ctrl+Shift+Z).
enum class Key { Escape, Space, A, S, Undo, Redo, Count };

class Input {
 public:
  explicit Input(Engine& e) : engine_(e) {}
  void PointerDown(Vec2 world);
  void PointerMove(Vec2 world);
  void PointerUp(Vec2 world);
  void KeyDown(Key k);
  void KeyUp(Key k);

  bool GetKeyUp(Key k) const { return keyUp_[static_cast<int>(k)]; }
  bool GetKeyDown(Key k) const { return keyDown_[static_cast<int>(k)]; }
  Vec2 pointerPosition() const { return pointer_; }
  // The object the current press began on (null when no press is held).
  GameObject* pressedObject() const { return pointerHeld_ ? data_.pressed : nullptr; }
  bool multiTouchEnabled = true;

  // The object drawn on top at a world point that takes pointer presses.
  GameObject* HitTest(Vec2 world) const;
  // Engine: clears the per-frame flags after the frame.
  void EndFrame();
  // Engine: an object is going away; drop any reference to it.
  void Forget(GameObject* g);

 private:
  Engine& engine_;
  bool keyUp_[static_cast<int>(Key::Count)] = {};
  bool keyDown_[static_cast<int>(Key::Count)] = {};
  bool pointerHeld_ = false;
  Vec2 pointer_;
  PointerEventData data_;
  GameObject* scrollTarget_ = nullptr;
  bool dragged_ = false;
};

}  // namespace vel
