// The main menu: its play bar, back key and privacy panel.
#include <algorithm>
#include <string>

#include "game/ads/ad_hub.h"
#include "game/locks/locking.h"
#include "game/navigation/common.h"
#include "game/navigation/flying_star.h"
#include "game/navigation/main_menu.h"
#include "game/navigation/main_selection.h"
#include "game/navigation/rating.h"
#include "game/state/game_manager.h"
#include "tests/game/navigation/menus_fixture.h"

namespace vel::game {
namespace {

TEST_F(HubTest, MainMenuPlayBarBackKeyAndPrivacy) {
  Load("MainMenu");
  Frames(1);
  EXPECT_TRUE(Find("PrivacyPanel")->activeSelf());
  Tap("AcceptPrivacy");
  EXPECT_EQ(PlayerPrefs::GetInt("PrivacyPolicy"), 1);
  EXPECT_FALSE(Find("PrivacyPanel")->activeSelf());

  Back();
  EXPECT_TRUE(Find("ExitDialog")->activeSelf());
  Back();
  EXPECT_TRUE(Find("ExitDialog")->activeSelf());
  Tap("NoExit");
  EXPECT_FALSE(Find("ExitDialog")->activeSelf());

  Tap("PlayBtn");
  EXPECT_FALSE(engine.FindTappable("PlayBtn"));
  Wait(2.4);
  EXPECT_EQ(engine.scenes.activeSceneName(), "MainMenu");
  Wait(0.2);
  EXPECT_EQ(engine.scenes.activeSceneName(), "MainSelection");

  // Accepted once, the notice stays away.
  Load("MainMenu");
  Frames(1);
  EXPECT_FALSE(Find("PrivacyPanel")->activeSelf());
}

}  // namespace
}  // namespace vel::game
