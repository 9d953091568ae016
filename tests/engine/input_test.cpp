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

namespace vel {
namespace {

// A scroll view's row: masked beyond its view, dragged only within its content.
class ScrollMaskTest : public testing::EngineTest {
 protected:
  ScrollMaskTest() {
    AddScene("S", [this](Scene& s) {
      GameObject* view = s.CreateObject("View");
      view->transform.size = {100, 20};
      view->AddComponent<RectMask>();
      content = s.CreateObject("Content", view);
      auto* sv = view->AddComponent<ScrollView>();
      sv->content = content;
      sv->horizontal = true;
      sv->vertical = false;
      for (int i = 0; i < 5; ++i) {
        GameObject* cell = s.CreateObject("Cell" + std::to_string(i), content);
        cell->transform.localPosition = {-40.f + 40.f * static_cast<float>(i), 0, 0};
        cell->transform.size = {20, 20};
        cell->AddComponent<Image>();
        cell->AddComponent<Button>()->onClick.AddListener([this, i] { clicked = i; });
      }
    });
    Load("S");
  }
  void Click(float x) {
    engine.Dispatch([&] { engine.input.PointerDown({x, 0}); });
    engine.Dispatch([&] { engine.input.PointerUp({x, 0}); });
  }
  GameObject* content = nullptr;
  int clicked = -1;
};

TEST_F(ScrollMaskTest, ACellOutsideTheViewCannotBeTappedUntilScrolledIn) {
  Click(120);  // Cell4 sits at x 120, outside the 100-wide view
  EXPECT_EQ(clicked, -1);
  Click(40);
  EXPECT_EQ(clicked, 2);
  engine.Dispatch([&] { engine.input.PointerDown({40, 0}); });
  engine.Dispatch([&] { engine.input.PointerMove({-500, 0}); });
  engine.Dispatch([&] { engine.input.PointerUp({-500, 0}); });
  EXPECT_FLOAT_EQ(content->transform.localPosition.x, -80) << "the last cell stops at the view's edge";
  clicked = -1;
  Click(40);
  EXPECT_EQ(clicked, 4);
}

}  // namespace
}  // namespace vel

namespace vel {
namespace {

// Keyboard play: the focus ring moves over what a tap could reach, Enter presses it,
// and Escape closes the topmost pop-up before the screen hears the back key.
class KeyboardTest : public testing::EngineTest {
 protected:
  KeyboardTest() {
    AddScene("S", [this](Scene& s) {
      GameObject* canvas = s.CreateObject("Canvas");
      canvas->transform.localScale = {kCanvasUnit, kCanvasUnit, 1};
      canvas->AddComponent<Canvas>();
      // A grid of four: top row A B, bottom row C D.
      Button(s, canvas, "C", {-200, -200});
      Button(s, canvas, "B", {200, 200});
      Button(s, canvas, "A", {-200, 200});
      Button(s, canvas, "D", {200, -200});
      Button(s, canvas, "Off", {0, 600})->GetComponent<vel::Button>()->interactable = false;
      // A pop-up over all of it, with a blocker, its own button and a close button.
      popup = s.CreateObject("Popup", canvas);
      popup->transform.size = {1080, 1920};
      popup->AddComponent<Image>();
      Button(s, popup, "InPopup", {0, 0});
      GameObject* close = Button(s, popup, "Close", {0, -300});
      close->GetComponent<vel::Button>()->onClick.AddListener([this] { popup->SetActive(false); });
      popup->AddComponent<PopUp>()->close = close->GetComponent<vel::Button>();
      popup->SetActive(false);
    });
    Load("S");
    Frames(1);
  }
  GameObject* Button(Scene& s, GameObject* parent, const char* name, Vec2 at) {
    GameObject* g = s.CreateObject(name, parent);
    g->transform.localPosition = {at.x, at.y, 0};
    g->transform.size = {200, 120};
    g->AddComponent<Image>();
    g->AddComponent<vel::Button>()->onClick.AddListener([this, name] { clicks.push_back(name); });
    return g;
  }
  std::string Focus() {
    GameObject* g = engine.input.focused();
    return g ? g->name : "none";
  }
  void Press(const char* key) { ASSERT_EQ(Script(std::string("key ") + key), ""); }
  GameObject* popup = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(KeyboardTest, TabAndArrowsWalkTheReachableButtonsAndEnterPressesTheOneFocused) {
  EXPECT_EQ(Focus(), "none");
  struct Step {
    const char* key;
    const char* focus;
  };
  const Step steps[] = {{"Tab", "A"},   {"Tab", "B"},  {"Tab", "C"},   {"Tab", "D"},   {"Tab", "A"},
                        {"Shift+Tab", "D"}, {"Up", "B"}, {"Left", "A"}, {"Down", "C"}, {"Left", "C"}};
  for (const Step& s : steps) {
    Press(s.key);
    EXPECT_EQ(Focus(), s.focus) << "after " << s.key;
  }
  Press("Enter");
  Press("Space");
  EXPECT_EQ(clicks, (std::vector<std::string>{"C", "C"}));
}

TEST_F(KeyboardTest, AnOpenPopUpTakesTheFocusAndTheFirstEscape) {
  Press("Tab");
  EXPECT_EQ(Focus(), "A");
  popup->SetActive(true);
  EXPECT_EQ(Focus(), "none");  // covered now
  Press("Tab");
  EXPECT_EQ(Focus(), "InPopup");
  Press("Tab");
  EXPECT_EQ(Focus(), "Close");

  Press("Escape");
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_EQ(clicks, (std::vector<std::string>{"Close"}));  // closed by its own button
  EXPECT_FALSE(engine.input.GetKeyUp(Key::Escape));         // the screen never heard it
  Press("Escape");
  EXPECT_TRUE(engine.input.GetKeyUp(Key::Escape));  // nothing open: the back key goes through
}

}  // namespace
}  // namespace vel
