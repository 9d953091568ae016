// Start-up and the loading screens: the splash bar, the background load behind
// the progress bar, the continue button and the switch-over.
#include <algorithm>
#include <string>

#include "game/ads/ad_hub.h"
#include "game/navigation/loading.h"
#include "game/navigation/navigation.h"
#include "game/navigation/splash.h"
#include "game/state/game_manager.h"
#include "tests/harness/harness.h"

namespace vel::game {
namespace {

using testing::GameTest;

// Runs the start-up and loading scenes in simulated time and reads the bar, label, button, log and
// active scene between steps. The splash leads to the hub by itself; the loading screens prepare a
// scene, then switch on a tap or after a timeout. For Loading2 the target must be in ScenetoLoad
// before the screen loads, as the handler takes its sceneName from there. Since the hub logs a
// line when it starts, counting that line shows whether it was entered twice.
class SplashTest : public GameTest {};

TEST_F(SplashTest, BarFillsIn125FramesAfterTheWaitThenLoadsTheHubOnce) {
  Load("Splash");
  Frames(1);
  auto* splash = Splashoading::intance();
  ASSERT_NE(splash, nullptr);
  Image* bar = splash->Bar;
  // The intro animation ends at 1.4 s; the bar waits 1.2 s more.
  while (!splash->isOK) {
    ASSERT_LT(engine.time.time(), 2.6 + 0.05) << "the bar never started";
    Frames(1);
  }
  EXPECT_GE(engine.time.time(), 2.6 - 1e-6);
  EXPECT_EQ(bar->fillAmount, 0);

  // The cap turns a bar that never fills into a failed count instead of an endless loop.
  int frames = 0;
  while (bar->fillAmount < 1 && frames < 500) {
    Frames(1);
    ++frames;
  }
  // From 0 to 1 in 125 frames is 0.008 a frame on average.
  EXPECT_EQ(frames, 125);
  EXPECT_EQ(bar->fillAmount, 1.f);
  EXPECT_EQ(engine.scenes.activeSceneName(), "Splash");
  Frames(1);
  EXPECT_EQ(engine.scenes.activeSceneName(), "MainSelection");
  // Time for a second load to show: it would log the hub's start again and make the count 2.
  Wait(3);
  EXPECT_EQ(LogCount("LevelStart Selection Start"), 1);
  EXPECT_TRUE(Logged("else"));
}

TEST_F(SplashTest, HidesTheBannerAfterOneSecondAndKeepsTheScreenOn) {
  Load("Splash");
  Wait(0.9);
  EXPECT_EQ(LogCount("Ads: HideBanner"), 0);
  // 0.9 + 0.2 = 1.1 s, so the two checks bracket the one-second mark.
  Wait(0.2);
  EXPECT_EQ(LogCount("Ads: HideBanner"), 1);
  EXPECT_TRUE(engine.device->screenOn);
  EXPECT_FALSE(engine.input.multiTouchEnabled);
}

class LoadingTest : public GameTest {
 protected:
  LoadingHandeler_Vek* Handler() {
    return static_cast<LoadingHandeler_Vek*>(engine.FindBehaviour("LoadingHandeler_Vek"));
  }
  // Runs until the continue button is enabled, checking every frame on the way.
  void RunUntilReady() {
    LoadingHandeler_Vek* h = Handler();
    ASSERT_NE(h, nullptr);
    for (int i = 0; i < 60 * 8 && !h->loadingButton->enabled(); ++i) {
      const std::string& t = h->sliderText->text;
      // std::stoi throws on an empty text; on "42%" it reads 42 and stops at the sign.
      ASSERT_FALSE(t.empty());
      EXPECT_LE(std::stoi(t), 100) << t;
      // A tap that goes through gives an empty result, so text is expected here.
      EXPECT_NE(Script("tap LoadingButton"), "") << "continue was tappable before the load was ready";
      Frames(1);
    }
    ASSERT_TRUE(h->loadingButton->enabled());
  }
};

TEST_F(LoadingTest, ATargetNotInTheBuildListIsLoggedAndTheHubOpensInstead) {
  GameManager::Instance().ScenetoLoad = "Velmira-Atlantis";
  Load("Loading2");
  Wait(1);
  EXPECT_TRUE(Logged("Loading: no scene to load (Velmira-Atlantis)"));
  EXPECT_EQ(engine.scenes.activeSceneName(), "MainSelection") << "not a loading screen that waits for ever";
}

TEST_F(LoadingTest, PercentageStaysWithin100AndContinueWaitsForTheLoad) {
  Load("Loading2");  // the game state still names "MainMenu"
  Frames(1);
  EXPECT_TRUE(Logged("Ads: HideBanner"));
  LoadingHandeler_Vek* h = Handler();
  EXPECT_EQ(h->sceneName, "MainMenu");
  EXPECT_FALSE(h->loadingButton->enabled());
  // Before the load is ready the continue operations do nothing either.
  h->LoadNextScene();
  Frames(2);
  EXPECT_EQ(engine.scenes.activeSceneName(), "Loading2");

  RunUntilReady();
  EXPECT_EQ(h->sliderText->text, "100%");
  EXPECT_FALSE(Find("LoadingText")->activeSelf());
  EXPECT_TRUE(Find("TapToContinue")->activeSelf());
  Tap("LoadingButton");
  Frames(1);
  EXPECT_EQ(engine.scenes.activeSceneName(), "MainMenu");
}

TEST_F(LoadingTest, ReachesTheSceneByTapOrTimeoutWhateverTheBannerSetting) {
  struct Case {
    ShowBannerEnum banner;
    bool tap;
  };
  for (Case c : {Case{ShowBannerEnum::showBanner, true}, Case{ShowBannerEnum::showBanner, false},
                 Case{ShowBannerEnum::hideBanner, true}, Case{ShowBannerEnum::hideBanner, false}}) {
    SCOPED_TRACE(std::string(c.banner == ShowBannerEnum::showBanner ? "show" : "hide") + (c.tap ? " tap" : " timeout"));
    Load("MainSelection");
    Frames(1);
    AssignAdIds_Vek::Instance().showBanner = c.banner;
    Load("Loading");
    Frames(1);
    RunUntilReady();
    if (c.tap) {
      Tap("LoadingButton");
      Frames(1);
    } else {
      // 9.9 s is just short of the ten-second timeout and 10.1 s just past it, counted from the
      // moment the button is enabled.
      Wait(9.9);
      EXPECT_EQ(engine.scenes.activeSceneName(), "Loading");
      Wait(0.2);
    }
    EXPECT_EQ(engine.scenes.activeSceneName(), "MainSelection");
  }
}

TEST_F(LoadingTest, TapAndTimeoutTogetherSwitchOnce) {
  Load("Loading");
  Frames(1);
  RunUntilReady();
  LoadingHandeler_Vek* h = Handler();
  // Both calls run in one dispatch, before a frame can carry out the switch, so the second meets a
  // switch already requested.
  engine.Dispatch([&] {
    h->CallToNextScene();
    h->LoadNextScene();
  });
  Frames(1);
  EXPECT_EQ(engine.scenes.activeSceneName(), "MainSelection");
  Wait(1);
  EXPECT_EQ(LogCount("LevelStart Selection Start"), 1);
}

TEST_F(LoadingTest, CrossPromotionScreenLoadsNothing) {
  engine.scenes.AddToBuild("PromoLoading", [](Scene& s) {
    GameObject* g = s.CreateObject("Promo");
    g->AddComponent<Button>();
    auto* h = g->AddComponent<LoadingHandeler_Vek>();
    h->IsForCrossPromotion = true;
    GameObject* bar = s.CreateObject("Bar");
    h->slider = bar->AddComponent<Image>();
    // Half full is neither end of the range, so a write by the progress code would show.
    h->slider->fillAmount = 0.5f;
  });
  Load("PromoLoading");
  Wait(20);
  LoadingHandeler_Vek* h = Handler();
  EXPECT_EQ(h->sceneToLoad, nullptr);
  EXPECT_EQ(h->slider->fillAmount, 0.5f);
  // The Button on the same object is not picked up; the field stays null, and LoadNextScene below
  // has to cope with that.
  EXPECT_EQ(h->loadingButton, nullptr);
  h->LoadNextScene();
  Frames(2);
  EXPECT_EQ(engine.scenes.activeSceneName(), "PromoLoading");
}

}  // namespace
}  // namespace vel::game
