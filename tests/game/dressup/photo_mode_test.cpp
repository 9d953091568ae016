// Photo mode: stickers follow the pointer, and closing brings back exactly what it changed.
#include "game/dressup/dress_up.h"
#include "tests/harness/harness.h"

namespace vel::game {
namespace {

// Enters photo mode from the review screen, changes the background, adds and drags a sticker, then
// closes with Escape and compares the scene with its state before entry. Review must come first,
// since it waits out the description, wears a dress and confirms it. CanvasFlags records which
// children of the dressing canvas are active, so a control left hidden or shown by mistake makes
// the two lists differ.
class PhotoModeTest : public testing::GameTest {
 protected:
  DressUp* Review() {
    Load("Velmira");
    Wait(3);
    Tap("Dress_3");
    Tap("OkButton");
    Wait(1);
    return DressUp::instance();
  }
  // The active flags of the dressing canvas's children.
  std::vector<bool> CanvasFlags(DressUp* d) {
    std::vector<bool> flags;
    GameObject* canvas = d->Bg->parent();
    for (int i = 0; i < canvas->childCount(); ++i) flags.push_back(canvas->GetChild(i)->activeSelf());
    return flags;
  }
};

TEST_F(PhotoModeTest, AStickerIsDraggedAndClosingRestoresEveryControlTheBackgroundAndNoStickers) {
  DressUp* d = Review();
  const std::vector<bool> before = CanvasFlags(d);
  Sprite* bg = d->Bg->GetComponent<Image>()->sprite;
  Tap("PhotoModeBtn");
  Tap("PhotoBgBtn");
  Tap("PhotoStickerBtn");
  GameObject* sticker = Find("Sticker1");
  ASSERT_NE(sticker, nullptr);
  Vec2 at = sticker->transform.WorldMatrix().Apply({0, 0});
  Vec3 local = sticker->transform.localPosition;
  engine.Dispatch([&] {
    engine.input.PointerDown(at);
    engine.input.PointerMove(at + Vec2{1, -0.5f});
    // The pointer goes down on the sticker's own origin, so a drag by (1, -0.5) must move that
    // origin by the same amount in world units.
    engine.input.PointerUp(at + Vec2{1, -0.5f});
  });
  Vec2 moved = sticker->transform.WorldMatrix().Apply({0, 0}) - at;
  EXPECT_NEAR(moved.x, 1, 1e-3);
  EXPECT_NEAR(moved.y, -0.5f, 1e-3);
  // The world position would also change if a parent had moved; a changed local position shows
  // that the sticker itself did.
  EXPECT_NE(sticker->transform.localPosition.x, local.x);

  ASSERT_EQ(Script("key Escape"), "");
  Frames(1);
  EXPECT_FALSE(d->PhotoModeBar->activeSelf());
  EXPECT_EQ(d->PhotoStickers->childCount(), 0);
  EXPECT_EQ(d->Bg->GetComponent<Image>()->sprite, bg);
  EXPECT_EQ(CanvasFlags(d), before);
}

}  // namespace
}  // namespace vel::game
