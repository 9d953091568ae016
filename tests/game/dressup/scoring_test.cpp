// Free-mode scoring: the judgement table, coins and style score, best score, the
// title ladder, the multi-mode unlock, and scenes that are not scored.
#include <functional>

#include "content/dressup/dressup_scene.h"
#include "game/state/rank_ladder.h"
#include "tests/game/dressup/velmira_fixture.h"

namespace vel::testing {
namespace {

using game::DressUp;

// Plays whole games with chosen looks and checks the verdict, the coins, the style score and the
// progress kept in preferences. Play reopens the scene, so flags and garments start afresh, while
// the preferences carry over; it therefore reports coin changes rather than totals. Tests that
// play twice rely on this to see what a second game does to the first one's records. The title
// ladder is also checked without the scene, and a renamed scene shows that winning depends on the
// scene's name.
class ScoringTest : public VelmiraTest {
 protected:
  struct Result {
    int coins, earned, style;
    bool congo, failed, celebration;
  };
  // Plays one game in a freshly loaded scene and reports what it changed.
  Result Play(const std::function<void(DressUp*)>& dress) {
    Open();
    PastDescription();
    int coins = PlayerPrefs::GetInt("TotalCoins"), earned = PlayerPrefs::GetInt("EarnedCoins");
    dress(d);
    // Silences anything started while dressing, so a sound still playing at the end must come from
    // the submission.
    d->CelebrationSound->Stop();
    Submit();
    Wait(0.1);
    return {PlayerPrefs::GetInt("TotalCoins") - coins, PlayerPrefs::GetInt("EarnedCoins") - earned, d->StyleScore,
            Shown("Congo"), Shown("FailedPanel"), d->CelebrationSound->isPlaying()};
  }
  static void Complete(DressUp* d) {
    d->DressChange(3);
    d->NecklaceChange(2);
    d->BlushChange(1);
  }
};

TEST_F(ScoringTest, TheJudgementTable) {
  // Inside this test the enumerator Complete hides the fixture's function of the same name, which
  // is why the table writes ScoringTest::Complete for the look.
  enum Judged { Complete, Partial, Failed };
  struct Case {
    const char* look;
    std::function<void(DressUp*)> dress;
    Judged judged;
  };
  // Three groups decide: a garment, a jewel, and face or make-up, where skin tone and a wig count
  // as face. All three make a complete look, a garment with any group lacking is partial, and no
  // garment fails. The nine-piece look stays partial because shoes, crown and bag are not jewels.
  const Case cases[] = {
      {"dress, necklace, blush", ScoringTest::Complete, Complete},
      {"short dress, earrings, wig", [](DressUp* d) { d->ShortDressesChange(2); d->EaringChange(1); d->HairChange(4); },
       Complete},
      {"sari, bracelet, skin tone", [](DressUp* d) { d->MexiChange(3); d->BracletChange(2); d->SkinToneChange(2); },
       Complete},
      {"a top only", [](DressUp* d) { d->TopChange(1); }, Partial},
      {"dress with shoes, crown, bag and full make-up but no jewel",
       [](DressUp* d) {
         d->DressChange(1);
         d->ShoesChange(1);
         d->CrownChange(1);
         d->BagsChange(1);
         d->SkinToneChange(2);
         d->BlushChange(2);
         d->EyeChange(2);
         d->LipsStickChange(2);
         d->HairChange(2);
       },
       Partial},
      {"a dress and a necklace, no make-up", [](DressUp* d) { d->DressChange(1); d->NecklaceChange(1); }, Partial},
      {"jewels and make-up, no garment", [](DressUp* d) { d->NecklaceChange(1); d->BlushChange(1); }, Failed},
      {"nothing at all", [](DressUp*) {}, Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.look);
    Result r = Play(c.dress);
    if (c.judged == Failed) {
      EXPECT_TRUE(r.failed);
      EXPECT_FALSE(r.congo);
      // The 10 to 17 points of a failed game go into EarnedCoins and onto the panel but never into
      // TotalCoins, so the two changes differ here and are equal after a win.
      EXPECT_EQ(r.coins, 0) << "a failed game credits no coins";
      EXPECT_GE(r.earned, 10);
      EXPECT_LE(r.earned, 17);
      EXPECT_EQ(d->Score1Text->text, std::to_string(r.earned));
      continue;
    }
    EXPECT_TRUE(r.congo);
    EXPECT_FALSE(r.failed);
    EXPECT_GE(r.coins, 54);
    EXPECT_LE(r.coins, 87);
    // Together with the limits this means the award is three times a whole number from 18 to 29: 3
    // x 18 = 54 and 3 x 29 = 87.
    EXPECT_EQ(r.coins % 3, 0);
    EXPECT_EQ(r.earned, r.coins);
    EXPECT_EQ(d->EarningCoins->text, std::to_string(r.coins));
    EXPECT_EQ(d->StyleScoreTxt->text, std::to_string(r.style));
    EXPECT_EQ(game::GameManager::Instance().Scoring, r.coins);
    if (c.judged == Complete) {
      // The bands do not touch: complete gives 8 or 9, partial 4 to 6, so the style score alone
      // tells the two apart.
      EXPECT_GE(r.style, 8);
      EXPECT_LE(r.style, 9);
      EXPECT_FALSE(r.celebration);
    } else {
      EXPECT_GE(r.style, 4);
      EXPECT_LE(r.style, 6);
      EXPECT_TRUE(r.celebration) << "a partial look plays the celebration sound";
    }
  }
}

TEST_F(ScoringTest, TheFirstWinStoresTitleBestScoreAndUnlocksMultiModeWithItsPopUpOnce) {
  Result r = Play(ScoringTest::Complete);
  EXPECT_EQ(PlayerPrefs::GetString("Tagname"), "新手");
  EXPECT_EQ(PlayerPrefs::GetInt("BrisoletDressLevelPlayed"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("BrisoletDressScore"), r.style);
  // With nothing stored before, the running total and the best score both equal this one game's
  // style score.
  EXPECT_EQ(PlayerPrefs::GetInt("TotalFreeModeRatings"), r.style);
  EXPECT_EQ(PlayerPrefs::GetInt("LevelPlayed"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("Multi-Velmira"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("PopUpTrue"), 1);
  EXPECT_TRUE(Logged("PlayerPref coins wala = " + std::to_string(r.coins)));
  EXPECT_TRUE(HubCalled("LevelComplete FreeMode Complete"));

  Play(ScoringTest::Complete);
  // The flag is written again by the second win, to 0, so the pop-up belongs only to the win that
  // opened multi mode.
  EXPECT_EQ(PlayerPrefs::GetInt("PopUpTrue"), 0) << "multi mode was already open";
  EXPECT_EQ(PlayerPrefs::GetString("Tagname"), "年轻");
}

TEST_F(ScoringTest, ALowerStyleScoreLeavesTheBestAndAFailedGameLeavesTheTitle) {
  PlayerPrefs::SetInt("BrisoletDressScore", 9);
  PlayerPrefs::SetString("Tagname", "成熟");
  // A top alone is partial and scores at most 6, below the stored 9. It still counts as a win, so
  // the title moves up one rung.
  Play([](DressUp* d) { d->TopChange(1); });
  EXPECT_EQ(PlayerPrefs::GetInt("BrisoletDressScore"), 9);
  EXPECT_EQ(PlayerPrefs::GetString("Tagname"), "成人");
  Play([](DressUp*) {});
  EXPECT_EQ(PlayerPrefs::GetString("Tagname"), "成人");
  // Only the first of the two games was counted; the failed one leaves the counter at 1.
  EXPECT_EQ(PlayerPrefs::GetInt("BrisoletDressLevelPlayed"), 1);
}

TEST_F(ScoringTest, TheTitleClimbsForSevenCountedGamesAndTheEighthLeavesIt) {
  const std::vector<std::string> expected{"新手", "年轻", "成熟", "成人", "熟练", "专家\n\n", "大师"};
  for (const std::string& title : expected) {
    // Called directly, without playing, because counting a game and moving the title both happen
    // in this method.
    d->StyleScoreAddSave();
    EXPECT_EQ(PlayerPrefs::GetString("Tagname"), title);
    EXPECT_EQ(d->Tag, title);
  }
  // Puts the title back on the fourth rung. If the eighth game still climbed, it would become the
  // fifth, so an unchanged title shows that the count ends the climb and not the top of the
  // ladder.
  PlayerPrefs::SetString("Tagname", "成人");  // as if the multi mode had moved it meanwhile
  d->StyleScoreAddSave();
  EXPECT_EQ(PlayerPrefs::GetInt("BrisoletDressLevelPlayed"), 8);
  EXPECT_EQ(PlayerPrefs::GetString("Tagname"), "成人") << "from the eighth counted game on, free mode leaves it";
}

TEST(RankLadder, EachTitleLeadsToTheNextTheTopStaysAndAnythingElseStartsAtTheBottom) {
  struct Case {
    std::string stored, next;
  };
  // Titles are matched exactly. The sixth ends in two line breaks, so the same word without them
  // is unknown and falls back to the first title, as an empty or foreign string does.
  const Case cases[] = {
      {"", "新手"},       {"新手", "年轻"},         {"年轻", "成熟"},  {"成熟", "成人"},
      {"成人", "熟练"},   {"熟练", "专家\n\n"},     {"专家\n\n", "大师"}, {"大师", "大师"},
      {"专家", "新手"},   {"somebody", "新手"},
  };
  for (const Case& c : cases) EXPECT_EQ(game::NextTitle(c.stored), c.next) << "after \"" << c.stored << "\"";
}

// A free scene without "Velmira" in its name is never scored as a win.
TEST_F(ScoringTest, AFreeSceneNamedWithoutVelmiraTakesTheFailedPath) {
  engine.scenes.AddToBuild("BridalEvent", [](Scene& s) {
    // The wardrobe is the ordinary one with only the scene name changed, so the name alone can
    // account for the different result.
    content::WardrobeTable t = content::VelmiraWardrobe();
    t.sceneName = "BridalEvent";
    content::BuildDressUpScene(s, t);
  });
  Load("BridalEvent");
  Frames(1);
  d = game::DressUp::instance();
  PastDescription();
  // In the ordinary scene this look wins, yet here no coins are credited and neither a title nor a
  // play count is created.
  Complete(d);
  Submit();
  Wait(0.1);
  EXPECT_TRUE(Shown("FailedPanel"));
  EXPECT_EQ(PlayerPrefs::GetInt("TotalCoins"), 0);
  EXPECT_GE(PlayerPrefs::GetInt("EarnedCoins"), 10);
  EXPECT_FALSE(PlayerPrefs::HasKey("Tagname"));
  EXPECT_FALSE(PlayerPrefs::HasKey("BrisoletDressLevelPlayed"));
}

}  // namespace
}  // namespace vel::testing
