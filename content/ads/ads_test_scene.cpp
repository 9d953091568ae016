/*
 * Builds the ads test screen and registers the small behaviour that keeps its tallies. The upper
 * buttons drive the network's own panel component directly. The lower one starts a rewarded video
 * through the game's caller, whose two result lists run the counter. Since only those lists reach
 * the counter, a tally shows how often a list ran, not how often the button was pressed.
 */
#include "content/ads/ads_test_scene.h"

#include "content/navigation/nav_kit.h"
#include "game/ads/adapters.h"
#include "game/ads/rewarded.h"
#include "game/navigation/scene_glue.h"

namespace vel::content {

namespace {

// Counts the runs of a success list and of a failure list, on two texts.
class AdResultCounter : public Behaviour {
 public:
  Text* successes = nullptr;
  Text* failures = nullptr;
  // The count goes up before it is shown, so the first run writes "Success list: 1".
  void Succeeded() { Show(successes, "Success list: ", ++succeeded_); }
  void Failed() { Show(failures, "Failure list: ", ++failed_); }

 private:
  int succeeded_ = 0, failed_ = 0;
  // The log line is written even when no text is set, so the run's log holds each count too.
  void Show(Text* t, const char* what, int n) {
    Debug::Log(std::string("AdsTest: ") + what + std::to_string(n));
    if (t) t->text = what + std::to_string(n);
  }
};

}  // namespace

void RegisterAdsTestBehaviours(Registry& r) {
  // The scene below binds to these operations by name, so a rename has to be made in both places.
  r.Register<AdResultCounter>("AdResultCounter")
      .Op<&AdResultCounter::Succeeded>("Succeeded")
      .Op<&AdResultCounter::Failed>("Failed");
}

void BuildAdsTestScene(Scene& s) {
  SceneKit kit(s);
  GameObject* canvas = nav::MenuCanvas(kit, "bag/1");
  Text* title = kit.Label(canvas, "Title", "Ads test", {0, 780}, {900, 140}, 84);
  title->color = nav::kInk;
  title->bold = true;

  // Network C's panel.
  GameObject* panel = s.CreateObject("MainMenu_Vek");
  auto* c = panel->AddComponent<game::MainMenu_Vek>();
  c->SdkKey = "velmira-test-panel-key-0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqr";
  Text* status = kit.Label(canvas, "StatusText", "", {0, 560}, {940, 90}, 40);
  status->color = nav::kInk;
  GameObject* rewarded = kit.Button(canvas, "RewardedVideoButton", "ui/button", {0, 400}, {720, 140});
  kit.Label(rewarded, "RewardedVideoButtonTitle", "", {0, 0}, {680, 120}, 50)->color = nav::kWhite;
  kit.Bind(rewarded, c, "PreloadOrShowRewardedInterstitial");
  kit.Bind(nav::TextButton(kit, canvas, "InterstitialButton", "ui/button", {0, 230}, {720, 140}, "Show Interstitial", 50),
           c, "ShowInterstitial");
  kit.Bind(nav::TextButton(kit, canvas, "BannerButton", "ui/button", {0, 60}, {720, 140}, "Show Banner", 50), c,
           "ShowBanner");

  // A rewarded video through the game's own request, with counted lists.
  GameObject* video = nav::TextButton(kit, canvas, "WatchVideoButton", "ui/button", {0, -200}, {720, 140}, "Watch a video", 50);
  auto* caller = video->AddComponent<game::RewardVideoAdCaller_Vek>();
  auto* counter = video->AddComponent<AdResultCounter>();
  // Show replaces the whole text, so the starting wording has to match the prefix passed there or
  // the label changes on the first result.
  counter->successes = kit.Label(canvas, "Successes", "Success list: 0", {0, -360}, {800, 80}, 44);
  counter->failures = kit.Label(canvas, "Failures", "Failure list: 0", {0, -450}, {800, 80}, 44);
  counter->successes->color = counter->failures->color = nav::kInk;
  kit.BindList(caller->OnWatchVideoSuccess, video->name, counter, "Succeeded");
  kit.BindList(caller->OnWatchVideoFailed, video->name, counter, "Failed");
  kit.Bind(video, caller, "CallRewardedVideo");
  kit.Bind(nav::RoundButton(kit, canvas, "Home", "ui/home", {0, -760}), video->AddComponent<game::SceneOpener>(),
           "OpenScene", std::string("MainSelection"));
}

}  // namespace vel::content
