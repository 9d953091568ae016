// The star bar on the event lists and its flying star.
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

// Plays the collecting of stars on the MainMenu scene and the loop that sends one star along its
// path. Calls into components go through engine.Dispatch, and simulated time then runs until their
// effects can be read. The static counter of star_gotopos is shared by the stars: five collected
// give 4, the sixth wraps it to -1 and the next gives 0.
TEST_F(EventListTest, SixStarsCompleteTheBarAndTheSeventhStartsAgain) {
  Load("MainMenu");
  Frames(2);
  auto* bar = Find("star_bar");
  auto lit = [&] {
    int n = 0;
    // A slot counts only at an x scale of exactly 1, so growth must have ended before lit() is
    // read.
    for (int i = 1; i <= 6; ++i) n += Find("StarSlot" + std::to_string(i))->transform.localScale.x == 1;
    return n;
  };
  auto collect = [&](const std::string& star) {
    engine.Dispatch([&] { Find(star)->GetComponent<star_gotopos>()->star_press(); });
    Wait(0.7);
  };
  for (int i = 1; i <= 5; ++i) collect("Star" + std::to_string(i));
  EXPECT_EQ(lit(), 5);
  EXPECT_EQ(star_gotopos::counter(), 4);
  collect("FlyingStar");
  EXPECT_EQ(lit(), 6);
  EXPECT_EQ(star_gotopos::counter(), -1);
  EXPECT_FALSE(bar->GetComponent<Button>()->enabled());
  EXPECT_TRUE(Find("star_submit")->GetComponent<AudioSource>()->isPlaying());
  collect("FlyingStar");
  EXPECT_EQ(star_gotopos::counter(), 0);
}

TEST_F(EventListTest, FlyingStarLoopIsNeverDoubled) {
  Load("MainMenu");
  Frames(1);
  GameObject* fly = Find("FlyingStar");
  auto* f = fly->GetComponent<flying_star>();
  int routines = engine.scheduler.RunningCount();
  engine.Dispatch([&] { f->strt(); });
  EXPECT_EQ(engine.scheduler.RunningCount(), routines);
  Wait(9.1);
  EXPECT_TRUE(engine.tweens.IsMovingOnPath(fly));
  // Tapped in flight it leaves the path and restarts one loop 4 s after the sparkle lands.
  engine.Dispatch([&] { fly->GetComponent<star_gotopos>()->flyingstar_press(); });
  EXPECT_FALSE(engine.tweens.IsMovingOnPath(fly));
  // 0.6 s for the landing, the 4 s pause, then the same 9.1 s as above.
  Wait(0.6 + 4 + 9.1);
  EXPECT_TRUE(engine.tweens.IsMovingOnPath(fly));
}

}  // namespace
}  // namespace vel::game
