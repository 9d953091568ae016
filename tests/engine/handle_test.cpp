// Refs: references held across frames that answer null once their object is gone,
// and tweens linked to the object their callback reaches.
#include "tests/harness/harness.h"

namespace vel {
namespace {

class Holder : public Behaviour {
 public:
  Ref<GameObject> inside, outside;
  int hits = 0;
  // Called for the copy when an object is cloned. A ref not passed through the map here would go
  // on pointing into the original's tree.
  void RemapRefs(const CloneMap& m) override {
    inside = m.Remap(inside);
    outside = m.Remap(outside);
  }
};

class HandleTest : public testing::EngineTest {
 protected:
  HandleTest() {
    AddScene("S", [this](Scene& s) { root = s.CreateObject("Root"); });
    AddScene("T", [](Scene& s) { s.CreateObject("InT"); });
    Load("S");
  }
  // Without a parent the object goes under Root, which belongs to scene S, so the short form is
  // only for use while S is loaded.
  GameObject* Make(const char* name, GameObject* parent = nullptr) { return GameObject::Create(name, parent ? parent : root); }
  GameObject* root = nullptr;
};

TEST_F(HandleTest, ARefAnswersUntilItsObjectIsFreedThenNull) {
  GameObject* g = Make("G");
  Ref<GameObject> object(g);
  Ref<Holder> component(g->AddComponent<Holder>());
  Ref<GameObject> child(Make("Child", g));
  GameObject::Destroy(g);
  // Until the frame ends the ref still gives the object, so code holding one has to ask
  // destroyed() as well if it matters.
  EXPECT_EQ(object.get(), g) << "destruction waits for the end of the frame";
  EXPECT_TRUE(object->destroyed());
  Frames(1);
  EXPECT_EQ(object.get(), nullptr);
  EXPECT_EQ(component.get(), nullptr) << "a component goes with its object";
  EXPECT_EQ(child.get(), nullptr) << "children go with their parent";
  EXPECT_TRUE(object.expired());
  EXPECT_FALSE(Ref<GameObject>().expired()) << "never set is not expired";
}

TEST_F(HandleTest, AnObjectReusingAFreedIdIsNotWhatTheOldRefAnswers) {
  GameObject* a = Make("A");
  Ref<GameObject> old(a);
  // Copied now, because the object may not be read once the frame below has freed it.
  ObjectId id = a->id();
  GameObject::Destroy(a);
  Frames(1);
  GameObject* b = Make("B");
  // Asserted, since without the reuse of the slot the next check would pass without proving
  // anything.
  ASSERT_EQ(b->id().index, id.index) << "the freed slot is taken again";
  EXPECT_EQ(old.get(), nullptr);
  EXPECT_EQ(Ref<GameObject>(b).get(), b);
}

TEST_F(HandleTest, AnUnloadedSceneTakesItsObjectsAndThePersistentOnesStay) {
  Ref<GameObject> inScene(Make("Here"));
  // Made without a parent, unlike the objects from Make, which would hang under Root and belong to
  // its scene.
  GameObject* kept = GameObject::Create("Kept");
  engine.scenes.DontDestroyOnLoad(kept);
  Ref<GameObject> persistent(kept);
  Load("T");
  EXPECT_EQ(inScene.get(), nullptr);
  EXPECT_EQ(persistent.get(), kept);
}

TEST_F(HandleTest, ACopyMovesRefsIntoItsOwnTreeAndKeepsTheOthers) {
  GameObject* other = Make("Other");
  GameObject* original = Make("Original");
  auto* h = original->AddComponent<Holder>();
  h->inside = Make("Piece", original);
  h->outside = other;
  GameObject* copy = GameObject::Instantiate(original, root);
  auto* c = copy->GetComponent<Holder>();
  // The copied Piece is the copy's first child, so `inside` must have moved to it, while Other
  // lies outside the copied tree and stays the same object.
  EXPECT_EQ(c->inside.get(), copy->GetChild(0));
  EXPECT_EQ(c->outside.get(), other);
}

// The callback reaches the owner's behaviour: without the link it would run on a freed
// one (AddressSanitizer shows it).
TEST_F(HandleTest, ATweenLinkedToAnotherObjectDiesWithIt) {
  for (bool ownerGoes : {false, true}) {
    GameObject* moved = Make("Moved");
    GameObject* owner = Make("Owner");
    auto* h = owner->AddComponent<Holder>();
    bool ran = false;
    Tween().Scale(moved, {2, 2, 1}, 0.5f).SetLink(owner).SetOnComplete([h, &ran] {
      ++h->hits;
      ran = true;
    });
    // The tween lasts 0.5 s, so at 0.2 s it is under way. The second wait takes the total to 0.7
    // s, past its end, so a tween that outlived its owner would have run the callback by then.
    Wait(0.2);
    if (ownerGoes) GameObject::Destroy(owner);
    Wait(0.5);
    EXPECT_EQ(ran, !ownerGoes) << "owner destroyed: " << ownerGoes;
    // The scaled object itself is alive in both rounds. When the owner goes, the tween stops
    // part-way and the scale does not reach 2.
    EXPECT_EQ(moved->transform.localScale.x == 2, !ownerGoes) << "owner destroyed: " << ownerGoes;
    EXPECT_FALSE(engine.tweens.IsTweening(moved));
  }
}

}  // namespace
}  // namespace vel
