#include "input.h"

#include "engine.h"

namespace vel {

namespace {
bool TakesPointer(GameObject* g) {
  if (auto* i = g->GetComponent<Image>(); i && i->enabled() && i->raycastTarget) return true;
  if (auto* r = g->GetComponent<RawImage>(); r && r->enabled() && r->raycastTarget) return true;
  if (auto* t = g->GetComponent<Text>(); t && t->enabled() && t->raycastTarget) return true;
  return false;
}

bool Contains(GameObject* g, Vec2 world) {
  Affine2 m = g->transform.WorldMatrix();
  if (m.a * m.d - m.b * m.c == 0) return false;  // scaled to nothing: covers no point
  Vec2 l = m.Inverse().Apply(world);
  return std::abs(l.x) <= g->transform.size.x / 2 && std::abs(l.y) <= g->transform.size.y / 2;
}

template <class T> T* UpChain(GameObject* g) {
  for (; g; g = g->parent())
    if (auto* t = g->GetComponent<T>()) return t;
  return nullptr;
}

void ForHandlers(GameObject* g, const std::function<void(PointerHandler*)>& fn) {
  for (; g; g = g->parent()) {
    bool any = false;
    for (auto& c : g->components())
      if (auto* h = dynamic_cast<PointerHandler*>(c.get())) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->isActiveAndEnabled()) continue;
        fn(h);
        any = true;
      }
    if (any) return;  // the nearest object with handlers takes the event
  }
}
}  // namespace

GameObject* Input::HitTest(Vec2 world) const {
  GameObject* top = nullptr;
  engine_.ForEachDrawn([&](GameObject* g, int) {
    if (TakesPointer(g) && Contains(g, world) && RectMask::Reveals(g, world)) top = g;
  });
  return top;
}

void Input::PointerDown(Vec2 world) {
  pointer_ = world;
  pointerHeld_ = true;
  dragged_ = false;
  data_ = {};
  data_.position = data_.pressPosition = world;
  data_.pressed = HitTest(world);
  scrollTarget_ = nullptr;
  if (data_.pressed) {
    for (GameObject* g = data_.pressed; g; g = g->parent())
      if (auto* s = g->GetComponent<ScrollView>(); s && s->enabled() && s->content) {
        scrollTarget_ = g;
        break;
      }
    ForHandlers(data_.pressed, [&](PointerHandler* h) { h->OnPointerDown(data_); });
  }
}

void Input::PointerMove(Vec2 world) {
  if (!pointerHeld_) {
    pointer_ = world;
    return;
  }
  data_.delta = world - pointer_;
  data_.position = pointer_ = world;
  Vec2 moved = world - data_.pressPosition;
  // A press that travels is a drag, not a tap (about 20 design pixels).
  if (std::abs(moved.x) + std::abs(moved.y) > 20 * kCanvasUnit) dragged_ = true;
  if (!data_.pressed) return;
  ForHandlers(data_.pressed, [&](PointerHandler* h) { h->OnDrag(data_); });
  if (dragged_ && scrollTarget_) {
    auto* s = scrollTarget_->GetComponent<ScrollView>();
    if (s && s->enabled() && s->content && s->content->parent()) {
      // Movement in the content's parent space.
      Affine2 inv = s->content->parent()->transform.WorldMatrix().Inverse();
      Vec2 a = inv.Apply(world - data_.delta), b = inv.Apply(world);
      if (s->horizontal) s->content->transform.localPosition.x += b.x - a.x;
      if (s->vertical) s->content->transform.localPosition.y += b.y - a.y;
      s->Clamp();
    }
  }
}

void Input::PointerUp(Vec2 world) {
  pointer_ = world;
  pointerHeld_ = false;
  data_.position = world;
  GameObject* pressed = data_.pressed;
  data_.pressed = nullptr;
  if (!pressed || pressed->destroyed()) return;
  ForHandlers(pressed, [&](PointerHandler* h) { h->OnPointerUp(data_); });
  if (dragged_ && scrollTarget_) return;
  Button* b = UpChain<Button>(pressed);
  if (b && HitTest(world) && UpChain<Button>(HitTest(world)) == b) b->Click();
}

void Input::KeyDown(Key k) {
  keyDown_[static_cast<int>(k)] = true;
}

void Input::KeyUp(Key k) {
  keyUp_[static_cast<int>(k)] = true;
}

void Input::Forget(GameObject* g) {
  if (data_.pressed == g) data_.pressed = nullptr;
  if (scrollTarget_ == g) scrollTarget_ = nullptr;
}

void Input::EndFrame() {
  for (auto& f : keyUp_) f = false;
  for (auto& f : keyDown_) f = false;
}

}  // namespace vel
