/*
 * Holds the building blocks shared by the menu scenes: the canvas with its backdrop, buttons,
 * pop-ups, bars and a pulsing animation. The helpers create their objects through the scene kit
 * and hand back the part the caller needs next, which is not always the outermost object. The
 * button helpers bind nothing, so the caller connects them; ChallengeUnlockedPanel is the one that
 * comes complete with a working close button.
 */
#include "content/navigation/nav_kit.h"

#include <memory>

#include "content/settings.h"
#include "game/navigation/scene_glue.h"

namespace vel::content {

namespace nav {

std::vector<AudioSource*> ClickSounds(SceneKit& kit, GameObject* parent) {
  std::vector<AudioSource*> out;
  for (int i = 1; i <= 3; ++i) out.push_back(kit.Sound(parent, "Click" + std::to_string(i), "click" + std::to_string(i)));
  return out;
}

GameObject* Backdrop(SceneKit& kit, GameObject* canvas, const std::string& sprite) {
  GameObject* g = kit.Image(canvas, "Background", sprite, {0, 0}, {1080, 1920});
  g->GetComponent<vel::Image>()->raycastTarget = false;
  return g;
}

// Adds the ad settings object too, so a scene that gets its canvas here needs no call of its own.
// The backdrop goes in first so that later children are drawn over it.
GameObject* MenuCanvas(SceneKit& kit, const std::string& backdrop) {
  AddHubSettings(kit.scene());
  GameObject* canvas = kit.Canvas("Canvas", 0);
  Backdrop(kit, canvas, backdrop);
  return canvas;
}

GameObject* RoundButton(SceneKit& kit, GameObject* parent, const std::string& name, const std::string& icon, Vec2 pos,
                        float size) {
  GameObject* b = kit.Button(parent, name, "ui/button_round", pos, {size, size});
  // The icon ignores taps so that they reach the button beneath it. A size of 160 gives an icon of
  // 99.2.
  kit.Image(b, "Icon", icon, {0, 0}, {size * 0.62f, size * 0.62f})->GetComponent<vel::Image>()->raycastTarget = false;
  return b;
}

GameObject* TextButton(SceneKit& kit, GameObject* parent, const std::string& name, const std::string& sprite,
                       Vec2 pos, Vec2 size, const std::string& label, int fontSize) {
  GameObject* b = kit.Button(parent, name, sprite, pos, size);
  // The main menu scene looks this child up by the name "Label" to reach the text.
  vel::Text* t = kit.Label(b, "Label", label, {0, 4}, {size.x - 40, size.y - 20}, fontSize);
  t->color = kWhite;
  t->bold = true;
  return b;
}

vel::Text* CoinCounter(SceneKit& kit, GameObject* parent, Vec2 pos) {
  GameObject* bar = kit.Image(parent, "CoinsBar", "ui/coins_bar", pos, {330, 100});
  kit.Image(bar, "CoinIcon", "ui/coin", {-125, 0}, {90, 90});
  vel::Text* t = kit.Label(bar, "CoinsText", "00", {35, 0}, {220, 80}, 52);
  t->color = kWhite;
  t->bold = true;
  return t;
}

GameObject* Popup(SceneKit& kit, GameObject* canvas, const std::string& name, Vec2 size, const std::string& title,
                  GameObject** body, bool active) {
  // The root is the full-screen dim and the panel is its child: callers show and hide the root but
  // add their contents to the panel, which they get through body.
  GameObject* root = kit.Image(canvas, name, "", {0, 0}, {1080, 1920}, kDim);
  GameObject* panel = kit.Image(root, "Panel", "ui/panel", {0, 0}, size);
  // A title becomes the panel's first child, so the caller's own children start at index 1 with a
  // title and at 0 without one.
  if (!title.empty()) {
    vel::Text* t = kit.Label(panel, "Title", title, {0, size.y / 2 - 110}, {size.x - 120, 110}, 64);
    t->color = kInk;
    t->bold = true;
  }
  if (body) *body = panel;
  root->SetActive(active);
  return root;
}

GameObject* ChallengeUnlockedPanel(SceneKit& kit, GameObject* canvas) {
  GameObject* body = nullptr;
  GameObject* congo = Popup(kit, canvas, "CongoUnlockPanel", {900, 760}, "Challenge unlocked!", &body);
  kit.Image(body, "Badge", "ui/challenge_sign", {0, 80}, {300, 300});
  vel::Text* msg = kit.Label(body, "Message", "Face a rival in Challenge mode.", {0, -130}, {760, 90}, 44);
  msg->color = kInk;
  GameObject* ok = TextButton(kit, body, "CongoOk", "ui/button", {0, -260}, {400, 130}, "Great!", 52);
  kit.Bind(ok, Switch(body, congo), "Hide");
  kit.ClosedByEscape(congo, ok);
  return congo;
}

GameObject* CloseCross(SceneKit& kit, GameObject* body, const std::string& name, Vec2 panelSize) {
  // Centred 50 inside the corner, and being 110 wide it sticks out by 5. A panel of 900 by 820
  // gives {400, 360}.
  return kit.Button(body, name, "ui/close", {panelSize.x / 2 - 50, panelSize.y / 2 - 50}, {110, 110});
}

Component* Switch(GameObject* host, GameObject* target) {
  auto* s = host->AddComponent<game::PanelSwitch>();
  s->target = target;
  return s;
}

void AddHubSettings(Scene& s) { s.CreateObject("AdHubSettings")->AddComponent<AdHubSettings>(); }

vel::Image* FillBar(SceneKit& kit, GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, float fill) {
  GameObject* bg = kit.Image(parent, name, "ui/bar_bg", pos, size);
  // The fill is inset by 8 on each side: a bar of 640 by 56 holds a fill of 624 by 40.
  GameObject* f = kit.Image(bg, "Fill", "ui/bar_fill", {0, 0}, {size.x - 16, size.y - 16});
  auto* img = f->GetComponent<vel::Image>();
  img->fillMethod = FillMethod::Horizontal;
  img->fillAmount = fill;
  return img;
}

GameObject* Logo(SceneKit& kit, GameObject* parent, Vec2 pos, Vec2 size) {
  GameObject* logo = kit.Image(parent, "Logo", "ui/logo", pos, size);
  vel::Text* name = kit.Label(logo, "Name", "Velmira", {0, -size.y * 0.08f}, {size.x * 0.7f, size.y * 0.3f},
                              static_cast<int>(size.y * 0.2f));
  name->color = kWhite;
  name->bold = true;
  return logo;
}

void Pulse(GameObject* g, float low, float period) {
  auto c = std::make_shared<AnimatorController>();
  // The scale starts and ends at 1, so the loop repeats without a jump. A low above 1, such as
  // 1.2, makes the object swell instead of shrink.
  c->states.push_back(
      AnimLoop("Pulse", period, {{"", AnimProperty::ScaleXY, {{0, 1}, {period / 2, low}, {period, 1}}}}));
  c->defaultState = "Pulse";
  g->AddComponent<Animator>()->controller = c;
}

}  // namespace nav
}  // namespace vel::content
