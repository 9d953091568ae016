// The instance slot of a controller: claimed by a behaviour, emptied when that
// behaviour is destroyed and only if the slot still points at it.
#include "tests/harness/harness.h"

namespace vel {
namespace {

class Controller : public Behaviour {
 public:
  static Controller* instance() { return Engine::Current().InstanceOf<Controller>(); }
  InstanceClaim claim = InstanceClaim::Replace;
  bool holds = false;
  void Awake() override { holds = ClaimInstance<Controller>(claim); }
};

class InstanceTest : public testing::EngineTest {
 protected:
  InstanceTest() {
    AddScene("S", [](Scene&) {});
    AddScene("T", [](Scene&) {});
    Load("S");
  }
  Controller* Add(const char* name, InstanceClaim claim) {
    GameObject* g = GameObject::Create(name);
    g->SetActive(false);
    auto* c = g->AddComponent<Controller>();
    c->claim = claim;
    g->SetActive(true);  // wakes: claims
    return c;
  }
};

TEST_F(InstanceTest, TheSlotOutlivesOnlyItsHolder) {
  struct Case {
    InstanceClaim claim;
    bool secondHolds;
  } cases[] = {{InstanceClaim::Replace, true}, {InstanceClaim::IfFree, false}};
  for (auto c : cases) {
    Controller* first = Add("First", c.claim);
    Controller* second = Add("Second", c.claim);
    Controller* holder = c.secondHolds ? second : first;
    Controller* other = c.secondHolds ? first : second;
    EXPECT_EQ(Controller::instance(), holder);
    EXPECT_EQ(second->holds, c.secondHolds);
    GameObject::Destroy(other->gameObject());
    Frames(1);
    EXPECT_EQ(Controller::instance(), holder) << "the one that does not hold it leaves the slot alone";
    Load("T");  // an unloaded scene destroys the holder
    EXPECT_EQ(Controller::instance(), nullptr);
    Load("S");
  }
}

}  // namespace
}  // namespace vel
