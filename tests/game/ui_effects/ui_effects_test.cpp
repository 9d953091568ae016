// The decorative behaviours: each motion sampled at a few times, the blinks, the
// grid that restarts when reopened, the draggable sticker.
#include "game/ui_effects/ui_effects.h"

#include <functional>

#include "tests/harness/harness.h"

namespace vel::testing {
namespace {

class EffectsTest : public EngineTest {
 protected:
  EffectsTest() { game::RegisterUiEffectBehaviours(engine.registry); }
  // One object at `at` (world units, 1 x 1, an image) in a scene of its own,
  // `add` putting its behaviour on; the first frame has run.
  GameObject* Make(Vec3 at, const std::function<void(GameObject*)>& add) {
    // Filled in by the builder when the scene loads, so it is null until Load below has run.
    GameObject* made = nullptr;
    // The counter gives each call its own scene name, as several tests call Make in a loop on one
    // engine.
    const std::string scene = "Effects" + std::to_string(++scenes_);
    AddScene(scene, [&](Scene& s) {
      made = s.CreateObject("Thing");
      // Position, size, image and child are in place before `add` runs, so a behaviour that takes
      // its start values or looks for its image finds them.
      made->transform.localPosition = at;
      made->transform.size = {1, 1};
      made->AddComponent<Image>();
      // ScrollerMove moves the first child and not the object itself, so there has to be one.
      s.CreateObject("Child", made);
      add(made);
    });
    Load(scene);
    Frames(1);
    return made;
  }

 private:
  int scenes_ = 0;
};

// Samples are taken after whole frames: the motion's time is (frames + 1) / 60,
// as it begins in the first frame.
TEST_F(EffectsTest, EachLoopingMotionAtSampledTimes) {
  struct Sample {
    int frames;  // after the first
    float value;
  };
  struct Case {
    const char* name;
    std::function<void(GameObject*)> add;
    std::function<float(GameObject*)> read;
    std::vector<Sample> samples;
    float slack;
  };
  auto z = [](GameObject* g) { return g->transform.localEulerZ; };
  auto sx = [](GameObject* g) { return g->transform.localScale.x; };
  auto y = [](GameObject* g) { return g->transform.position().y; };
  auto x = [](GameObject* g) { return g->transform.position().x; };
  // Two traces: ButtonEffect after 5 more frames is at 0.1 s, 5 - 45 * 0.1 = 0.5 degrees; after 19
  // it has turned at -5 and come back to 0. GridMove after 11 is at 0.2 s, midway between 256 and
  // -293.1554, which is -18.58, and from 0.4 s on it rests at the end.
  const Case cases[] = {
      // +5, then 10 degrees at 45 a second (0.222 s) each way.
      {"ButtonEffect", [](GameObject* g) { g->AddComponent<game::ButtonEffect>(); }, z,
       {{5, 0.5f}, {11, -4}, {19, 0}, {25, 4.5f}}, 0.05f},
      {"ScaleBtnEffect", [](GameObject* g) { g->AddComponent<game::ScaleBtnEffect>(); }, sx,
       {{29, 1.1f}, {59, 1.0f}, {89, 1.1f}}, 0.01f},
      // In-back dips below 1 before it grows: 1 + 0.1 * inBack(0.5) = 0.9912.
      {"ScaleObject", [](GameObject* g) { g->AddComponent<game::ScaleObject>(); }, sx,
       {{14, 0.9912f}, {29, 1.1f}, {59, 1.0f}}, 0.002f},
      // Out-sine: 0.707 of the way at half time.
      {"DownArrowEffect", [](GameObject* g) { g->AddComponent<game::DownArrowEffect>(); }, y,
       {{14, 1 - 0.1414f}, {29, 0.8f}, {59, 1.0f}}, 0.002f},
      {"LeftArrowEffect", [](GameObject* g) { g->AddComponent<game::LeftArrowEffect>(); }, x,
       {{14, 0.1414f}, {29, 0.2f}, {59, 0.0f}}, 0.002f},
      {"GridMove", [](GameObject* g) { g->AddComponent<game::GridMove>(); },
       [](GameObject* g) { return g->transform.localPosition.y; }, {{11, -18.58f}, {23, -293.1554f}, {59, -293.1554f}},
       0.05f},
      {"ScrollerMove", [](GameObject* g) { g->AddComponent<game::ScrollerMove>()->Pos = {100, 50, 0}; },
       [](GameObject* g) { return g->GetChild(0)->transform.localPosition.x; }, {{17, 50}, {35, 100}, {59, 100}}, 0.05f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The object starts at y = 1, which is why the down arrow's samples run between 1 and 0.8
    // while the left arrow's x starts from 0.
    GameObject* g = Make({0, 1, 0}, c.add);
    int done = 0;
    for (const Sample& s : c.samples) {
      // Sample frames count from the start of the motion, so just the difference is run: samples
      // at 5 and 11 mean 5 frames and then 6. A case's samples must therefore be in rising order.
      Frames(s.frames - done);
      done = s.frames;
      EXPECT_NEAR(c.read(g), s.value, c.slack) << "after " << s.frames << " more frames";
    }
  }
}

TEST_F(EffectsTest, ScaleObjectKeepsZ) {
  GameObject* g = Make({0, 0, 0}, [](GameObject* o) {
    o->transform.localScale = {1, 1, 1};
    o->AddComponent<game::ScaleObject>();
  });
  Frames(29);
  EXPECT_NEAR(g->transform.localScale.y, 1.1f, 0.002f);
  EXPECT_FLOAT_EQ(g->transform.localScale.z, 1);
}

TEST_F(EffectsTest, GridMoveRestartsFromTheTopWhenReopenedMidMove) {
  GameObject* g = Make({0, 0, 0}, [](GameObject* o) { o->AddComponent<game::GridMove>(); });
  // Half of the 0.4 s move, so the object is hidden with a motion still under way.
  Wait(0.2);
  g->SetActive(false);
  g->SetActive(true);
  // No frame runs between reopening and this check: the start position must be set by the
  // activation itself.
  EXPECT_FLOAT_EQ(g->transform.localPosition.y, 256);
  EXPECT_FLOAT_EQ(g->transform.localPosition.x, -4.825f);
  Wait(0.2);
  // The move covers about 549 units in 24 frames, near 23 a frame if even, so a slack of 25 lets
  // the restart be about a frame off.
  EXPECT_NEAR(g->transform.localPosition.y, -18.58f, 25) << "halfway again: the first move no longer pulls";
  Wait(0.3);
  EXPECT_FLOAT_EQ(g->transform.localPosition.y, -293.1554f);
}

TEST_F(EffectsTest, BlinksToggleTheImageAndStopWhenHidden) {
  for (bool two : {true, false}) {
    SCOPED_TRACE(two ? "Blink2" : "BlinkEffect");
    GameObject* g = Make({0, 0, 0}, [two](GameObject* o) {
      if (two) o->AddComponent<game::Blink2>();
      else o->AddComponent<game::BlinkEffect>();
    });
    Image* img = g->GetComponent<Image>();
    bool seen0 = false, seen1 = false;
    // 240 frames are 4 s, in which both alpha 0 and alpha 1 have to turn up; the order and the
    // exact times are left open.
    for (int i = 0; i < 240; ++i) {
      Frames(1);
      seen0 = seen0 || img->color.a == 0;
      seen1 = seen1 || img->color.a == 1;
    }
    EXPECT_TRUE(seen0 && seen1);
    EXPECT_EQ(img->color.r, 1);
    g->SetActive(false);
    // Taken after hiding, since a blink may stop in either state; what matters is that 3 s later
    // it is unchanged.
    const float alpha = img->color.a;
    Wait(3);
    EXPECT_EQ(img->color.a, alpha) << "no routine runs while hidden";
  }
}

TEST_F(EffectsTest, TheStickerFollowsTheFingerAndBouncesHomeUnlessItStays) {
  for (bool stays : {false, true}) {
    SCOPED_TRACE(stays ? "IsTriger" : "snaps back");
    GameObject* g = Make({0, 0, 0}, [stays](GameObject* o) { o->AddComponent<game::QuilloDrag>()->IsTriger = stays; });
    // The press is off the centre but inside the 1 x 1 object. The finger then moves by (1.0,
    // 0.5), and the object must move by the same amount instead of jumping to the finger at (1.2,
    // 0.6).
    engine.Dispatch([&] { engine.input.PointerDown({0.2f, 0.1f}); });
    engine.Dispatch([&] { engine.input.PointerMove({1.2f, 0.6f}); });
    Frames(1);
    EXPECT_NEAR(g->transform.position().x, 1.0f, 1e-4) << "no jump: the grip point is kept";
    EXPECT_NEAR(g->transform.position().y, 0.5f, 1e-4);
    engine.Dispatch([&] { engine.input.PointerUp({1.2f, 0.6f}); });
    // Long enough for the way home to finish; a sticker that stays must be where it was let go
    // after the same wait.
    Wait(1.2);
    EXPECT_NEAR(g->transform.position().x, stays ? 1.0f : 0.0f, 1e-3);
    EXPECT_NEAR(g->transform.position().y, stays ? 0.5f : 0.0f, 1e-3);
  }
}

TEST_F(EffectsTest, ScrollingImagesHidesItselfAndEffect2DoesNothing) {
  GameObject* g = Make({0, 0, 0}, [](GameObject* o) {
    o->AddComponent<game::Effect2>();
    o->AddComponent<game::ScrollingImages>();
  });
  Wait(0.5);
  // Half a second passes with both behaviours on and the object stays active, so the hiding below
  // comes from the message and not from time.
  EXPECT_TRUE(g->activeSelf());
  EXPECT_EQ(engine.SendMessage(g, "OtherImageOn"), 1);
  EXPECT_FALSE(g->activeSelf());
}

}  // namespace
}  // namespace vel::testing
