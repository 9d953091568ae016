// Behaviour lifecycle, activation, destruction and copies.
#include <string>
#include <vector>

#include "tests/harness/harness.h"

namespace vel {
namespace {

// Where every Tracer writes, or null when no LifecycleTest is alive. It is global because tracers
// are created by the engine and have no link to the fixture.
std::vector<std::string>* gTrace = nullptr;

// Records each callback as id plus its name. The id is assigned after AddComponent returns, so a
// callback delivered inside AddComponent would be logged without it.
class Tracer : public Behaviour {
 public:
  std::string id;
  void Log(const char* what) { if (gTrace) gTrace->push_back(id + what); }
  void Awake() override { Log(".Awake"); }
  void OnEnable() override { Log(".OnEnable"); }
  void Start() override { Log(".Start"); }
  void Update() override { Log(".Update"); }
  void OnDisable() override { Log(".OnDisable"); }
  void OnDestroy() override { Log(".OnDestroy"); }
};

class LifecycleTest : public testing::EngineTest {
 protected:
  LifecycleTest() {
    gTrace = &trace;
    engine.registry.Register<Tracer>("Tracer");
  }
  // Cleared before the trace member and the base fixture are destroyed. Callbacks that fire during
  // the base's teardown then log nothing instead of writing to a vector that is gone.
  ~LifecycleTest() override { gTrace = nullptr; }
  std::vector<std::string> trace;
};

TEST_F(LifecycleTest, AllAwakesOfASceneComeBeforeItsStartsAndStartsBeforeUpdates) {
  AddScene("S", [](Scene& s) {
    s.CreateObject("a")->AddComponent<Tracer>()->id = "a";
    GameObject* b = s.CreateObject("b");
    b->AddComponent<Tracer>()->id = "b";
    GameObject* off = s.CreateObject("off", b);
    off->AddComponent<Tracer>()->id = "off";
    off->SetActive(false);
  });
  Load("S");
  // Waking goes object by object: a gets both Awake and OnEnable before b gets its Awake. The ids
  // being present shows that Awake waited until the scene builder had set them, and "off" is
  // missing because it was inactive by then.
  EXPECT_EQ(trace, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  trace.clear();
  Frames(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update"}));
}

TEST_F(LifecycleTest, ActivationDeliversEnableAndDisableEachTimeAndAwakeOnce) {
  AddScene("S", [](Scene& s) {
    GameObject* p = s.CreateObject("parent");
    GameObject* c = s.CreateObject("child", p);
    c->AddComponent<Tracer>()->id = "c";
    // Only the parent is switched off. The child's own flag stays on, so the test shows that an
    // inactive ancestor is enough to keep a behaviour asleep.
    p->SetActive(false);
  });
  Load("S");
  Frames(1);
  EXPECT_TRUE(trace.empty()) << "an inactive object does not wake";
  GameObject* p = Find("parent");
  p->SetActive(true);
  p->SetActive(false);
  p->SetActive(true);
  // No frame runs between the three switches, so these callbacks are delivered inside SetActive
  // itself. The second activation brings OnEnable again but no second Awake.
  EXPECT_EQ(trace, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"}));
  trace.clear();
  Frames(2);
  // Start waits for the first frame after waking and comes once, although the object was enabled
  // twice; the second frame adds just an Update.
  EXPECT_EQ(trace, (std::vector<std::string>{"c.Start", "c.Update", "c.Update"}));
  trace.clear();
  Find("child")->GetComponent<Tracer>()->SetEnabled(false);
  Frames(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"c.OnDisable"})) << "a disabled behaviour gets no Update";
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
  AddScene("S", [](Scene& s) {
    GameObject* p = s.CreateObject("p");
    p->AddComponent<Tracer>()->id = "p";
    s.CreateObject("q", p)->AddComponent<Tracer>()->id = "q";
  });
  Load("S");
  Frames(1);
  trace.clear();
  GameObject* p = Find("p");
  GameObject::Destroy(p);
  GameObject::Destroy(Find("q"));  // also queued: freed with its parent, once
  EXPECT_NE(Find("p"), nullptr) << "still there until the frame ends";
  Frames(1);
  EXPECT_EQ(Find("p"), nullptr);
  // Both objects still get their Update in the frame that removes them. Disabling then runs from
  // parent to child and OnDestroy from child to parent, so a parent's OnDestroy comes after its
  // children's. The extra request for q adds no second callback.
  EXPECT_EQ(trace, (std::vector<std::string>{"p.Update", "q.Update", "p.OnDisable", "q.OnDisable",
                                             "q.OnDestroy", "p.OnDestroy"}));
}

// A component with one reference and one plain value. A copy starts out with the template's
// pointer in part, and RemapRefs exchanges it through the clone map for the matching object in the
// copy; value needs no such step.
class Holder : public Behaviour {
 public:
  GameObject* part = nullptr;
  int value = 0;
  void RemapRefs(const CloneMap& m) override { part = m.Remap(part); }
};

TEST_F(LifecycleTest, InstantiateCopiesTheSubtreeAndMovesInnerReferences) {
  AddScene("S", [](Scene& s) {
    GameObject* t = s.CreateObject("Template");
    GameObject* part = s.CreateObject("Part", t);
    part->transform.localPosition = {3, 4, 0};
    auto* h = t->AddComponent<Holder>();
    h->part = part;
    h->value = 7;
    t->SetActive(false);
    s.CreateObject("Parent");
  });
  Load("S");
  // The fixture's Find also reaches inactive objects such as Template, unlike GameObject::Find,
  // which the next test shows to skip them.
  GameObject* copy = GameObject::Instantiate(Find("Template"), Find("Parent"));
  copy->SetActive(true);
  auto* h = copy->GetComponent<Holder>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->value, 7);
  EXPECT_EQ(h->part, copy->GetChild(0)) << "points into the copy, not the template";
  EXPECT_EQ(copy->GetChild(0)->transform.localPosition, (Vec3{3, 4, 0}));
  EXPECT_EQ(copy->parent(), Find("Parent"));
  // Activating the copy must not touch the template's own flag.
  EXPECT_FALSE(Find("Template")->activeSelf());
}

TEST_F(LifecycleTest, FindByNamePathAndTag) {
  AddScene("S", [](Scene& s) {
    GameObject* a = s.CreateObject("A");
    GameObject* b = s.CreateObject("B", a);
    s.CreateObject("C", b)->tag = "Player";
    GameObject* hidden = s.CreateObject("Hidden", a);
    hidden->SetActive(false);
    // Tagged first in walk order but under an inactive parent, then a later one.
    GameObject* off = s.CreateObject("Off");
    s.CreateObject("UnderOff", off)->tag = "MainCamera";
    off->SetActive(false);
    s.CreateObject("Camera")->tag = "MainCamera";
  });
  Load("S");
  // A name with slashes is followed as a path from parent to child, and it must reach the same
  // object as the bare name.
  EXPECT_EQ(GameObject::Find("A/B/C"), GameObject::Find("C"));
  EXPECT_EQ(GameObject::FindWithTag("Player")->name, "C");
  EXPECT_EQ(GameObject::FindWithTag("MainCamera")->name, "Camera") << "nothing under an inactive object is found";
  Find("Camera")->SetActive(false);
  EXPECT_EQ(GameObject::FindWithTag("MainCamera"), nullptr);
  engine.FindAny("Off", true)->SetActive(true);
  // UnderOff was active itself all along; switching its parent on is what makes it findable.
  // Camera is still off, so no other tagged object competes.
  EXPECT_EQ(GameObject::FindWithTag("MainCamera")->name, "UnderOff");
  EXPECT_EQ(GameObject::Find("Hidden"), nullptr) << "Find sees only active objects";
  EXPECT_NE(engine.FindAny("Hidden", true), nullptr);
  // This path is relative to the transform it is called on, so it starts at A's child B and leaves
  // out A.
  EXPECT_EQ(Find("A")->transform.Find("B/C")->gameObject()->name, "C");
  // Children keep their creation order and inactive ones are counted: B is 0 and Hidden is 1.
  EXPECT_EQ(Find("A")->GetChild(1)->name, "Hidden");
}

TEST_F(LifecycleTest, TheMainCameraIsTheFirstActiveObjectTaggedForItWhenItHasACamera) {
  AddScene("S", [](Scene& s) {
    // Created before Eye, so that once both carry the tag, Badge is the first one found.
    s.CreateObject("Badge");
    s.CreateObject("Plain")->AddComponent<Camera>();
    s.CreateObject("Eye")->AddComponent<Camera>();
  });
  Load("S");
  EXPECT_EQ(Camera::main(), nullptr) << "no camera is tagged";
  // The tag is a plain field, so writing it notifies nobody. Camera::main() has to go by the tags
  // as they are at the call, not as they were when the camera was added.
  Find("Eye")->tag = "MainCamera";  // tagged after the camera was added
  ASSERT_NE(Camera::main(), nullptr);
  EXPECT_EQ(Camera::main()->gameObject()->name, "Eye");
  Find("Badge")->tag = "MainCamera";
  // The search settles on the first active tagged object and does not go on to Eye, which does
  // have a camera.
  EXPECT_EQ(Camera::main(), nullptr) << "the first tagged object has no camera";
  Find("Badge")->tag.clear();
  Find("Eye")->SetActive(false);
  Frames(1);
  EXPECT_EQ(Camera::main(), nullptr) << "an inactive camera is not the main one";
  engine.FindAny("Eye", true)->SetActive(true);
  EXPECT_EQ(Camera::main()->gameObject()->name, "Eye");
  GameObject::Destroy(Find("Eye"));
  // Destroy takes effect at the end of a frame, so one must run before the camera is gone.
  Frames(1);
  EXPECT_EQ(Camera::main(), nullptr) << "a destroyed camera is forgotten";
}

TEST_F(LifecycleTest, WorldAndLocalPositionsComposeThroughParents) {
  AddScene("S", [](Scene& s) {
    GameObject* p = s.CreateObject("P");
    p->transform.localPosition = {10, 0, 0};
    p->transform.localScale = {2, 2, 1};
    p->transform.localEulerZ = 90;
    s.CreateObject("C", p)->transform.localPosition = {1, 0, 0};
  });
  Load("S");
  // Scale applies first, then rotation, then the parent's position: (1, 0) doubles to (2, 0), a
  // quarter turn makes it (0, 2), and adding (10, 0) gives (10, 2). The comparisons allow 1e-4
  // because the turn is computed in floating point.
  Vec3 w = Find("C")->transform.position();
  EXPECT_NEAR(w.x, 10, 1e-4);
  EXPECT_NEAR(w.y, 2, 1e-4);
  // The same steps undone: (10, -4) less the parent's (10, 0) is (0, -4), turned back a quarter it
  // is (-4, 0), and halved it is (-2, 0).
  Find("C")->transform.SetPosition({10, -4, 0});
  EXPECT_NEAR(Find("C")->transform.localPosition.x, -2, 1e-4);
  EXPECT_NEAR(Find("C")->transform.localPosition.y, 0, 1e-4);
}

}  // namespace
}  // namespace vel

namespace vel {
namespace {

// An interface that is abstract, so the engine cannot make one itself; Provide has to supply the
// implementation, filed under the interface's type rather than the concrete one.
struct Facility {
  virtual ~Facility() = default;
  virtual int Answer() = 0;
};
struct FakeFacility : Facility {
  int Answer() override { return 42; }
};

TEST(EngineServices, AProvidedFacilityIsAnsweredAndFrameHooksRunBeforeStarts) {
  Engine engine;
  EXPECT_FALSE(engine.Has<Facility>());
  engine.Provide<Facility>(std::make_shared<FakeFacility>());
  ASSERT_TRUE(engine.Has<Facility>());
  EXPECT_EQ(engine.Service<Facility>().Answer(), 42);
  std::vector<int64_t> seen;
  engine.AddFrameHook([&] { seen.push_back(engine.time.frameCount()); });
  engine.Step();
  engine.Step();
  EXPECT_EQ(seen, (std::vector<int64_t>{1, 2})) << "once a frame, after the clock advanced";
}

// A concrete type that is never provided: the first Service call in an engine yields a default one
// with count 0, and later calls return that same object.
struct Tally {
  int count = 0;
};
struct SecondFacility : Facility {
  int Answer() override { return 7; }
};

// The answers a Service call keeps must never outlive the engine or the implementation.
TEST(EngineServices, AnswersFollowProvideAndDoNotCarryOverToTheNextEngine) {
  {
    Engine engine;
    engine.Provide<Facility>(std::make_shared<FakeFacility>());
    // Asking before the replacement matters: it gives the engine an answer to keep, which the next
    // Provide must then displace.
    EXPECT_EQ(engine.Service<Facility>().Answer(), 42);
    engine.Provide<Facility>(std::make_shared<SecondFacility>());
    EXPECT_EQ(engine.Service<Facility>().Answer(), 7) << "the replacement, not the kept answer";
    engine.Service<Tally>().count = 5;
    EXPECT_EQ(engine.Service<Tally>().count, 5);
  }
  for (int i = 0; i < 3; ++i) {  // engines made in turn, often at the same address
    // Each engine dies at the end of its turn, so the next may get the same address. An answer
    // remembered by address alone would bring back the 9 left by the turn before.
    auto engine = std::make_unique<Engine>();
    EXPECT_EQ(engine->Service<Tally>().count, 0) << "engine " << i << " starts fresh";
    engine->Service<Tally>().count = 9;
  }
  Engine outer;
  outer.Service<Tally>().count = 1;
  {
    Engine inner;  // a second context while the first lives (tests do this)
    EXPECT_EQ(inner.Service<Tally>().count, 0);
    inner.Service<Tally>().count = 2;
  }
  // Asked after inner is destroyed: neither inner's own tally of 2 nor its teardown may disturb
  // what outer holds.
  EXPECT_EQ(outer.Service<Tally>().count, 1);
}

}  // namespace
}  // namespace vel

namespace vel {
namespace {

// Keeps the focus and pause callbacks in the order they arrive, so a repeated or missing one shows
// in the comparison.
class Listens : public Behaviour {
 public:
  std::vector<std::string> heard;
  void OnApplicationFocus(bool has) override { heard.push_back(has ? "focus" : "blur"); }
  void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
};

class ApplicationEventsTest : public testing::EngineTest {};

TEST_F(ApplicationEventsTest, EveryLiveBehaviourHearsEachChangeOnce) {
  AddScene("S", [](Scene& s) {
    s.CreateObject("On")->AddComponent<Listens>();
    GameObject* off = s.CreateObject("Off");
    off->AddComponent<Listens>();
    off->SetActive(false);
  });
  Load("S");
  GameObject* keep = GameObject::Create("Keeper");
  keep->AddComponent<Listens>();
  // Keeper no longer depends on scene S, so application events must reach beyond the loaded
  // scene's own objects.
  engine.scenes.DontDestroyOnLoad(keep);
  Frames(1);
  // Script returns an empty string when every line was accepted. Five commands give four events,
  // because the second "focus lost" changes nothing.
  EXPECT_EQ(Script("focus lost\nfocus lost\npause on\npause off\nfocus gained"), "");
  const std::vector<std::string> want{"blur", "pause", "resume", "focus"};
  EXPECT_EQ(Find("On")->GetComponent<Listens>()->heard, want) << "the same state twice is one change";
  EXPECT_EQ(keep->GetComponent<Listens>()->heard, want) << "objects that survive loads hear it too";
  EXPECT_TRUE(Find("Off")->GetComponent<Listens>()->heard.empty()) << "an inactive object does not";
  // An unknown state must come back as an error text rather than be ignored.
  EXPECT_NE(Script("focus away"), "");
}

}  // namespace
}  // namespace vel
