// The profile panel and the picture chooser of the mode selection hub.
#include <string>

#include "game/progress/profile_panel.h"
#include "game/state/game_manager.h"
#include "tests/harness/harness.h"

namespace vel::game {
namespace {

class ProfileTest : public testing::GameTest {
 protected:
  // Loads the hub anew, so preferences that the panel is to show must be set before the call.
  // After another Open, look the objects up again instead of using the earlier pointers.
  ProfilePanel* Open() {
    Load("MainSelection");
    Frames(1);
    Tap("ProfileBtn");
    return Find("ProfilePanel/Panel")->GetComponent<ProfilePanel>();
  }
  // Gives the stored text. Text::Shown() is a different thing: what the window displays, which may
  // have a meaning added.
  std::string Shown(const char* name) { return Find(name)->GetComponent<Text>()->text; }
};

TEST_F(ProfileTest, FreshInstallShowsTheFirstTitleAtLevelZero) {
  ProfilePanel* p = Open();
  EXPECT_EQ(p->TagName, "新手");
  EXPECT_EQ(Shown("Tagtxt"), "新手");
  EXPECT_EQ(Shown("Levelcount"), "0");
  EXPECT_EQ(p->TagLevel, "0");
  EXPECT_EQ(p->TagImage->sprite->path, "badge/1");  // as the scene has it
  for (const char* t : {"Totalcoins", "Totalcoins2", "TotalLevel", "TotalEarnedCoins", "TotalWins",
                        "TotalMultiLevelPlayed", "TotalMultiOutOf", "TotalCoinsMulti"})
    EXPECT_EQ(Shown(t), "0") << t;
  EXPECT_EQ(p->MyPic->sprite->path, "profile/1");
  EXPECT_FALSE(Find("ProfilePanel/Panel/MyPic/Placeholder")->activeSelf());
}

TEST_F(ProfileTest, AveragesDivideByTheFreeGamesWon) {
  PlayerPrefs::SetInt("LevelPlayed", 3);
  PlayerPrefs::SetInt("TotalFreeModeRatings", 10);
  PlayerPrefs::SetInt("TotalCoins", 420);
  PlayerPrefs::SetInt("MultiLevelPlayed", 5);
  PlayerPrefs::SetInt("TotalWins", 2);
  PlayerPrefs::SetString("Tagname", "成熟");
  ProfilePanel* p = Open();
  // 10 ratings over 3 games is 3.33, shown as 3 without a fraction.
  EXPECT_EQ(Shown("TotalRating"), "3");
  EXPECT_EQ(Shown("TotalScore"), "0");  // nothing adds to its total
  EXPECT_EQ(Shown("TotalLevel"), "3");
  EXPECT_EQ(Shown("Totalcoins"), "420");
  EXPECT_EQ(Shown("Totalcoins2"), "420");
  EXPECT_EQ(Shown("TotalMultiOutOf"), "5");
  EXPECT_EQ(Shown("TotalWins"), "2");
  EXPECT_EQ(Shown("Tagtxt"), "成熟");
  EXPECT_EQ(Shown("Levelcount"), "3");
  EXPECT_EQ(p->TagLevel, "3");
  EXPECT_EQ(p->TagImage->sprite->path, "badge/3");
}

TEST_F(ProfileTest, TitleMatchesOnlyWithItsExactText) {
  struct Case {
    std::string stored, level, badge;
  };
  // The sixth title carries two line feeds; without them, or empty, badge and level stay.
  for (const Case& c : {Case{"专家\n\n", "6", "badge/6"}, Case{"专家", "0", "badge/1"}, Case{"", "0", "badge/1"},
                        Case{"大师", "7", "badge/7"}}) {
    SCOPED_TRACE(c.stored);
    // The games played stay at 1 while the expected levels are 6, 0 and 7, so the level must
    // follow the title and not this count.
    PlayerPrefs::SetInt("LevelPlayed", 1);
    PlayerPrefs::SetString("Tagname", c.stored);
    // The scene is loaded again for each case, so badge/6 from the first one does not linger: the
    // second, whose text misses the line feeds, is back at the scene's badge/1.
    Open();
    EXPECT_EQ(Shown("Tagtxt"), c.stored);
    EXPECT_EQ(Shown("Levelcount"), c.level);
    EXPECT_EQ(Find("ProfilePanel/Panel/TagImage")->GetComponent<Image>()->sprite->path, c.badge);
  }
}

// The stored text is kept; the window's title labels show its meaning beside it.
TEST_F(ProfileTest, TitleLabelsShowTheTitlesMeaningBesideTheStoredText) {
  struct Case {
    std::string stored, window;
  };
  // The meaning goes in before trailing line feeds, which keep their place at the end. Text that
  // is no known title comes out unchanged.
  for (const Case& c : {Case{"新手", "新手 · Newcomer"}, Case{"熟练", "熟练 · Skilled"}, Case{"专家\n\n", "专家 · Expert\n\n"},
                        Case{"大师", "大师 · Master"}, Case{"somebody", "somebody"}}) {
    SCOPED_TRACE(c.stored);
    PlayerPrefs::SetInt("LevelPlayed", 1);
    PlayerPrefs::SetString("Tagname", c.stored);
    Open();
    Text* t = Find("Tagtxt")->GetComponent<Text>();
    EXPECT_EQ(t->text, c.stored);
    EXPECT_EQ(t->Shown(), c.window);
  }
  Load("Velmira");
  Frames(1);
  // The meaning is not tied to the profile panel: a label in another scene, given a title by plain
  // assignment, shows it too.
  Text* congo = engine.FindAny("TagText", true)->GetComponent<Text>();
  congo->text = "年轻";
  EXPECT_EQ(congo->Shown(), "年轻 · Young");
}

TEST_F(ProfileTest, PictureChoiceShowsEverywhereAndSurvivesTheScene) {
  Load("MainSelection");
  Frames(1);
  Tap("ProfileBtn");
  Tap("ChangePicture");
  // With nothing chosen yet the first picture carries the tick; choosing another must move the
  // tick, not add a second one.
  EXPECT_TRUE(Find("PictureSelection/Panel/Pic1/Tick")->activeSelf());
  Tap("Pic5");
  // The choice lands in two preferences and in the GameManager, and each is checked because the
  // pictures alone would not tell which of them was missed.
  EXPECT_EQ(PlayerPrefs::GetInt("PicNo"), 5);
  EXPECT_EQ(PlayerPrefs::GetInt("PicTrue"), 1);
  EXPECT_EQ(GameManager::Instance().PhotoNo, 5);
  EXPECT_FALSE(Find("PictureSelection/Panel/Pic1/Tick")->activeSelf());
  EXPECT_TRUE(Find("PictureSelection/Panel/Pic5/Tick")->activeSelf());
  EXPECT_EQ(Find("ProfileBtn/MyPic")->GetComponent<Image>()->sprite->path, "profile/5");
  EXPECT_EQ(Find("ProfilePanel/Panel/MyPic")->GetComponent<Image>()->sprite->path, "profile/5")
      << "the profile open under the chooser shows the new picture at once";

  Load("MainSelection");
  Frames(1);
  // Checked before the profile is opened, so the button must get its picture when the scene starts
  // and not as a side effect of opening the panel.
  EXPECT_EQ(Find("ProfileBtn/MyPic")->GetComponent<Image>()->sprite->path, "profile/5");
  Tap("ProfileBtn");
  EXPECT_EQ(Find("ProfilePanel/Panel/MyPic")->GetComponent<Image>()->sprite->path, "profile/5");
  Tap("ChangePicture");
  EXPECT_TRUE(Find("PictureSelection/Panel/Pic5/Tick")->activeSelf());
}

}  // namespace
}  // namespace vel::game
