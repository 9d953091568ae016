/*
 * Builds a small demo screen around one counter behaviour. Taps are kept in the preferences and
 * the label is rewritten from there, so the count has no second copy in the object. The star is
 * animated in two independent ways, a tween for its size and a routine for its opacity. A separate
 * diagnostic component serves the test buttons at the bottom.
 */
#include "content/demo/demo_scene.h"

#include "content/scene_kit.h"
#include "game/photo/general_script.h"
#include "game/photo/take_img.h"

namespace vel::content {

namespace {

class DemoCounter : public Behaviour {
 public:
  Text* label = nullptr;
  GameObject* star = nullptr;

  void Start() override {
    Show();
    // Read once at the start, so a star assigned later would neither pulse nor blink.
    if (star) {
      // Grows to 1.2 times its size in 0.6 seconds and shrinks back in the same time, without end.
      Tween().Scale(star, {1.2f, 1.2f, 1}, 0.6f).SetEase(Ease::InOutSine).SetLoopPingPong();
      StartRoutine(Blink());
    }
    Invoke("Greet", 0.5f);
  }
  void CountTap() {
    // Stored before Show runs, because Show reads the number back from the preferences.
    PlayerPrefs::SetInt("DemoTaps", PlayerPrefs::GetInt("DemoTaps") + 1);
    Show();
  }
  void Greet() { Debug::Log("Demo ready"); }
  void Reset() {
    PlayerPrefs::SetInt("DemoTaps", 0);
    Show();
  }

 private:
  void Show() {
    if (label) label->text = "Taps: " + std::to_string(PlayerPrefs::GetInt("DemoTaps"));
  }
  // Uses the star without a null check; Start launches the routine only when there is one.
  Routine Blink() {
    while (true) {
      co_await Seconds(1.0f);
      // Switches between 1 and 0.6 each second, so a full blink takes two seconds. The image is
      // looked up each time, and a star without one is left alone.
      if (auto* i = star->GetComponent<Image>()) i->color.a = i->color.a < 1 ? 1.f : 0.6f;
    }
  }
};

}  // namespace

void RegisterDemoBehaviours(Registry& r) {
  // Buttons are bound to operations by these names, as CountButton is to "CountTap" below.
  r.Register<DemoCounter>("DemoCounter")
      .Op<&DemoCounter::CountTap>("CountTap")
      .Op<&DemoCounter::Greet>("Greet")
      .Op<&DemoCounter::Reset>("Reset");
}

void BuildDemoScene(Scene& s) {
  SceneKit kit(s);
  GameObject* canvas = kit.Canvas("Canvas", 0);
  kit.Image(canvas, "Background", "bag/1", {0, 0}, {1080, 1920});
  Text* title = kit.Label(canvas, "Title", "Velmira", {0, 700}, {900, 160}, 96);
  title->color = Color::FromBytes(251, 48, 170);
  GameObject* star = kit.Image(canvas, "Star", "ui/star", {0, 300}, {200, 200});
  Text* count = kit.Label(canvas, "Count", "", {0, 0}, {800, 120}, 64);
  GameObject* button = kit.Button(canvas, "CountButton", "ui/button", {0, -300}, {420, 140});
  kit.Label(button, "Label", "Tap me", {0, 0}, {400, 120}, 54)->color = Color{1, 1, 1, 1};
  GameObject* ctl = s.CreateObject("Demo");
  auto* d = ctl->AddComponent<DemoCounter>();
  // Both fields have to be set before Start runs, which writes the label and starts the star's
  // animation.
  d->label = count;
  d->star = star;
  kit.Bind(button, d, "CountTap");

  // The diagnostic corner: a capture shared from the cache folder, a test counter,
  // and the share shot of a scene's share control.
  auto* diag = ctl->AddComponent<game::TestAdCalls>();
  diag->RewardedText = kit.Label(canvas, "RewardedText", "0", {0, -520}, {600, 90}, 48);
  GameObject* share = kit.Button(canvas, "TestShareButton", "ui/share", {-220, -700}, {150, 150});
  kit.Bind(share, diag, "TakeScreenShotAndShare");
  GameObject* reward = kit.Button(canvas, "TestRewardButton", "ui/coin", {0, -700}, {150, 150});
  kit.Bind(reward, diag, "RewardScore");
  GameObject* shot = kit.Button(canvas, "ShareScreenButton", "ui/camera", {220, -700}, {150, 150});
  kit.Bind(shot, shot->AddComponent<game::ShareScreenScript_Vek>(), "ShareScreenShot");
  s.CreateObject("GeneralScript")->AddComponent<game::GeneralScript>();
}

}  // namespace vel::content
