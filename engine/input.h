// Pointer and key input. Backends feed pointer events in world units; the engine
// routes them to the topmost object under the pointer (drawing order reversed):
// presses, drags and releases reach pointer handlers up the parent chain, a release
// over the pressed Button clicks it, a drag moves the nearest enabled ScrollView.
#pragma once
#include <functional>
#include <string>
#include <string_view>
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
// are the window's shortcuts for them (Ctrl+Z; Ctrl+Y or Ctrl+Shift+Z). Tab
// (ShiftTab: with Shift held), the arrows, Enter and Space move and press the
// keyboard focus.
enum class Key { Escape, Space, A, S, Undo, Redo, Tab, ShiftTab, Left, Right, Up, Down, Enter, Count };

// The key of a name as play scripts and the help spell it ("Escape", "Shift+Tab",
// "Left", ...); false for a name that is none.
bool KeyNamed(std::string_view name, Key& out);
// Every name KeyNamed knows, for usage messages.
std::string KeyNames();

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

  // Keyboard play: the button the focus ring is on, while a tap could reach it
  // (active, enabled, interactable and not covered at its centre); else null.
  GameObject* focused() const;
  // The buttons the focus moves over, in reading order: top row first, left to right.
  std::vector<GameObject*> FocusableButtons() const;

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
  GameObject* focus_ = nullptr;
  void MoveFocus(Key k);
  // Escape first closes the topmost open pop-up; true when one was.
  bool CloseTopPopUp();
};

}  // namespace vel
