// Emoji reactions: one copy per reaction step, placed around the centre, each
// growing in, playing its frames, shrinking out and removing itself.
#include "game/progress/emojie_handler.h"
#include "tests/game/dressup/velmira_fixture.h"

namespace vel::testing {
namespace {

using game::EmojieHandler;
using game::PlayGif;

class EmojiTest : public VelmiraTest {
 protected:
  void SetUp() override {
    VelmiraTest::SetUp();
    // The handler is looked up after the base SetUp has run. A fatal failure here makes the
    // framework skip the test body, so the tests use h without checking it again.
    h = EmojieHandler::instance();
    ASSERT_NE(h, nullptr);
  }
  // A copy that is already marked destroyed can still sit among the canvas's children, so it is
  // filtered out here. The pointers are borrowed from the canvas: look them up again after frames
  // in which a copy may have gone.
  std::vector<GameObject*> Copies() const {
    std::vector<GameObject*> v;
    for (auto& c : h->canvas->children())
      if (c->name == "EmojiPlayer(Clone)" && !c->destroyed()) v.push_back(c.get());
    return v;
  }
  EmojieHandler* h = nullptr;
};

TEST_F(EmojiTest, EachItemPutOnSpawnsOneHappyEmojiAboveAndRightOfTheCentre) {
  d->NecklaceChange(1);
  Frames(1);
  auto copies = Copies();
  ASSERT_EQ(copies.size(), 1u);
  Vec3 c = h->centerPoint->transform.localPosition, p = copies[0]->transform.localPosition;
  // Both offsets start at 50, but x may reach boundsFromCenter while y stops at half of it.
  EXPECT_GE(p.x - c.x, 50);
  EXPECT_LE(p.x - c.x, h->boundsFromCenter);
  EXPECT_GE(p.y - c.y, 50);
  EXPECT_LE(p.y - c.y, h->boundsFromCenter * 0.5f);
  EXPECT_TRUE(copies[0]->activeSelf());
  d->MagalsutrChange();  // the cycles are no wear: no reaction
  d->BgChanger();
  Frames(1);
  EXPECT_EQ(Copies().size(), 1u);
}

TEST_F(EmojiTest, TenQuickChangesShowTenEmojiAndEveryCopyRemovesItself) {
  // No frame runs between the ten changes, so each must get a copy of its own instead of replacing
  // the one before.
  for (int i = 1; i <= 10; ++i) d->EaringChange(i);
  Frames(1);
  EXPECT_EQ(Copies().size(), 10u);
  Wait(3);
  EXPECT_EQ(Copies().size(), 0u);
}

TEST_F(EmojiTest, ACopyIsInvisibleWhileGrowingThenPlaysItsFramesAndShrinksAway) {
  h->emojiCount = 1;
  h->StartRoutine(h->InstentiateEmojies(game::EmojiType::Sad, 1));
  Frames(2);
  GameObject* copy = Copies().at(0);
  auto* gif = copy->GetComponent<PlayGif>();
  auto* img = copy->GetComponent<Image>();
  EXPECT_EQ(img->color, (Color{0, 0, 0, 0}));
  EXPECT_TRUE(gif->canDelete);
  // rfind with position 0 is a starts-with test: the folder in the sprite's path tells the mood.
  EXPECT_EQ(img->sprite->path.rfind("emoji/sad/", 0), 0u);
  // In steps of 0.1 the growth takes eight steps, so ten frames leave a little room.
  Frames(10);  // 0.2 to 1.0, a step a frame
  EXPECT_FALSE(gif->canDelete);
  EXPECT_EQ(img->color, (Color{1, 1, 1, 1}));
  std::string first = img->sprite->path;
  // At 8 a second a sprite lasts 0.125 s, so 0.14 s crosses one change.
  Wait(0.14);
  EXPECT_NE(img->sprite->path, first) << "frames advance at 8 a second";
  // Frame by frame: the copy may not touch after it is gone.
  for (int f = 0; gif->isPlaying && f < 120; ++f) {
    Frames(1);
    ASSERT_FALSE(Copies().empty()) << "the copy plays all its frames before it shrinks away";
  }
  EXPECT_FALSE(gif->isPlaying);
  Wait(0.5);
  EXPECT_TRUE(Copies().empty());
}

TEST_F(EmojiTest, AContactRemovesACopyOnlyWhileItIsGrowing) {
  h->StartRoutine(h->InstentiateEmojies(game::EmojiType::Happy, 1));
  Frames(1);
  GameObject* growing = Copies().at(0);
  engine.Dispatch([&] { growing->GetComponent<PlayGif>()->OnTriggerEnter2D(nullptr); });
  EXPECT_TRUE(Logged("override"));
  EXPECT_TRUE(Copies().empty());

  h->StartRoutine(h->InstentiateEmojies(game::EmojiType::Happy, 1));
  // Fifteen frames take this copy past its growth, where canDelete is false and a contact leaves
  // it alone; the first copy was hit after one frame.
  Frames(15);
  GameObject* playing = Copies().at(0);
  engine.Dispatch([&] { playing->GetComponent<PlayGif>()->OnTriggerEnter2D(nullptr); });
  EXPECT_EQ(Copies().size(), 1u);
}

TEST_F(EmojiTest, AnEmptyListSpawnsNothingAndAFailedLookGetsASadReaction) {
  h->angryEmojies.clear();
  h->AngryMood();
  Frames(2);
  EXPECT_TRUE(Copies().empty());

  PastDescription();
  Submit();  // undressed: failed
  Frames(1);
  auto copies = Copies();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0]->GetComponent<PlayGif>()->sprites.front()->path.rfind("emoji/sad/", 0), 0u);
}

TEST_F(EmojiTest, DebugKeysStartReactions) {
  engine.input.KeyDown(Key::Space);
  Frames(2);
  auto copies = Copies();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0]->GetComponent<PlayGif>()->sprites.front()->path.rfind("emoji/sad/", 0), 0u);
}

TEST_F(EmojiTest, AScalingSpeedBelowOneGrowsAStepASecond) {
  // Set before the spawn, so that the new copy starts with it. The scale is still 0.2 after 0.9 s
  // and reaches 0.3 by 1.1 s.
  h->playgif->scalingSpeed = 0;
  h->StartRoutine(h->InstentiateEmojies(game::EmojiType::Happy, 1));
  Frames(1);
  GameObject* copy = Copies().at(0);
  Wait(0.9);
  EXPECT_NEAR(copy->transform.localScale.x, 0.2f, 1e-4);
  Wait(0.2);
  EXPECT_NEAR(copy->transform.localScale.x, 0.3f, 1e-4);
}

}  // namespace
}  // namespace vel::testing
