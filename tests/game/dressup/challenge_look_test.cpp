// What the challenge's screens show while the rival is searched for and found: the
// VS badge never cut by the screen's edge, no blank flag box, and the rival's
// backdrop kept inside its card's border.
#include <algorithm>
#include <cmath>

#include "tests/game/dressup/challenge_fixture.h"

namespace vel::testing {
namespace {

// An object's rectangle in world units (axis-aligned: these have no rotation).
struct Box {
  float x0, y0, x1, y1;
};
Box WorldBox(const GameObject& g) {
  Affine2 m = g.transform.WorldMatrix();
  Vec2 half = g.transform.size * 0.5f;
  Vec2 a = m.Apply({-half.x, -half.y}), b = m.Apply({half.x, half.y});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// What is drawn of it: its rectangle cut by every mask above it.
Box SeenBox(const GameObject& g) {
  Box seen = WorldBox(g);
  for (GameObject* p = g.parent(); p; p = p->parent())
    if (const auto* m = p->GetComponent<RectMask>(); m && m->enabled()) {
      Box c = WorldBox(*p);
      seen = {std::max(seen.x0, c.x0), std::max(seen.y0, c.y0), std::min(seen.x1, c.x1), std::min(seen.y1, c.y1)};
    }
  return seen;
}
bool Empty(const Box& b) { return b.x1 <= b.x0 || b.y1 <= b.y0; }

class ChallengeLookTest : public ChallengeTest {};

TEST_F(ChallengeLookTest, TheVsBadgeIsWhollyOnOrWhollyOffTheScreenThroughTheSearch) {
  GameObject* vs = Find("Vrs");
  ASSERT_NE(vs, nullptr);
  const float top = 5, side = 5 * 1080.f / 1920;  // the screen, in world units
  bool landed = false;
  for (int f = 0; f < 6 * 60; ++f) {
    Frames(1);
    if (!vs->activeInHierarchy()) continue;
    Box b = SeenBox(*vs);
    if (Empty(b)) continue;
    bool inside = b.y1 <= top && b.y0 >= -top && b.x0 >= -side && b.x1 <= side;
    bool outside = b.y0 >= top || b.y1 <= -top || b.x1 <= -side || b.x0 >= side;
    ASSERT_TRUE(inside || outside) << "frame " << f << ": the badge spans " << b.y0 << ".." << b.y1
                                   << ", cut by the screen's edge";
    landed = landed || (inside && b.y1 - b.y0 >= WorldBox(*vs).y1 - WorldBox(*vs).y0 - 1e-3f);
  }
  EXPECT_TRUE(landed) << "the badge drops between the cards, whole";
}

TEST_F(ChallengeLookTest, AFlagBoxIsDrawnOnlyWithAFlag) {
  GameObject* flags[] = {d->countryIcon->gameObject(), d->SceneFlagIcon, d->WaitOtherFlag};
  auto blank = [&]() -> std::string {
    for (GameObject* g : flags) {
      const Image* img = g->GetComponent<Image>();
      if (g->activeInHierarchy() && img->enabled() && img->color.a > 0 && !img->sprite) return g->name;
    }
    return "";
  };
  EXPECT_EQ(blank(), "") << "at the start";
  bool flagShown = false;
  while (!Shown("Startbtn") && engine.time.time() < 6) {
    Frames(1);
    ASSERT_EQ(blank(), "") << "at " << engine.time.time() << " s of the search";
    flagShown = flagShown || d->countryIcon->enabled();
  }
  EXPECT_TRUE(flagShown) << "the search flips through flags";
  Tap("Startbtn");
  Wait(1);
  EXPECT_EQ(blank(), "") << "in the dressing view";
  EXPECT_TRUE(d->SceneFlagIcon->GetComponent<Image>()->enabled()) << "the found rival's flag shows";
}

TEST_F(ChallengeLookTest, TheRivalsBackdropShowsOnlyInsideItsCardsBorder) {
  Wait(4);  // found: the backdrop is set and the cards have slid in
  ASSERT_TRUE(d->OtherBackbgImage->enabled());
  const Box seen = SeenBox(*d->OtherBackbgImage->gameObject());
  // The card's frame art (800x500 stretched to the card) has its dashed border 34
  // of 800 across and 34..58 of 500 down from the edges.
  GameObject* card = Find("OtherPanel");
  ASSERT_NE(card, nullptr);
  Box frame = WorldBox(*card);
  const float w = frame.x1 - frame.x0, h = frame.y1 - frame.y0;
  const Box border{frame.x0 + w * 34 / 800, frame.y0 + h * 42 / 500, frame.x1 - w * 34 / 800, frame.y1 - h * 34 / 500};
  const float eps = 1e-3f;
  EXPECT_GE(seen.x0, border.x0 - eps);
  EXPECT_LE(seen.x1, border.x1 + eps);
  EXPECT_GE(seen.y0, border.y0 - eps);
  EXPECT_LE(seen.y1, border.y1 + eps);
  EXPECT_GT((seen.x1 - seen.x0) * (seen.y1 - seen.y0), 0.6f * (border.x1 - border.x0) * (border.y1 - border.y0))
      << "and it fills most of the card";
}

}  // namespace
}  // namespace vel::testing
