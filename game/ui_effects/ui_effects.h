// Small effects that give the menus life. Each sits on an object and works on that
// object or its first child; none stores anything. Motions are tweens (they stand
// still at time scale 0), blinks are routines (they stop when the object is hidden).
//   Blink2           the object's image: alpha 0, a random 0..1 s, alpha 1, a random
//                    0..1 s, again; from Start and from every OnEnable
//   BlinkEffect      the same from Start; it acts on the object's Image (the engine
//                    draws sprites through images)
//   ButtonEffect     rocks: +5 deg, then to -5 deg and back for ever, 45 deg/s
//   ScaleBtnEffect   pulses to scale 1.1 over 0.5 s (out-elastic), ping-pong
//   ScaleObject      pulses to its scale + 0.1 over 0.5 s (in-back), ping-pong
//   DownArrowEffect  bobs 0.2 world units down over 0.5 s (out-sine), ping-pong
//   LeftArrowEffect  bobs 0.2 world units right over 0.5 s (out-sine), ping-pong
//   GridMove         on every OnEnable: from (-4.825, 256) to (-4.825, -293.1554), 0.4 s
//   ScrollerMove     on every OnEnable: its first child to `Pos`, 0.6 s
//   ScrollingImages  OtherImageOn hides its object
//   MoodScript       the exit question's buttons, forwarded to the main menu
//   QuilloDrag       dragged by the pointer; let go, it bounces home (stays where
//                    dropped when IsTriger is set)
//   Effect2          nothing
#pragma once
#include "engine/engine.h"

namespace vel::game {

// What both blinks run on the object's image.
class BlinkingImage : public Behaviour {
 public:
  float time = 0;  // the last wait

 protected:
  Routine Blink();
};

class Blink2 : public BlinkingImage {
 public:
  void Start() override { StartRoutine(Blink()); }
  void OnEnable() override { StartRoutine(Blink()); }
};

class BlinkEffect : public BlinkingImage {
 public:
  void Start() override { StartRoutine(Blink()); }
};

class ButtonEffect : public Behaviour {
 public:
  void Start() override;
};

class ScaleBtnEffect : public Behaviour {
 public:
  void Start() override;
};

class ScaleObject : public Behaviour {
 public:
  void Start() override;
};

class DownArrowEffect : public Behaviour {
 public:
  void Start() override;
};

class LeftArrowEffect : public Behaviour {
 public:
  void Start() override;
};

class GridMove : public Behaviour {
 public:
  void OnEnable() override;

 private:
  TweenHandle move_;  // a move cut short by hiding is ended before the next begins
};

class ScrollerMove : public Behaviour {
 public:
  void OnEnable() override;
  Vec3 Pos;

 private:
  TweenHandle move_;
};

class ScrollingImages : public Behaviour {
 public:
  void OtherImageOn() { gameObject()->SetActive(false); }
};

class MoodScript : public Behaviour {
 public:
  void NoExitBtn();
  void PanelOff();
};

class QuilloDrag : public Behaviour, public PointerHandler {
 public:
  void Start() override { Home(); }
  void OnEnable() override { Home(); }
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  bool IsTriger = false;
  Vec3 screenPoint;     // never set: the drag plane is z = 0
  Vec3 offset;
  Vec3 LocalTransform;  // the home position (world)

 private:
  void Home() { LocalTransform = gameObject()->transform.position(); }
  TweenHandle back_;
};

class Effect2 : public Behaviour {};

void RegisterUiEffectBehaviours(Registry& r);

}  // namespace vel::game
