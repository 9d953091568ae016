// The game's set-up: one ad hub made before any scene, the device named from the
// settings, and every scene of the real build list built and run for a few frames.
#include <string>
#include <vector>

#include "content/settings.h"
#include "game/ads/ad_hub.h"
#include "tests/harness/harness.h"

namespace vel {
namespace {

using game::AssignAdIds_Vek;

class GameSetUpTest : public testing::GameTest {};

TEST_F(GameSetUpTest, MakesTheOneHubBeforeAnySceneAndNamesTheDevice) {
  AssignAdIds_Vek* hub = AssignAdIds_Vek::instance();
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(hub->gameObject()->scene(), engine.scenes.persistentScene());
  EXPECT_NE(hub->adCaller, nullptr);
  EXPECT_EQ(&AssignAdIds_Vek::Instance(), hub);
  EXPECT_EQ(engine.device->ProductName(), "Velmira");
  EXPECT_EQ(engine.device->PackageId(), content::Settings().links.packageId);
}

// A scene that cannot be built, or whose behaviours fail in their first frames, shows
// here as an error line rather than in a player's game.
TEST_F(GameSetUpTest, EverySceneOfTheBuildListBuildsAndRuns) {
  std::vector<std::string> errors;
  engine.log.AddListener([&](const std::string& line, LogLevel level) {
    if (level == LogLevel::Error) errors.push_back(engine.scenes.activeSceneName() + ": " + line);
  });
  AssignAdIds_Vek* hub = AssignAdIds_Vek::instance();
  ASSERT_GT(engine.scenes.sceneCountInBuildSettings(), 0);
  for (int i = 0; i < engine.scenes.sceneCountInBuildSettings(); ++i) {
    const std::string& name = engine.scenes.NameAt(i);
    Load(name);
    EXPECT_EQ(engine.scenes.activeSceneName(), name);
    Frames(10);
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
  EXPECT_EQ(AssignAdIds_Vek::instance(), hub) << "one hub for the whole run";
}

TEST(GameWithoutSetUp, AskingForTheHubMakesNoObjectAndIsLoggedOnce) {
  Engine engine;
  game::RegisterAdBehaviours(engine.registry);
  AssignAdIds_Vek& hub = AssignAdIds_Vek::Instance();
  hub.LevelStart("Test");
  EXPECT_EQ(&AssignAdIds_Vek::Instance(), &hub);
  EXPECT_EQ(hub.gameObject(), nullptr) << "a stand-in in no scene";
  EXPECT_EQ(hub.calls.back(), "LevelStart Test");
  EXPECT_NE(hub.adCaller, nullptr);
  EXPECT_EQ(engine.objects.liveCount(), 0);
  int lines = 0;
  for (std::string_view l : engine.log.lines()) lines += l.find("no hub was set up") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace vel
