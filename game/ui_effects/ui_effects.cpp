/*
 * Starts the menu motions and handles the draggable sticker. The looping effects read their
 * object's transform once in Start and leave the rest to a ping-pong tween. The sliding effects
 * run on every OnEnable and, like the drag, keep a tween handle so that an unfinished move can be
 * cancelled before the position is set anew. Blinking is a routine that renews itself.
 */
#include "game/ui_effects/ui_effects.h"

#include "game/navigation/main_menu.h"

namespace vel::game {

// Alpha 0, a random while, alpha 1, a random while; then a fresh copy goes on.
Routine BlinkingImage::Blink() {
  Image* image = gameObject()->GetComponent<Image>();
  if (!image) co_return;
  image->color = {1, 1, 1, 0};
  time = Random::Range(0.f, 1.f);
  co_await Seconds(time);
  image->color = {1, 1, 1, 1};
  time = Random::Range(0.f, 1.f);
  co_await Seconds(time);
  // Each pass looks the image up again; an object without one ends the chain at the early return.
  StartRoutine(Blink());
}

void ButtonEffect::Start() {
  Transform& t = gameObject()->transform;
  // Tilts first so that the swing is even about 0: for an object that starts unrotated, +5 to -5
  // is 10 degrees, which at 45 degrees a second takes 0.22 s.
  t.localEulerZ += 5;
  Tween().RotateZ(gameObject(), -5, 10.f / 45.f).SetEase(Ease::Linear).SetLoopPingPong();
}

void ScaleBtnEffect::Start() {
  Vec3 s = gameObject()->transform.localScale;
  // The target is 1.1 itself, whatever the starting scale; ScaleObject below adds 0.1 to its own,
  // so there 0.8 goes to 0.9.
  Tween().Scale(gameObject(), {1.1f, 1.1f, s.z}, 0.5f).SetEase(Ease::OutElastic).SetLoopPingPong();
}

void ScaleObject::Start() {
  Vec3 s = gameObject()->transform.localScale;
  Tween().Scale(gameObject(), {s.x + 0.1f, s.y + 0.1f, s.z}, 0.5f).SetEase(Ease::InBack).SetLoopPingPong();
}

void DownArrowEffect::Start() {
  Vec3 p = gameObject()->transform.position();
  Tween().Move(gameObject(), {p.x, p.y - 0.2f, 0}, 0.5f).SetEase(Ease::OutSine).SetLoopPingPong();
}

void LeftArrowEffect::Start() {
  Vec3 p = gameObject()->transform.position();
  Tween().Move(gameObject(), {p.x + 0.2f, p.y, 0}, 0.5f).SetEase(Ease::OutSine).SetLoopPingPong();
}

void GridMove::OnEnable() {
  Tween().Cancel(move_);
  gameObject()->transform.localPosition = {-4.825f, 256, 0};
  move_ = Tween().MoveLocal(gameObject(), {-4.825f, -293.1554f, 0}, 0.4f).SetEase(Ease::Linear);
}

void ScrollerMove::OnEnable() {
  if (gameObject()->childCount() == 0) return;
  Tween().Cancel(move_);
  // No start position is set, so the child slides from wherever it was left.
  move_ = Tween().MoveLocal(gameObject()->GetChild(0), Pos, 0.6f).SetEase(Ease::Linear);
}

void MoodScript::NoExitBtn() {
  if (MainMenu* m = MainMenu::instance()) m->NoExit();
}

void MoodScript::PanelOff() {
  if (MainMenu* m = MainMenu::instance()) m->YesExit();
}

void QuilloDrag::OnPointerDown(PointerEventData& e) {
  Tween().Cancel(back_);  // caught again while it bounces home
  Vec3 p = gameObject()->transform.position();
  // Keeps the grabbed spot under the pointer: an object at x 5 caught at 4.8 has offset 0.2, and a
  // drag to 7 puts it at 7.2.
  offset = {p.x - e.position.x, p.y - e.position.y, p.z - screenPoint.z};
}

void QuilloDrag::OnDrag(PointerEventData& e) {
  gameObject()->transform.SetPosition({e.position.x + offset.x, e.position.y + offset.y, screenPoint.z + offset.z});
}

void QuilloDrag::OnPointerUp(PointerEventData& e) {
  if (IsTriger) return;
  // Home, not 6 units beside it: that is off a portrait screen, and the sticker lost.
  back_ = Tween().Move(gameObject(), {LocalTransform.x, LocalTransform.y, LocalTransform.z}, 1).SetEase(Ease::OutBounce);
}

void RegisterUiEffectBehaviours(Registry& r) {
  r.Register<Blink2>("Blink2");
  r.Register<BlinkEffect>("BlinkEffect");
  r.Register<ButtonEffect>("ButtonEffect");
  r.Register<ScaleBtnEffect>("ScaleBtnEffect");
  r.Register<ScaleObject>("ScaleObject");
  r.Register<DownArrowEffect>("DownArrowEffect");
  r.Register<LeftArrowEffect>("LeftArrowEffect");
  r.Register<GridMove>("GridMove");
  r.Register<ScrollerMove>("ScrollerMove");
  r.Register<ScrollingImages>("ScrollingImages").Op<&ScrollingImages::OtherImageOn>("OtherImageOn");
  r.Register<MoodScript>("MoodScript").Op<&MoodScript::NoExitBtn>("NoExitBtn").Op<&MoodScript::PanelOff>("PanelOff");
  r.Register<QuilloDrag>("QuilloDrag");
  r.Register<Effect2>("Effect2");
}

}  // namespace vel::game
