// Failures inside the frame loop: a behaviour step that throws is logged once and
// disables that behaviour, the others go on; a scene builder that throws abandons
// its load and the current scene stays.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "tests/harness/harness.h"

namespace vel {
namespace {

// Throws at the step it is told to.
class Bomb : public Behaviour {
 public:
  // Chooses where to fail. The names of the overridden methods are matched by Blow; "routine",
  // "condition" and "Invoke" are picked out in Start, and "animation" by the fixture's scene
  // builder.
  std::string step;
  int updates = 0;
  bool pastInner = false;
  void Awake() override { Blow("Awake"); }
  void OnEnable() override { Blow("OnEnable"); }
  void Start() override {
    Blow("Start");
    if (step == "routine") StartRoutine(Outer());
    if (step == "condition") StartRoutine(Until());
    if (step == "Invoke") InvokeRepeating("Explode", 0.1f, 0.1f);
  }
  // The count goes up before the throw, so an Update that failed is counted too, and one more call
  // after the disabling would show.
  void Update() override {
    ++updates;
    Blow("Update");
  }
  // Reached by name, from the repeating call or from the animation event, through the op the
  // fixture registers.
  void Explode() { throw std::runtime_error("boom"); }

 private:
  void Blow(const char* at) {
    if (step == at) throw std::runtime_error("boom");
  }
  Routine Inner() {
    // The wait comes first so that the exception leaves a routine resumed in a later frame, and
    // not the StartRoutine call inside Start, which would be a failure of Start.
    co_await Seconds(0.05f);
    throw std::runtime_error("boom");
  }
  Routine Outer() {
    co_await Inner();
    // Reached only if the wait on Inner returns normally, so it must stay false.
    pastInner = true;
  }
  // Holds twice, then throws from the scheduler's own check.
  Routine Until() {
    // The counter lives in the lambda, hence mutable. The first and second checks return false and
    // the third throws, outside the routine's own body.
    co_await WaitUntil{[n = 0]() mutable -> bool {
      if (++n > 2) throw std::runtime_error("boom");
      return false;
    }};
  }
};

class Ticker : public Behaviour {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};

struct StepCase {
  const char* step;
  // The name expected in the log, which is not always the step: "condition" is logged as routine,
  // and "Invoke" and "animation" as the method they call, Explode.
  const char* logged;
};
// GoogleTest finds this by its name and uses it to show a parameter; otherwise it would print the
// struct's raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.step; }

class FailingStepTest : public testing::EngineTest, public ::testing::WithParamInterface<StepCase> {
 protected:
  FailingStepTest() {
    engine.registry.Register<Bomb>("Bomb").Op<&Bomb::Explode>("Explode");
    engine.registry.Register<Ticker>("Ticker");
    AddScene("S", [this](Scene& s) {
      GameObject* g = s.CreateObject("Bomb");
      bomb = g->AddComponent<Bomb>();
      // Set after AddComponent, so the Awake and OnEnable cases depend on those methods running
      // later than this line. Run inside AddComponent, they would see an empty step and not throw.
      bomb->step = GetParam().step;
      if (bomb->step == "animation") {
        auto ctl = std::make_shared<AnimatorController>();
        // The event at 0.1 calls Explode by name. The state loops, so without the disabling the
        // event would come round and fail again.
        ctl->states.push_back({"Go", 1.0f, true, "", {}, {{0.1f, "Explode", {}}}});
        ctl->defaultState = "Go";
        g->AddComponent<Animator>()->controller = ctl;
      }
      ticker = s.CreateObject("Ticker")->AddComponent<Ticker>();
    });
  }
  Bomb* bomb = nullptr;
  Ticker* ticker = nullptr;
};

TEST_P(FailingStepTest, IsLoggedOnceAndDisablesOnlyThatBehaviour) {
  Load("S");
  Frames(90);  // the animation loops and the delayed call repeats: both would fail again
  // Counts every line about Bomb, whatever the step, so a second failure under another name would
  // be caught too. The next check pins the wording.
  EXPECT_EQ(LogCount("Engine: Bomb."), 1);
  EXPECT_TRUE(Logged(std::string("Engine: Bomb.") + GetParam().logged + " failed: boom; the behaviour is disabled"));
  EXPECT_EQ(ticker->updates, 90) << "the other behaviour ran every frame";
  EXPECT_FALSE(bomb->enabled());
  int updates = bomb->updates;
  Frames(5);
  EXPECT_EQ(bomb->updates, updates) << "a disabled behaviour is not updated";
  // Being disabled must also end what was still pending: the repeating call here, and the routines
  // in the next check.
  EXPECT_FALSE(bomb->IsInvoking("Explode"));
  EXPECT_EQ(engine.scheduler.RunningCount(), 0);
  EXPECT_FALSE(bomb->pastInner) << "the routine awaiting a failed one ends with it";
}

// The last argument names each test after its step. GoogleTest needs these names to be unique and
// made of letters and digits, which holds for a new step too only if it is a single word not used
// yet.
INSTANTIATE_TEST_SUITE_P(Steps, FailingStepTest,
                         ::testing::Values(StepCase{"Awake", "Awake"}, StepCase{"OnEnable", "OnEnable"},
                                           StepCase{"Start", "Start"}, StepCase{"Update", "Update"},
                                           StepCase{"routine", "routine"}, StepCase{"condition", "routine"},
                                           StepCase{"Invoke", "Explode"}, StepCase{"animation", "Explode"}),
                         [](const auto& info) { return std::string(info.param.step); });

class LoopFailureTest : public testing::EngineTest {
 protected:
  LoopFailureTest() {
    engine.registry.Register<Ticker>("Ticker");
    AddScene("Good", [](Scene& s) { s.CreateObject("Ticker")->AddComponent<Ticker>(); });
    // Fails half-way, after objects the engine tracks (an animator, a behaviour) exist.
    AddScene("Bad", [](Scene& s) {
      GameObject* g = s.CreateObject("Half");
      g->AddComponent<Animator>()->controller = std::make_shared<AnimatorController>();
      g->AddComponent<Ticker>();
      throw std::runtime_error("no such table");
    });
    Load("Good");
    // Points into the scene loaded here. The tests read it only while that scene stays, and look
    // the object up again after another load.
    ticker = Find("Ticker")->GetComponent<Ticker>();
  }
  Ticker* ticker = nullptr;
};

TEST_F(LoopFailureTest, CallbacksOfNoBehaviourAreLoggedAndSkipped) {
  bool later = false;
  GameObject* g = Find("Ticker");
  // The three tweens run over the same 0.1 s, and the 10 frames below outlast it. The failing
  // completion is set up before the good one, so `later` shows that the exception did not end the
  // pass over the tweens.
  Tween().Scale(g, {2, 2, 1}, 0.1f).SetOnComplete([] { throw std::runtime_error("boom"); });
  Tween().Scale(g, {2, 2, 1}, 0.1f).SetOnComplete([&] { later = true; });
  Tween().Value(g, 0, 1, 0.1f, [](float) { throw std::runtime_error("bang"); });
  engine.Dispatch([] { throw std::runtime_error("tap"); });
  Frames(10);
  EXPECT_TRUE(later) << "the next callback still ran";
  EXPECT_TRUE(Logged("Engine: a tween's completion callback failed: boom"));
  EXPECT_TRUE(Logged("Engine: a tween's update callback failed: bang"));
  EXPECT_TRUE(Logged("Engine: input failed: tap"));
  EXPECT_FALSE(engine.inFrame()) << "input that failed still ends its frame";
  EXPECT_EQ(ticker->updates, 10);
}

// Under AddressSanitizer a half-built scene freed behind the engine's back shows as a
// use-after-free in the next frame's animator step.
TEST_F(LoopFailureTest, ABuilderThatFailsAbandonsItsLoadAndTheSceneStays) {
  struct Case {
    const char* how;
    // Gives the operation of a background load, or null for the direct one, which has none to
    // check. The direct load goes through Dispatch, as input does.
    std::function<std::shared_ptr<AsyncOperation>()> load;
  } cases[] = {
      {"direct", [&] { engine.Dispatch([&] { engine.scenes.LoadScene("Bad"); }); return nullptr; }},
      {"background", [&] { return engine.scenes.LoadSceneAsync("Bad"); }},
  };
  for (auto& c : cases) {
    engine.log.Clear();
    auto op = c.load();
    // More frames than one build needs, so a load that stayed queued would fail again and push the
    // count above 1.
    Frames(5);
    EXPECT_EQ(LogCount("Scenes: building 'Bad' failed: no such table; the load is abandoned"), 1)
        << c.how << ": logged, and built once, not every frame";
    EXPECT_EQ(engine.scenes.activeSceneName(), "Good") << c.how;
    EXPECT_EQ(Find("Half"), nullptr) << c.how;
    if (op) {
      // An abandoned load never reports that it is done, so code waiting on isDone alone would go
      // on waiting.
      EXPECT_FALSE(op->isDone());
      EXPECT_FLOAT_EQ(op->progress(), 0);
    }
  }
  int before = ticker->updates;
  Frames(3);
  EXPECT_EQ(ticker->updates, before + 3) << "the scene that stayed runs on";
  Load("Good");
  EXPECT_NE(Find("Ticker"), nullptr) << "later loads work";
}

}  // namespace
}  // namespace vel
