/*
 * Builds the opening scene: a logo with a one-shot intro animation, a tagline, and an empty
 * loading bar that is handed to a controller object. The logo carries both the animator and the
 * component beside it, while the bar is driven from the separate controller.
 */
#include <memory>

#include "content/navigation/nav_kit.h"
#include "content/navigation/navigation_scenes.h"
#include "game/navigation/splash.h"

namespace vel::content {

namespace {

// The logo pops in, settles, and the end of the state starts the bar.
std::shared_ptr<AnimatorController> SplashIntro() {
  auto c = std::make_shared<AnimatorController>();
  // The scale overshoots to 1.12, dips to 0.96 and rests at 1 by 1.2 s, while the alpha is full
  // after 0.4 s. The event time equals the state's length, so changing one means changing the
  // other.
  c->states.push_back(AnimOnce("SplashIntro", 1.4f,
                               {{"", AnimProperty::ScaleXY, {{0, 0.2f}, {0.6f, 1.12f}, {0.9f, 0.96f}, {1.2f, 1}}},
                                {"", AnimProperty::Alpha, {{0, 0}, {0.4f, 1}}}},
                               {{1.4f, "AnimationEnd", {}}}));
  c->defaultState = "SplashIntro";
  return c;
}

}  // namespace

void BuildSplashScene(Scene& s) {
  SceneKit kit(s);
  GameObject* canvas = nav::MenuCanvas(kit, "ui/splash_bg");
  GameObject* logo = nav::Logo(kit, canvas, {0, 280}, {820, 420});
  logo->AddComponent<Animator>()->controller = SplashIntro();
  logo->AddComponent<game::SplashAnmation>();
  vel::Text* tag = kit.Label(canvas, "Tagline", "Dress up. Shine. Win.", {0, -30}, {900, 90}, 50);
  tag->color = nav::kInk;
  vel::Image* bar = nav::FillBar(kit, canvas, "LoadingBar", {0, -620}, {760, 64});
  vel::Text* hint = kit.Label(canvas, "LoadingLabel", "Loading...", {0, -700}, {600, 70}, 42);
  hint->color = nav::kInk;
  GameObject* ctl = s.CreateObject("SplashController");
  ctl->AddComponent<game::Splashoading>()->Bar = bar;
}

}  // namespace vel::content
