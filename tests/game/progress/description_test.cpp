// The description panels: the challenge cards and their bars, the player's picture
// on every challenge display, and the pop-up that slows the game while it is read.
#include "game/progress/description_panels.h"
#include "tests/game/dressup/challenge_fixture.h"

namespace vel::testing {
namespace {

using DescriptionTest = ChallengeTest;

// Opens the challenge's description panel in different stored states and checks its bars, the
// sliding cards, the player's picture and the rules pop-up that slows the game. Stored values are
// written before the panel opens, since it is on opening that they are read. The player's bar is
// the number played out of seven, kept between 0.05 and 1; the rival's is drawn at random near it,
// so several seeds are tried. Showing the panel again replays the slide but not the search for a
// rival, and the pop-up changes the global time scale, which must be back at 1 afterwards.
TEST_F(DescriptionTest, TheBarsShowChallengesPlayedOutOfSevenAndARivalNearIt) {
  struct Case {
    int played;
    float mine, otherLow, otherHigh;
  };
  // Three played gives 3/7, about 0.43, with the rival 0.1 to 0.2 above it. From seven on the bar
  // is full, so the rival falls anywhere from 0.1 to 0.9, and 12 played gives the same as 7.
  const Case cases[] = {{0, 0.05f, 0.1f, 0.2f}, {3, 3 / 7.f, 3 / 7.f + 0.1f, 3 / 7.f + 0.2f}, {7, 1, 0.1f, 0.9f},
                        {12, 1, 0.1f, 0.9f}};
  for (const Case& c : cases) {
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
      SCOPED_TRACE(std::to_string(c.played) + " played, seed " + std::to_string(seed));
      engine.random.Seed(seed);
      PlayerPrefs::SetInt("MultiLevelPlayed", c.played);
      Open();
      Wait(4);
      auto* m = game::MultiDescriptionPanel::instance();
      ASSERT_NE(m, nullptr);
      EXPECT_NEAR(m->MyBar->fillAmount, c.mine, 1e-4);
      EXPECT_GE(m->OtherBar->fillAmount, c.otherLow - 1e-4);
      EXPECT_LE(m->OtherBar->fillAmount, c.otherHigh + 1e-4);
      EXPECT_FLOAT_EQ(m->OtherVlue, m->OtherBar->fillAmount);
    }
  }
}

TEST_F(DescriptionTest, TheCardsSlideInAndOnlyANewGameStartsTheSearch) {
  Wait(4);
  auto* m = game::MultiDescriptionPanel::instance();
  auto at = [](GameObject* g) { return g->transform.localPosition; };
  EXPECT_EQ(at(m->MyPanel), (Vec3{-270, -116, 0}));
  EXPECT_EQ(at(m->MyPanel->GetChild(2)), (Vec3{8, -258, 0}));
  EXPECT_EQ(at(m->OtherPanel->GetChild(1)), (Vec3{-1, -171, 0}));
  EXPECT_EQ(at(m->Vrs), (Vec3{0, -149, 0}));
  ASSERT_TRUE(Shown("Startbtn"));

  // Shown again without a new game: the cards move in, no second search.
  std::string id = d->Id->text;
  // Moved out of place by hand, so that finding it back at -270 proves the slide ran again.
  m->MyPanel->transform.localPosition = {-900, -116, 0};
  d->DescriptionPanel->SetActive(false);
  d->DescriptionPanel->SetActive(true);
  Wait(3);
  EXPECT_EQ(at(m->MyPanel), (Vec3{-270, -116, 0}));
  EXPECT_EQ(d->Id->text, id);
  // The icon counter still stands where the first search left it; together with the unchanged id
  // this shows that no second search ran.
  EXPECT_EQ(d->iconchangcounter, 8);
}

TEST_F(DescriptionTest, EveryChallengeDisplayShowsTheChosenPicture) {
  struct Case {
    int picTrue, picNo;
    std::string want;
  };
  // With PicTrue at 0 the stored number 5 is ignored and picture 1 is used; with 1 the number
  // decides.
  for (const Case& c : {Case{0, 5, "profile/1"}, Case{1, 5, "profile/5"}, Case{1, 12, "profile/12"}}) {
    SCOPED_TRACE(c.want);
    PlayerPrefs::SetInt("PicTrue", c.picTrue);
    PlayerPrefs::SetInt("PicNo", c.picNo);
    Open();
    EXPECT_EQ(SpriteOf(d->MyPhoto), c.want);
    EXPECT_TRUE(d->MyPhoto->enabled());
    // The default photo is switched off even when picture 1 is shown, so the two never overlap.
    EXPECT_FALSE(d->MyDefaultPhoto->enabled());
    StartDressing();
    Wait(61);
    d->DressChange(1);
    Submit();
    EXPECT_EQ(SpriteOf(d->MyIcon), c.want) << "the submission board";
    EXPECT_TRUE(d->MyIcon->enabled());
  }
}

TEST_F(DescriptionTest, TheRulesPopUpSlowsTheGameUntilItCloses) {
  StartDressing();
  Tap("InfoBtn");
  ASSERT_TRUE(Shown("RulesPopup"));
  EXPECT_FALSE(Shown("Levebtn"));
  // Long enough for the pop-up to scale in; the slow-down comes only after that.
  Wait(0.7);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.01f);
  std::string clock = Clock();
  // Wait counts real time. At a scale of 0.01, 1.5 s is 0.015 s of game time, short of the 0.02 s
  // the close button needs; the further 0.6 s brings it to 0.021 s.
  Wait(1.5);
  EXPECT_FALSE(Shown("Levebtn")) << "0.02 s of game time is 2 s of real time";
  EXPECT_EQ(Clock(), clock) << "the clock all but stands";
  Wait(0.6);
  ASSERT_TRUE(Shown("Levebtn"));
  Tap("Levebtn");
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(Shown("RulesPopup"));

  // Closed before it has scaled in: the game keeps its speed.
  Tap("InfoBtn");
  // Too short for the scaling to end, so the slow-down is still pending when the pop-up is
  // switched off.
  Wait(0.3);
  Find("RulesPopup")->SetActive(false);
  Wait(1);
  // If the pending slow-down still took effect, the game would crawl with no pop-up left to
  // restore its speed.
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

}  // namespace
}  // namespace vel::testing
