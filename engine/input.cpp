/*
 * Turns pointer and key events into handler calls, button clicks, scrolling and focus moves. A
 * press picks its target through HitTest, and the moves and release that follow go to that
 * object's parent chain wherever the pointer is by then. The keyboard side lists the buttons anew
 * from what is drawn at each focus move and asks the same HitTest, so focus and taps agree on what
 * is covered. Key flags hold until EndFrame. Objects are kept as raw pointers between events, so
 * Forget has to run before one is freed.
 */
#include "input.h"

#include "engine.h"

#include <algorithm>
#include <iterator>

namespace vel {

namespace {
// A graphic that is disabled or has raycastTarget off lets the press through to whatever was drawn
// beneath it.
bool TakesPointer(GameObject* g) {
  if (auto* i = g->GetComponent<Image>(); i && i->enabled() && i->raycastTarget) return true;
  if (auto* r = g->GetComponent<RawImage>(); r && r->enabled() && r->raycastTarget) return true;
  if (auto* t = g->GetComponent<Text>(); t && t->enabled() && t->raycastTarget) return true;
  return false;
}

// The point is taken into the object's own space, where its rect is centred on the origin, so
// rotation and scale need no care of their own. A 100 by 40 object covers local x from -50 to 50
// and y from -20 to 20, edges included.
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
        // A handler that is switched off does not count as found, so the event can still climb to
        // a parent.
        if (auto* b = c->AsBehaviour(); b && !b->isActiveAndEnabled()) continue;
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
    // Later objects are drawn over earlier ones, so the walk runs to its end and the last match
    // wins.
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
    // A ScrollView that is disabled or has no content is passed over, which lets an outer one take
    // the drag.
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
  // Taken before pointer_ is overwritten on the next line; the other way round it would be zero.
  data_.delta = world - pointer_;
  data_.position = pointer_ = world;
  // Measured from the press and summed over both axes: 12 right and 9 up, in design pixels, make
  // 21 and count as a drag. The flag then holds until the next press, so coming back does not turn
  // it into a tap again.
  Vec2 moved = world - data_.pressPosition;
  // A press that travels is a drag, not a tap (about 20 design pixels).
  if (std::abs(moved.x) + std::abs(moved.y) > 20 * kCanvasUnit) dragged_ = true;
  if (!data_.pressed) return;
  ForHandlers(data_.pressed, [&](PointerHandler* h) { h->OnDrag(data_); });
  if (dragged_ && scrollTarget_) {
    // Checked again at each move, since the view may have been disabled or lost its content after
    // the press.
    auto* s = scrollTarget_->GetComponent<ScrollView>();
    if (s && s->enabled() && s->content && s->content->parent()) {
      // Movement in the content's parent space.
      Affine2 inv = s->content->parent()->transform.WorldMatrix().Inverse();
      // Both ends of the movement are mapped and then subtracted, so the parent's position cancels
      // out and its rotation and scale remain: under a parent scaled by 2, a world move of 10
      // shifts the content by 5.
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
  // Cleared before the handlers run, so OnPointerUp sees no pressed object in its data.
  data_.pressed = nullptr;
  if (!pressed || pressed->destroyed()) return;
  ForHandlers(pressed, [&](PointerHandler* h) { h->OnPointerUp(data_); });
  // A scroll never ends in a click. A long drag with no scroll view around it still can, if it is
  // released over the same button.
  if (dragged_ && scrollTarget_) return;
  Button* b = UpChain<Button>(pressed);
  // Buttons are compared rather than the objects hit, so a press on a button's label and a release
  // on its frame still click.
  if (b && HitTest(world) && UpChain<Button>(HitTest(world)) == b) b->Click();
}

namespace {
struct KeyName {
  const char* name;
  Key key;
};
constexpr KeyName kKeyNames[] = {{"Escape", Key::Escape}, {"Space", Key::Space}, {"A", Key::A},
                                 {"S", Key::S},           {"Tab", Key::Tab},     {"Shift+Tab", Key::ShiftTab},
                                 {"Left", Key::Left},     {"Right", Key::Right}, {"Up", Key::Up},
                                 {"Down", Key::Down},     {"Enter", Key::Enter}, {"Ctrl+Z", Key::Undo},
                                 {"Ctrl+Y", Key::Redo}};
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::Count), "a name for every key");

Vec2 Centre(const GameObject* g) { return g->transform.WorldMatrix().Apply({0, 0}); }

// A tap at the button's centre would reach it: nothing drawn above covers it there.
bool Reachable(const Input& in, GameObject* g) {
  auto* b = g ? g->GetComponent<Button>() : nullptr;
  if (!b || !b->IsTappable() || g->transform.size.x <= 0 || g->transform.size.y <= 0) return false;
  // The hit may be a child of the button, such as its label, so the climb goes up until it meets
  // g.
  for (GameObject* hit = in.HitTest(Centre(g)); hit; hit = hit->parent())
    if (hit == g) return true;
  return false;
}
}  // namespace

bool KeyNamed(std::string_view name, Key& out) {
  for (const KeyName& k : kKeyNames)
    if (name == k.name) {
      out = k.key;
      return true;
    }
  return false;
}

std::string KeyNames() {
  std::string list;
  for (const KeyName& k : kKeyNames) list += (list.empty() ? "" : "|") + std::string(k.name);
  return list;
}

std::vector<GameObject*> Input::FocusableButtons() const {
  std::vector<GameObject*> list;
  engine_.ForEachDrawn([&](GameObject* g, int) {
    if (Reachable(*this, g)) list.push_back(g);
  });
  // Rows a third of a design button apart read as one row.
  const float row = 40 * kCanvasUnit;
  std::stable_sort(list.begin(), list.end(), [&](GameObject* a, GameObject* b) {
    Vec2 p = Centre(a), q = Centre(b);
    if (std::abs(p.y - q.y) > row) return p.y > q.y;
    return p.x < q.x;
  });
  return list;
}

// focus_ is left as it is while its button is covered, so the focus returns once the cover goes,
// unless a move has changed it meanwhile.
GameObject* Input::focused() const { return Reachable(*this, focus_) ? focus_ : nullptr; }

void Input::MoveFocus(Key k) {
  std::vector<GameObject*> list = FocusableButtons();
  if (list.empty()) {
    focus_ = nullptr;
    return;
  }
  GameObject* at = focused();
  auto it = std::find(list.begin(), list.end(), at);
  if (!at || it == list.end()) {
    // With no usable focus, the backward keys enter the list at its end and the others at its
    // start.
    focus_ = k == Key::ShiftTab || k == Key::Up || k == Key::Left ? list.back() : list.front();
    return;
  }
  size_t i = static_cast<size_t>(it - list.begin()), n = list.size();
  if (k == Key::Tab) {
    focus_ = list[(i + 1) % n];
    return;
  }
  if (k == Key::ShiftTab) {
    // Adding n first keeps the unsigned index from wrapping below zero: from 0 of 5 it gives 4.
    focus_ = list[(i + n - 1) % n];
    return;
  }
  // Arrows: the nearest button that way, straying sideways costing double.
  Vec2 from = Centre(at);
  GameObject* best = nullptr;
  float bestCost = 0;
  for (GameObject* g : list) {
    if (g == at) continue;
    Vec2 d = Centre(g) - from;
    float along = k == Key::Left ? -d.x : k == Key::Right ? d.x : k == Key::Up ? d.y : -d.y;
    float across = k == Key::Left || k == Key::Right ? std::abs(d.y) : std::abs(d.x);
    // Drops buttons that lie behind or level with the current one in the pressed direction.
    if (along <= 1e-4f) continue;
    // For Right, a button 100 along and 30 off the line costs 160 and loses to one 150 straight
    // along.
    float cost = along + 2 * across;
    if (!best || cost < bestCost) best = g, bestCost = cost;
  }
  // With nothing that way the focus stays; arrows do not wrap round as Tab does.
  if (best) focus_ = best;
}

bool Input::CloseTopPopUp() {
  PopUp* top = nullptr;
  engine_.ForEachDrawn([&](GameObject* g, int) {
    if (auto* p = g->GetComponent<PopUp>(); p && g->activeInHierarchy()) top = p;
  });
  if (!top) return false;
  // A tappable close button is clicked so that its own actions run; without one the pop-up is just
  // hidden.
  if (top->close && top->close->IsTappable()) top->close->Click();
  else top->gameObject()->SetActive(false);
  return true;
}

void Input::KeyDown(Key k) {
  keyDown_[static_cast<int>(k)] = true;
}

void Input::KeyUp(Key k) {
  switch (k) {
    case Key::Escape:
      // Only where no pop-up is open does the back key reach the screen.
      if (CloseTopPopUp()) return;
      break;
    case Key::Tab:
    case Key::ShiftTab:
    case Key::Left:
    case Key::Right:
    case Key::Up:
    case Key::Down: MoveFocus(k); break;
    case Key::Enter:
    case Key::Space:
      // focused() answers only for an object with a tappable Button, so the component is there.
      if (GameObject* g = focused()) g->GetComponent<Button>()->Click();
      break;
    default: break;
  }
  // Keys that moved or pressed the focus are recorded too, so GetKeyUp still reports them this
  // frame.
  keyUp_[static_cast<int>(k)] = true;
}

void Input::Forget(GameObject* g) {
  if (focus_ == g) focus_ = nullptr;
  if (data_.pressed == g) data_.pressed = nullptr;
  if (scrollTarget_ == g) scrollTarget_ = nullptr;
}

void Input::EndFrame() {
  for (auto& f : keyUp_) f = false;
  for (auto& f : keyDown_) f = false;
}

}  // namespace vel
