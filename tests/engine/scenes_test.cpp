// Scene loading, surviving objects, messages by name, animator events, random ranges.
#include <set>

#include "tests/harness/harness.h"

namespace vel {
namespace {

// Covers scene changes, messages by name, animator playback and the random source. A direct load
// replaces the active scene, whereas a background load builds its scene first and waits at
// progress 0.9 until activation is allowed; the tests check what happens when the two meet or the
// waiting load is dropped. Listener and Other record which operations reached them, and the
// fixture registers both before a scene that uses them is built. Requests made inside one
// `Dispatch` count as one frame's work.
class Listener : public Behaviour {
 public:
  int hits = 0, last = 0;
  std::string said;
  void Hit() { ++hits; }
  void Take(int v) { last = v; }
  void Say(const std::string& s) { said = s; }
};
class Other : public Behaviour {
 public:
  int hits = 0;
  void Hit() { ++hits; }
};
class Silent : public Behaviour {};

class ScenesTest : public testing::EngineTest {
 protected:
  ScenesTest() {
    engine.registry.Register<Listener>("Listener")
        .Op<&Listener::Hit>("Hit")
        .Op<&Listener::Take>("Take")
        .Op<&Listener::Say>("Say");
    engine.registry.Register<Other>("Other").Op<&Other::Hit>("Hit");
    engine.registry.Register<Silent>("Silent");
    AddScene("One", [](Scene& s) { s.CreateObject("InOne"); });
    AddScene("Two", [](Scene& s) { s.CreateObject("InTwo"); });
    // A scene whose animator and behaviours the engine tracks from the moment it is built.
    AddScene("Animated", [](Scene& s) {
      GameObject* g = s.CreateObject("Dancer");
      g->AddComponent<Animator>()->controller = std::make_shared<AnimatorController>();
      g->AddComponent<Listener>();
    });
  }
  // Frames until `op` holds its built scene.
  void UntilBuilt(const std::shared_ptr<AsyncOperation>& op) {
    // Five frames is the limit for building, so a load that stalls fails below instead of looping
    // forever. The assert returns from this helper only; the calling test goes on.
    for (int i = 0; i < 5 && op->progress() < 0.9f; ++i) Frames(1);
    ASSERT_FLOAT_EQ(op->progress(), 0.9f);
  }
};

TEST_F(ScenesTest, ABackgroundLoadHoldsAtNineTenthsUntilActivated) {
  Load("One");
  auto op = engine.scenes.LoadSceneAsync("Two");
  op->allowSceneActivation = false;
  float most = 0;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    most = std::max(most, op->progress());
  }
  EXPECT_FLOAT_EQ(most, 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(engine.scenes.activeSceneName(), "One");
  op->allowSceneActivation = true;
  Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1);
  EXPECT_EQ(engine.scenes.activeSceneName(), "Two");
  EXPECT_EQ(Find("InOne"), nullptr);
}

// Under AddressSanitizer a staged scene freed behind the engine's back shows as a
// use-after-free in the next frame's animator step.
TEST_F(ScenesTest, AHeldBackgroundLoadEndedByADirectLoadIsTornDownWithItsAnimators) {
  Load("One");
  auto op = engine.scenes.LoadSceneAsync("Animated");
  op->allowSceneActivation = false;
  UntilBuilt(op);
  engine.Dispatch([&] { engine.scenes.LoadScene("Two"); });
  EXPECT_FALSE(op->isDone()) << "a superseded load never activates";
  op.reset();  // the loading screen that asked for it is gone too
  Frames(3);
  EXPECT_EQ(engine.scenes.activeSceneName(), "Two");
  EXPECT_EQ(Find("Dancer"), nullptr);
}

TEST_F(ScenesTest, AHeldBackgroundLoadNobodyHoldsAnyMoreIsTornDown) {
  Load("One");
  // A weak pointer watches without keeping the load alive. Once the block ends, the test can no
  // longer set `allowSceneActivation`, so the load could not finish and the engine has to drop it
  // within a frame.
  std::weak_ptr<AsyncOperation> watch;
  {
    auto op = engine.scenes.LoadSceneAsync("Animated");
    op->allowSceneActivation = false;
    UntilBuilt(op);
    watch = op;
  }
  Frames(1);
  EXPECT_TRUE(watch.expired()) << "the engine let go of the abandoned load";
  Load("Two");
  Frames(2);
  EXPECT_EQ(engine.scenes.activeSceneName(), "Two");
}

TEST_F(ScenesTest, ASecondRequestForASceneAlreadyOnItsWayGetsTheSameLoad) {
  Load("One");
  auto first = engine.scenes.LoadSceneAsync("Animated");
  Frames(1);
  EXPECT_EQ(engine.scenes.LoadSceneAsync("Animated"), first) << "a second tap a frame later";
  // Activation is not held back here, so the load completes on its own. A separate second load
  // would show as another entry in `loaded()` or another switch later.
  Frames(3);
  EXPECT_TRUE(first->isDone());
  EXPECT_EQ(engine.scenes.activeSceneName(), "Animated");
  EXPECT_EQ(engine.scenes.loaded().size(), 1u);
  Frames(2);
  EXPECT_EQ(engine.scenes.activeSceneName(), "Animated") << "and it is loaded once";
}

TEST_F(ScenesTest, ADirectLoadRequestedInAFrameWinsOverLaterRequestsInThatFrame) {
  Load("One");
  // All these requests fall in one frame. `LoadScene("Two")` displaces the background load asked
  // for just before, and afterwards a direct request gets false and a background one a null
  // pointer.
  engine.Dispatch([&] {
    engine.scenes.LoadSceneAsync("Animated");  // a background load, then the direct one at once
    EXPECT_TRUE(engine.scenes.LoadScene("Two"));
    EXPECT_FALSE(engine.scenes.LoadScene("One"));
    EXPECT_EQ(engine.scenes.LoadSceneAsync("Animated"), nullptr);
  });
  EXPECT_TRUE(Logged("Scenes: load of 'One' ignored: 'Two' is already being loaded"));
  Frames(3);
  EXPECT_EQ(engine.scenes.activeSceneName(), "Two");
  EXPECT_EQ(Find("Dancer"), nullptr);
  engine.Dispatch([&] { EXPECT_TRUE(engine.scenes.LoadScene("One")); });
  EXPECT_EQ(engine.scenes.activeSceneName(), "One") << "the next frame takes requests again";
}

TEST_F(ScenesTest, ASurvivingObjectLivesThroughTwoLoads) {
  Load("One");
  GameObject* keep = GameObject::Create("Keeper");
  keep->AddComponent<Listener>();
  engine.scenes.DontDestroyOnLoad(keep);
  Load("Two");
  Load("One");
  EXPECT_EQ(Find("Keeper"), keep);
  EXPECT_TRUE(keep->activeInHierarchy());
  EXPECT_EQ(engine.scenes.BuildIndexOf("Two"), 1);
  EXPECT_FALSE(engine.scenes.LoadScene("Nowhere"));
  EXPECT_TRUE(Logged("Scene 'Nowhere' couldn't be loaded"));
}

TEST_F(ScenesTest, SendMessageReachesEveryComponentWithTheOperationAndNoneWithout) {
  Load("One");
  GameObject* g = Find("InOne");
  auto* a = g->AddComponent<Listener>();
  auto* b = g->AddComponent<Other>();
  // Silent is registered without operations; it must neither raise the count nor stop the message
  // from reaching the others.
  g->AddComponent<Silent>();
  EXPECT_EQ(SendMessage(g, "Hit"), 2);
  EXPECT_EQ(a->hits, 1);
  EXPECT_EQ(b->hits, 1);
  SendMessage(g, "Take", 5);
  SendMessage(g, "Say", std::string("hi"));
  EXPECT_EQ(a->last, 5);
  EXPECT_EQ(a->said, "hi");
  EXPECT_EQ(SendMessage(g, "Missing"), 0);
  EXPECT_TRUE(Logged("SendMessage Missing has no receiver"));
}

TEST_F(ScenesTest, AnimatorStatesRunTheirEventsOnGameTime) {
  Load("One");
  GameObject* g = Find("InOne");
  auto* l = g->AddComponent<Listener>();
  auto ctl = std::make_shared<AnimatorController>();
  // Scale runs from 0.5 at 0 s to 1 at 1 s, and Hit fires at 1 s. Half a second in, the scale is
  // 0.5 + 0.5 * 0.5 = 0.75; the tolerance covers a frame more or less.
  AnimState wear{"Wear", 1.0f, false, "", {{"", AnimProperty::ScaleXY, {{0, 0.5f}, {1, 1}}}}, {{1.0f, "Hit", {}}}};
  ctl->states.push_back(wear);
  // The start value lies outside the curve's 0.5 to 1, so the restored scale cannot be mistaken
  // for an animated one.
  g->transform.localScale = {2, 2, 1};
  auto* anim = g->AddComponent<Animator>();
  anim->controller = ctl;
  anim->Play("Wear");
  Wait(0.5);
  EXPECT_NEAR(g->transform.localScale.x, 0.75f, 0.02f);
  // At time scale 0, two waited seconds add nothing to the state's clock. The 0.6 s after that
  // bring the total to about 1.1 s, just past the event, which therefore runs once.
  Time::SetTimeScale(0);
  Wait(2);
  EXPECT_EQ(l->hits, 0);
  Time::SetTimeScale(1);
  Wait(0.6);
  EXPECT_EQ(l->hits, 1);
  EXPECT_TRUE(anim->finished());
  EXPECT_FLOAT_EQ(g->transform.localScale.x, 1);
  anim->Rebind();
  EXPECT_FLOAT_EQ(g->transform.localScale.x, 2) << "rebind restores the values from before the first play";
}

TEST(RandomSource, RangesIncludeBothEnds) {
  RandomSource r(7);
  // The set built from 2000 draws must hold 1, 2 and 3, so both ends can be drawn; the fixed seed
  // makes the result repeat from run to run.
  std::set<int> seen;
  float lo = 1, hi = 0;
  for (int i = 0; i < 2000; ++i) {
    seen.insert(r.Range(1, 3));
    float f = r.Range(0.f, 1.f);
    lo = std::min(lo, f);
    hi = std::max(hi, f);
    ASSERT_GE(f, 0.f);
    ASSERT_LE(f, 1.f);
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
  EXPECT_EQ(r.Range(4, 4), 4);
  RandomSource a(99), b(99);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000)) << "seeded runs repeat";
}

}  // namespace
}  // namespace vel
