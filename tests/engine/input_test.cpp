// Pointer input: what a press and release over the screen reaches.
#include "tests/harness/harness.h"

namespace vel {
namespace {

class InputTest : public testing::EngineTest {
 protected:
  InputTest() {
    AddScene("S", [this](Scene& s) {
      GameObject* canvas = s.CreateObject("Canvas");
      canvas->transform.localScale = {kCanvasUnit, kCanvasUnit, 1};
      canvas->AddComponent<Canvas>();
      below = MakeButton(s, canvas, "Below", {0, 0}, 1);
      shrunk = MakeButton(s, canvas, "Shrunk", {0, 0}, 0);
    });
    Load("S");
    Frames(1);
  }
  GameObject* MakeButton(Scene& s, GameObject* parent, const char* name, Vec2 at, float scale) {
    GameObject* g = s.CreateObject(name, parent);
    g->transform.localPosition = {at.x, at.y, 0};
    g->transform.localScale = {scale, scale, 1};
    g->transform.size = {300, 120};
    g->AddComponent<Image>();
    g->AddComponent<Button>()->onClick.AddListener([this, name] { clicks.push_back(name); });
    return g;
  }
  void TapAt(Vec2 world) {
    engine.Dispatch([&] {
      engine.input.PointerDown(world);
      engine.input.PointerUp(world);
    });
  }
  GameObject *below = nullptr, *shrunk = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(InputTest, AControlScaledToNothingTakesNoTapsUntilItGrows) {
  EXPECT_EQ(engine.input.HitTest({0, 0}), below);
  TapAt({0, 0});
  TapAt({3, 4});  // far from both: nobody
  EXPECT_EQ(clicks, (std::vector<std::string>{"Below"}));
  shrunk->transform.localScale = {1, 1, 1};
  TapAt({0, 0});
  EXPECT_EQ(clicks, (std::vector<std::string>{"Below", "Shrunk"}));
}

}  // namespace
}  // namespace vel
