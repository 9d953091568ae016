// Achievements: the progress queue and the unlock, the panel's rows, the claim
// and the badge, on the hub with the game's own list.
#include "game/progress/achievements.h"

#include "content/progress/achievements_content.h"
#include "tests/harness/harness.h"

namespace vel::testing {
namespace {

namespace k = game::achievement_keys;

// Checks achievements from a call that adds progress through to the notification, the panel's row,
// the claim and the badge. Progress is kept as a stored float under the achievement's key; the
// updater raises it and shows either a queued progress note or the unlock, while the manager
// builds a row for each achievement from the same stored values. A claim pays the coins, stores a
// flag and lowers the shared badge count. The hub has to be open before the updater or a row is
// used, and the panel before a row is looked up.
class AchievementTest : public GameTest {
 protected:
  // Asks for the current instance on each call, so no test holds a reference across a reload of
  // the hub.
  game::AchievementUpdater& Updater() { return *game::AchievementUpdater::Instance(); }
  GameObject* Progress() { return Updater().achivementUpdateNotification; }
  GameObject* Unlock() { return Updater().achivementUnlockNotification; }
  // Accepts description and already; any other word reads the added points, so a misspelt field
  // does not fail by itself.
  std::string Note(GameObject* n, const char* field) {
    auto* note = n->GetComponent<game::AchivementUnlockNotification>();
    Text* t = std::string(field) == "description" ? note->descriptionText
              : std::string(field) == "already"   ? note->alreadyPoints
                                                  : note->addingPoints;
    return t->text;
  }
  int Badge() { return game::RGF_GlobalConstant::Get().notificationCount; }
  void OpenHub() {
    Load("MainSelection");
    Frames(2);
  }
  void OpenPanel() {
    Tap("AchievementsBtn");
    Frames(1);
  }
  // The row that shows the achievement named `name`.
  game::AchievementItem* Row(const std::string& name) {
    // Matches the title shown on the row, not the stored key, and gives null if there is no such
    // row.
    for (GameObject* r : game::AchievementManager::instance()->AchivementObjGenrated)
      if (auto* i = r->GetComponent<game::AchievementItem>(); i->name->text == name) return i;
    return nullptr;
  }
  // A process started anew on the same stored values: the process-wide lists and
  // the badge's count start empty again, the services and the hub are made anew.
  void Restart() {
    // The count and the targets are renewed before the hub loads, so the hub works from a fresh
    // start. PlayerPrefs is left alone, which is what makes this a restart and not a new player.
    engine.Provide(std::make_shared<game::RGF_GlobalConstant>());
    game::AchievementManager::RegisterTargets(content::AchievementList());
    OpenHub();
  }
};

TEST_F(AchievementTest, ProgressBelowTheTargetIsShownInCallOrderFor2sEach) {
  OpenHub();
  // Both calls fall in one dispatch, so the second is queued before the first has been shown.
  engine.Dispatch([&] {
    Updater().Add(k::ChallengeWins, 1);
    Updater().Add(k::ItemsBought, 2);
  });
  EXPECT_FALSE(Progress()->activeSelf()) << "0.1 s before the first";
  // Just past the 0.1 s delay before a note appears.
  Wait(0.15);
  ASSERT_TRUE(Progress()->activeSelf());
  EXPECT_EQ(Note(Progress(), "description"), k::ChallengeWins);
  EXPECT_EQ(Note(Progress(), "already"), "0");
  EXPECT_EQ(Note(Progress(), "adding"), "+1");
  Wait(1.8);
  EXPECT_EQ(Note(Progress(), "description"), k::ChallengeWins) << "still the first at 1.95 s";
  // The clock is now at 2.25 s: the first note ran from 0.1 to 2.1 s and the second began at 2.2
  // s.
  Wait(0.3);  // hidden at 2.1 s, the next 0.1 s later
  ASSERT_TRUE(Progress()->activeSelf());
  EXPECT_EQ(Note(Progress(), "description"), k::ItemsBought);
  EXPECT_EQ(Note(Progress(), "adding"), "+2");
  // At 4.35 s the second note, due to end at 4.2 s, is gone and the queue has run dry.
  Wait(2.1);
  EXPECT_FALSE(Progress()->activeSelf());
  EXPECT_FALSE(Updater().playing);
  EXPECT_TRUE(Updater().dictionaryToQue.empty());
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(k::ItemsBought), 2);
}

TEST_F(AchievementTest, AnIncrementThatReachesOrPassesTheTargetShowsOnlyTheUnlockOnce) {
  OpenHub();
  // The badge is compared with its earlier value, so the test does not depend on what the hub
  // counted on opening.
  const int before = Badge();
  engine.Dispatch([&] { Updater().Add(k::ItemsBought, 9); });  // target 5
  EXPECT_TRUE(Unlock()->activeSelf());
  EXPECT_EQ(Note(Unlock(), "description"), std::string(k::ItemsBought) + "  is Unlocked");
  EXPECT_TRUE(Updater().dictionaryToQue.empty()) << "not queued as progress";
  EXPECT_EQ(Badge(), before + 1);
  // The flag under the key plus unlock marks the announcement as made; later progress then stays
  // silent.
  EXPECT_EQ(PlayerPrefs::GetInt(std::string(k::ItemsBought) + "unlock"), 1);
  Wait(2.2);
  EXPECT_FALSE(Unlock()->activeSelf());
  engine.Dispatch([&] { Updater().Add(k::ItemsBought, 1); });
  // Longer than the 0.1 s delay, so a wrongly queued note would be on screen by now.
  Wait(0.3);
  EXPECT_FALSE(Unlock()->activeSelf() || Progress()->activeSelf()) << "an unlocked one only grows";
  // The stored value keeps its full total, 9 + 1 = 10, even beyond the target.
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(k::ItemsBought), 10);
  EXPECT_EQ(Badge(), before + 1);
  OpenPanel();
  // Only the display is capped: 10 is stored, but the row reads 5 and the bar stays full.
  EXPECT_EQ(Row("Shopper")->curentProgress->text, "5") << "the row shows the target";
  EXPECT_FLOAT_EQ(Row("Shopper")->progressSlider->fillAmount, 1);
}

TEST_F(AchievementTest, TheRowsShowProgressTargetAndRewardAsStored) {
  PlayerPrefs::SetFloat(k::BronzeFree, 14);
  PlayerPrefs::SetFloat(k::RankTitles, 2.5f);
  OpenHub();
  OpenPanel();
  game::AchievementItem* bronze = Row("Rising Star");
  ASSERT_NE(bronze, nullptr);
  EXPECT_EQ(bronze->curentProgress->text, "14");
  EXPECT_EQ(bronze->target->text, "35");
  EXPECT_EQ(bronze->rewardText->text, "100");
  // 14 of 35 is 0.4 of the bar.
  EXPECT_FLOAT_EQ(bronze->progressSlider->fillAmount, 0.4f);
  EXPECT_TRUE(bronze->rewardImage->activeSelf());
  EXPECT_FALSE(bronze->claimBtn->activeSelf());
  // Fractions are shown as stored, neither rounded nor cut to a whole number.
  EXPECT_EQ(Row("Climber")->curentProgress->text, "2.5");
  EXPECT_EQ(game::AchievementManager::instance()->AchivementObjGenrated.size(), content::AchievementList().size());
}

TEST_F(AchievementTest, AClaimPaysExactlyTheShownRewardOnceAlsoAcrossARestart) {
  // Progress alone makes the row claimable; no unlock flag is stored here.
  PlayerPrefs::SetFloat(k::PhotosTaken, 5);
  PlayerPrefs::SetInt("TotalCoins", 10);
  OpenHub();
  OpenPanel();
  game::AchievementItem* row = Row("Photographer");
  ASSERT_TRUE(row->claimBtn->activeInHierarchy());
  EXPECT_FALSE(row->rewardImage->activeSelf());
  // The expected payment is read from the row, so the test holds the game to the amount the player
  // sees, whatever the list says.
  const int shown = std::stoi(row->rewardText->text);
  const int badge = Badge();
  Tap("claimBtn");  // the one claimable row's
  EXPECT_EQ(PlayerPrefs::GetInt("TotalCoins"), 10 + shown);
  EXPECT_EQ(PlayerPrefs::GetInt("isPhotographer"), 1);
  EXPECT_EQ(Badge(), badge - 1);
  EXPECT_FALSE(row->claimBtn->activeSelf());
  EXPECT_TRUE(row->claimedImage->activeSelf());
  EXPECT_TRUE(Find("celebration")->GetComponent<AudioSource>()->isPlaying());
  EXPECT_TRUE(Find("CoinsParticle")->GetComponent<ParticleSystem>()->emitting());
  Wait(0.3);
  // The icon slides to its claimed place, which the wait above allows for.
  EXPECT_FLOAT_EQ(row->achevmenticon->transform.localPosition.x, 434);
  EXPECT_FLOAT_EQ(row->achevmenticon->transform.localPosition.y, -1);
  // Calls the handler directly, as the button is hidden by now. The claim itself must refuse to
  // pay twice and not rely on the button being out of reach.
  engine.Dispatch([&] { row->ClaimBtn(); });  // a second claim by any road
  EXPECT_EQ(PlayerPrefs::GetInt("TotalCoins"), 10 + shown);

  Restart();
  OpenPanel();
  row = Row("Photographer");
  EXPECT_FALSE(row->claimBtn->activeSelf());
  EXPECT_TRUE(row->claimedImage->activeSelf());
  // After a restart the icon is already in its claimed place, with no new claim to move it there.
  EXPECT_FLOAT_EQ(row->achevmenticon->transform.localPosition.x, 434);
  EXPECT_EQ(Badge(), 0) << "a claimed one is never counted again";
  EXPECT_EQ(PlayerPrefs::GetInt("TotalCoins"), 10 + shown);
}

TEST_F(AchievementTest, TheBadgeCountsUnclaimedUnlocksOnceAndHidesAtZero) {
  // Stored before the restart, so both unlocks are found by counting the saved progress and not
  // through the updater.
  PlayerPrefs::SetFloat(k::PhotosTaken, 6);
  PlayerPrefs::SetFloat(k::ChallengeWins, 3);
  Restart();
  GameObject* circle = Find("AchievementsBtn/notificationCircle");
  EXPECT_EQ(Badge(), 2);
  EXPECT_TRUE(circle->activeSelf());
  EXPECT_EQ(Find("AchievementsBtn/notificationCircle/notificationCircleText")->GetComponent<Text>()->text, "2");
  OpenPanel();
  // Builds a second set of rows while the process-wide count lives on, which is where the same
  // unlocks could be counted twice.
  OpenHub();  // the hub and its panel made anew
  OpenPanel();
  EXPECT_EQ(Badge(), 2) << "a manager made again does not count the same rows again";
  engine.Dispatch([&] { Row("Photographer")->ClaimBtn(); });
  engine.Dispatch([&] { Row("Champion")->ClaimBtn(); });
  Frames(1);
  EXPECT_EQ(Badge(), 0);
  circle = Find("AchievementsBtn/notificationCircle");  // the hub's new one
  EXPECT_FALSE(circle->activeSelf());
  // Set by hand to show that the circle tests for exactly 0 and not for a positive count.
  game::RGF_GlobalConstant::Get().notificationCount = -1;
  Frames(1);
  EXPECT_TRUE(circle->activeSelf()) << "any count but 0 shows";
}

TEST_F(AchievementTest, AKeyNoAchievementCarriesIsStoredAndShowsNothing) {
  OpenHub();
  // Progress is saved even if no achievement uses the key, and with no target to compare there is
  // nothing to announce.
  engine.Dispatch([&] { Updater().Add("NoSuchGoal", 3); });
  Wait(0.3);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("NoSuchGoal"), 3);
  EXPECT_FALSE(Progress()->activeSelf() || Unlock()->activeSelf());
}

TEST_F(AchievementTest, ThePanelSlidesInFromAbove) {
  OpenHub();
  OpenPanel();
  GameObject* content = Find("AchievementPanel/Holder/Content");
  // The whole way is about 899 units in one second, or about 15 for a frame at 60 a second, so a
  // tolerance of 16 allows for the frame already run.
  EXPECT_NEAR(content->transform.localPosition.y, 915, 16) << "starts above, one frame in";
  Wait(0.5);
  // Halfway between 915 and 15.9 is about 465.5; one more frame of 15 gives 450.5.
  EXPECT_NEAR(content->transform.localPosition.y, 450.5, 8) << "linear: halfway and a frame";
  Wait(0.6);
  EXPECT_NEAR(content->transform.localPosition.y, 15.90007f, 1e-3);
  EXPECT_FLOAT_EQ(content->transform.localPosition.x, 299.4f);
  Tap("AchievementClose");
  EXPECT_FALSE(Shown("AchievementPanel"));
}

}  // namespace
}  // namespace vel::testing
