// Desktop screen geometry: the letterbox and its mapping, partial fills, particles.
#include "platform/desktop/geometry.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace vel::desktop {
namespace {

// A window size and the viewport it must give, both in pixels, with x and y measured from the
// window's top left corner.
struct LetterboxCase {
  int outW, outH;
  Viewport want;
};

// The expected numbers are whole pixels, rounded down. At 800 x 700 the full height is kept, the
// width is 700 * 9 / 16 = 393.75, cut to 393, and the left bar is (800 - 393) / 2 = 203.5, cut to
// 203. At 500 x 2000 the width is kept and the height becomes 888, with 556 pixels above it.
TEST(DesktopLetterbox, KeepsTheDesignAspectCentredWithBars) {
  const LetterboxCase cases[] = {
      {540, 960, {0, 0, 540, 960}},      // exact aspect: no bars
      {800, 700, {203, 0, 393, 700}},    // too wide: bars left and right
      {500, 2000, {0, 556, 500, 888}},   // too tall: bars above and below
      {1080, 1920, {0, 0, 1080, 1920}},
      {1, 1, {0, 0, 1, 1}},              // degenerate windows still get a pixel
  };
  for (const auto& c : cases) {
    Viewport v = Letterbox(c.outW, c.outH);
    SCOPED_TRACE(std::to_string(c.outW) + "x" + std::to_string(c.outH));
    EXPECT_EQ(v.x, c.want.x);
    EXPECT_EQ(v.y, c.want.y);
    EXPECT_EQ(v.w, c.want.w);
    EXPECT_EQ(v.h, c.want.h);
  }
}

TEST(DesktopLetterbox, WindowPixelsAndWorldUnitsMapBothWays) {
  View v;
  v.vp = Letterbox(800, 700);  // bars of 203 pixels on the left
  // The viewport's corners are the camera's corners: 10 units tall, 5.625 wide, y up.
  Vec2 topLeft = v.OutputToWorld(203, 0), bottomRight = v.OutputToWorld(203 + 393, 700);
  EXPECT_NEAR(topLeft.y, 5, 1e-4);
  EXPECT_NEAR(bottomRight.y, -5, 1e-4);
  // The half width comes from the 393 whole pixels at 700 / 10 = 70 pixels a unit, about 2.807.
  // The ideal 5.625 / 2 = 2.8125 would miss by more than the tolerance.
  EXPECT_NEAR(topLeft.x, -393 / 2.f / 70, 1e-4);
  EXPECT_NEAR(bottomRight.x, 393 / 2.f / 70, 1e-4);
  // A click in a bar lands outside the game area.
  EXPECT_LT(v.OutputToWorld(100, 350).x, topLeft.x);
  // A moved and zoomed camera shifts both directions alike.
  v.camX = 1.5f;
  v.camY = -2;
  // Half the height means twice the zoom: 700 / 5 = 140 pixels a unit.
  v.halfHeight = 2.5f;
  for (Vec2 w : {Vec2{0, 0}, Vec2{1.5f, -2}, Vec2{3, 0.25f}}) {
    Vec2 s = v.WorldToScreen().Apply(w);  // viewport pixels
    // WorldToScreen counts from the viewport's corner but OutputToWorld from the window's, so the
    // bar's offset is added for the way back. World (3, 0.25) becomes (406.5, 35) in the viewport
    // and (609.5, 35) in the window; it lies past the right edge and must still map back
    // unclamped.
    Vec2 back = v.OutputToWorld(s.x + v.vp.x, s.y + v.vp.y);
    EXPECT_NEAR(back.x, w.x, 1e-4);
    EXPECT_NEAR(back.y, w.y, 1e-4);
  }
  Vec2 centre = v.WorldToScreen().Apply({1.5f, -2});
  EXPECT_NEAR(centre.x, 393 / 2.f, 1e-3);
  EXPECT_NEAR(centre.y, 350, 1e-3);
}

TEST(DesktopFill, HorizontalGrowsFromTheLeftAndVerticalFromTheBottom) {
  // The quad is centred on the origin: a quarter of 200 is 50, so it runs from -100 to -50. The
  // texture is cut by the same share, so the picture is uncovered rather than squeezed.
  Quad h = FillQuad(FillMethod::Horizontal, 0.25f, 200, 100);
  EXPECT_FLOAT_EQ(h.x0, -100);
  EXPECT_FLOAT_EQ(h.x1, -50);
  EXPECT_FLOAT_EQ(h.y0, -50);
  EXPECT_FLOAT_EQ(h.y1, 50);
  EXPECT_FLOAT_EQ(h.u1, 0.25f);
  EXPECT_FLOAT_EQ(h.v0, 0);

  Quad v = FillQuad(FillMethod::Vertical, 0.25f, 200, 100);
  EXPECT_FLOAT_EQ(v.y0, -50);
  EXPECT_FLOAT_EQ(v.y1, -25);
  EXPECT_FLOAT_EQ(v.x1, 100);
  // Positions run upwards but v runs down the texture, so a fill from the bottom keeps v1 at 1 and
  // raises v0 to 1 - 0.25.
  EXPECT_FLOAT_EQ(v.v0, 0.75f);  // the bottom quarter of the texture
  EXPECT_FLOAT_EQ(v.v1, 1);

  // Amounts outside 0 to 1 are clamped: 3 gives the full width, -1 a quad of no height at the
  // bottom edge.
  EXPECT_FLOAT_EQ(FillQuad(FillMethod::Horizontal, 3, 200, 100).x1, 100);
  EXPECT_FLOAT_EQ(FillQuad(FillMethod::Vertical, -1, 200, 100).y1, -50);
}

// The points expected along the rectangle's edge, relative to its centre with y up; the centre
// itself is not in the list.
struct FanCase {
  float w, h, amount;
  std::vector<Vec2> want;
};

// The amount is a share of the full turn, not of the edge's length: 0.125 is 45 degrees, which on
// the 4 x 2 rectangle leaves through (1, 1), short of the corner at (2, 1). Corners already passed
// stay in the list, and a full turn repeats the starting point to close the outline.
TEST(DesktopFill, RadialRunsClockwiseFromTheTopAlongTheRectangle) {
  const FanCase cases[] = {
      {2, 2, 0, {}},
      {2, 2, 0.25f, {{0, 1}, {1, 1}, {1, 0}}},
      {2, 2, 0.5f, {{0, 1}, {1, 1}, {1, -1}, {0, -1}}},
      {2, 2, 1, {{0, 1}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}, {0, 1}}},
      // On a wide rectangle 45 degrees meets the top edge before the corner.
      {4, 2, 0.125f, {{0, 1}, {1, 1}}},
      {4, 2, 0.75f, {{0, 1}, {2, 1}, {2, -1}, {-2, -1}, {-2, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.amount));
    std::vector<Vec2> got = RadialFan(c.w, c.h, c.amount);
    // A fatal check, because the loop below indexes both lists by the size of the first.
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x, c.want[i].x, 1e-4) << "point " << i;
      EXPECT_NEAR(got[i].y, c.want[i].y, 1e-4) << "point " << i;
    }
  }
}

// Four births spread over a one second cycle fall at 0, 0.25, 0.5 and 0.75, and each particle
// lives one second. The tests' counts and times rest on these values.
class DesktopParticles : public ::testing::Test {
 protected:
  DesktopParticles() {
    p.count = 4;
    p.duration = 1;
    p.lifetime = 1;
    p.speed = 100;
    p.gravity = -400;
    p.spread = 0;  // straight up
    p.colors = {Color{1, 0, 0, 1}, Color{0, 1, 0, 1}};
  }
  // Live particles at the current elapsed time, by (cycle, index).
  static std::map<std::pair<int, int>, Particle> Live(const ParticleSystem& s) {
    std::map<std::pair<int, int>, Particle> out;
    ForEachParticle(s, [&](const Particle& q) { out[{q.cycle, q.index}] = q; });
    return out;
  }
  ParticleSystem p;
};

TEST_F(DesktopParticles, FollowVelocityAndGravityAndFadeOverTheirLifetime) {
  EXPECT_TRUE(Live(p).empty()) << "nothing before Play";
  p.Play();
  p.Tick(0.5f);
  auto first = Live(p);
  ASSERT_EQ(first.size(), 3u) << "born at 0, 0.25 and 0.5; the last one at 0.75";
  p.Tick(0.2f);
  auto later = Live(p);
  // Particle 0 at ages 0.5 and 0.7: both positions come from one launch speed.
  const Particle& a = first.at({0, 0});
  const Particle& b = later.at({0, 0});
  // Solves y = v * age + gravity * age² / 2 for v. A launch at 80 stands at 40 - 50 = -10 at age
  // 0.5, and (-10 + 50) / 0.5 gives 80 again.
  auto launch = [&](const Particle& q, float age) { return (q.position.y - p.gravity * age * age / 2) / age; };
  EXPECT_NEAR(launch(a, 0.5f), launch(b, 0.7f), 1e-2);
  // Launch speeds vary between 0.6 and 1 times the system's speed.
  EXPECT_GE(launch(a, 0.5f), 0.6f * p.speed - 1e-2);
  EXPECT_LE(launch(a, 0.5f), p.speed + 1e-2);
  EXPECT_NEAR(a.position.x, 0, 1e-3);
  EXPECT_NEAR(a.alpha, 0.5f, 1e-4);
  EXPECT_NEAR(b.alpha, 0.3f, 1e-4);
  EXPECT_LT(a.color, 2);
}

TEST_F(DesktopParticles, TheSameMomentDrawsTheSamePicture) {
  p.spread = 360;
  p.count = 30;
  // Copied after the settings and before Play, so the two systems differ only in how the 0.4
  // seconds are split into ticks.
  ParticleSystem q = p;
  p.Play();
  q.Play();
  p.Tick(0.4f);
  q.Tick(0.1f);
  q.Tick(0.3f);
  std::vector<Particle> a, b;
  ForEachParticle(p, [&](const Particle& x) { a.push_back(x); });
  ForEachParticle(q, [&](const Particle& x) { b.push_back(x); });
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  bool spreadOut = false;
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(a[i].position.x, b[i].position.x, 1e-3);
    EXPECT_NEAR(a[i].position.y, b[i].position.y, 1e-3);
    spreadOut |= std::abs(a[i].position.x - a[0].position.x) > 1;
  }
  EXPECT_TRUE(spreadOut) << "a full spread sends particles in different directions";
}

TEST_F(DesktopParticles, OneShotEndsAfterDurationPlusLifetimeAndLoopsKeepGoing) {
  ParticleSystem loop = p;
  loop.loop = true;
  p.Play();
  p.Tick(1.6f);
  EXPECT_EQ(Live(p).size(), 1u) << "only the last born (at 0.75) is still alive";
  p.Tick(0.5f);
  EXPECT_FALSE(p.emitting());
  EXPECT_TRUE(Live(p).empty());

  loop.Play();
  // Rounding in the summed ticks may leave the clock just before or after 10. Either way four are
  // alive: births 9 to 9.75, or 9.25 to 10.
  for (int i = 0; i < 100; ++i) loop.Tick(0.1f);  // ten cycles
  auto live = Live(loop);
  EXPECT_EQ(live.size(), 4u) << "a lifetime of one cycle keeps one cycle's worth alive";
  for (auto& [key, q] : live) EXPECT_GE(key.first, 9);
}

TEST_F(DesktopParticles, StoppingEndsTheEmissionButLetsTheParticlesOutLiveOn) {
  p.loop = true;
  p.Play();
  p.Tick(0.5f);
  size_t out = Live(p).size();
  ASSERT_GT(out, 0u);
  p.Stop();
  EXPECT_FALSE(p.isPlaying());
  p.Tick(0.2f);
  EXPECT_TRUE(p.alive());
  EXPECT_LE(Live(p).size(), out) << "nothing is born after the stop";
  EXPECT_FALSE(Live(p).empty());
  // The clock is now at 1.7. A particle born at 0.75 would still be alive, so an empty result also
  // shows that the stop held.
  p.Tick(p.lifetime);
  EXPECT_FALSE(p.alive());
  EXPECT_TRUE(Live(p).empty());
}

}  // namespace
}  // namespace vel::desktop
