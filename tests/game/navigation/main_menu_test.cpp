// The main menu: its play bar, back key and privacy panel.
#include <algorithm>
#include <functional>
#include <vector>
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

namespace vel::game {
namespace {

// Decorations (the menu's stars and their bar, sparkles) drift and pulse: a pop-up
// and its dim must be drawn over them, in every scene, or they cross its title and
// close button. A pop-up's own sparkles are part of it.
TEST_F(HubTest, DecorationsAreDrawnUnderEveryPopUpInEveryScene) {
  auto decoration = [](const GameObject* g) {
    const Image* img = g->GetComponent<Image>();
    return g->tag == "stars" || g->tag == "flying_star" || g->name == "star_bar" ||
           (img && img->sprite && img->sprite->path.rfind("fx/", 0) == 0);
  };
  auto popUp = [](const GameObject* g) {  // a dim over the whole canvas
    const Image* img = g->GetComponent<Image>();
    return img && !img->sprite && img->color.a > 0 && img->color.a < 1 && g->transform.size.x >= 1080 &&
           g->transform.size.y >= 1920;
  };
  auto inPopUp = [&](const GameObject* g) {
    for (; g; g = g->parent())
      if (popUp(g)) return true;
    return false;
  };
  std::vector<std::string> over;
  for (int i = 0; i < engine.scenes.sceneCountInBuildSettings(); ++i) {
    const std::string& name = engine.scenes.NameAt(i);
    Load(name);
    Frames(2);
    for (const auto& root : engine.scenes.activeScene()->roots()) {
      std::vector<const GameObject*> order;  // drawing order within one canvas
      std::function<void(const GameObject*)> walk = [&](const GameObject* g) {
        order.push_back(g);
        for (const auto& c : g->children()) walk(c.get());
      };
      walk(root.get());
      for (size_t p = 0; p < order.size(); ++p) {
        if (!popUp(order[p])) continue;
        for (size_t k = p + 1; k < order.size(); ++k)
          if (decoration(order[k]) && !inPopUp(order[k]))
            over.push_back(name + ": " + order[k]->name + " over " + order[p]->name);
      }
    }
  }
  EXPECT_EQ(over, std::vector<std::string>{});
}

}  // namespace
}  // namespace vel::game
