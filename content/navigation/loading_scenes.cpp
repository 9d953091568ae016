#include "content/crosspromo/promo_scenes.h"
#include "content/navigation/nav_kit.h"
#include "content/navigation/navigation_scenes.h"
#include "game/navigation/loading.h"
#include "game/navigation/splash.h"

namespace vel::content {

namespace {

void BuildLoading(Scene& s, const std::string& tip) {
  SceneKit kit(s);
  GameObject* canvas = nav::MenuCanvas(kit, "ui/loading_bg");
  canvas->AddComponent<game::Dont_Destroy>();
  nav::Logo(kit, canvas, {0, 420}, {720, 370});
  GameObject* sparkle = kit.Image(canvas, "Sparkle", "fx/sparkle", {300, 560}, {120, 120});
  nav::Pulse(sparkle, 0.6f, 1.6f);
  vel::Text* tipText = kit.Label(canvas, "Tip", tip, {0, -380}, {900, 160}, 44);
  tipText->color = nav::kWhite;

  // The whole screen is the continue button, disabled until the load is ready.
  GameObject* ctl = kit.Button(canvas, "LoadingButton", "", {0, 0}, {1080, 1920});
  ctl->GetComponent<vel::Image>()->color = {1, 1, 1, 0};
  auto* h = ctl->AddComponent<game::LoadingHandeler_Vek>();
  h->sceneUnloking = game::SceneUnlocking::FromSceneString;
  h->slider = nav::FillBar(kit, ctl, "Slider", {0, -600}, {760, 64});
  h->sliderText = kit.Label(ctl, "SliderText", "0%", {0, -520}, {300, 70}, 46);
  h->sliderText->color = nav::kWhite;
  vel::Text* loading = kit.Label(ctl, "LoadingText", "Loading...", {0, -690}, {600, 70}, 44);
  loading->color = nav::kWhite;
  h->loadingGameObject = loading->gameObject();
  vel::Text* tap = kit.Label(ctl, "TapToContinue", "Tap to continue", {0, -690}, {700, 80}, 54);
  tap->color = nav::kWhite;
  tap->bold = true;
  h->TapToContinueGameObject = tap->gameObject();
  h->TapToContinueGameObject->SetActive(false);
  kit.Bind(ctl, h, "LoadNextScene");
  // One of the maker's apps while the scene loads (only while the list is on).
  SelfPromotionWindow(kit, canvas);
  // The splash controller rides along and keeps still on the loading screens.
  ctl->AddComponent<game::Splashoading>();
}

}  // namespace

void BuildLoadingScene(Scene& s) { BuildLoading(s, "Every look you finish earns coins for new outfits."); }

void BuildLoading2Scene(Scene& s) { BuildLoading(s, "Tip: locked items open with coins, and stay yours."); }

}  // namespace vel::content
