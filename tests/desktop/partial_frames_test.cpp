// Frames drawn in part are the frames drawn whole. The renderer draws into a
// window of SDL's offscreen driver (the software renderer, the window's own
// pixels, as the program under X); every frame drawn in part is compared pixel
// for pixel with the same frame drawn again whole, over scripted play in several
// scenes, and a frame where nothing changed draws and presents nothing.
#ifdef VELMIRA_HAVE_DESKTOP
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/renderer.h"
#include "platform/desktop/window_size.h"
#include "tests/harness/harness.h"

namespace vel::desktop {
namespace {

// The offscreen window and the game's renderer over it, drawing each step.
class Window {
 public:
  Window(Engine& engine, int w, int h) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    started_ = true;
    window_ = SDL_CreateWindow("partial", 0, 0, w, h, 0);
    if (window_) sdl_ = CreateRenderer(window_, true);
    if (sdl_) renderer = std::make_unique<Renderer>(engine, sdl_);
  }
  ~Window() {
    renderer.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
    if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // The window's pixels, bars included; of an XRGB window the colour alone (the
  // fourth byte is not shown, and blending leaves it as it finds it).
  std::vector<uint32_t> Pixels() const {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    const uint32_t shown = s->format->Amask ? 0xffffffffu : 0x00ffffffu;
    std::vector<uint32_t> px(static_cast<size_t>(s->w) * s->h);
    for (int y = 0; y < s->h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; ++x) px[static_cast<size_t>(y) * s->w + x] = row[x] & shown;
    }
    return px;
  }
  int width() const { return SDL_GetWindowSurface(window_)->w; }
  std::unique_ptr<Renderer> renderer;
  SDL_Window* window_ = nullptr;

 private:
  bool started_ = false;
  SDL_Renderer* sdl_ = nullptr;
};

// Each step: the frame drawn in part, then the same frame drawn whole; any pixel
// that differs is recorded with the frame it was found in.
class PartialFrames {
 public:
  PartialFrames(Engine& engine, Window& window) : engine_(engine), window_(window) {
    engine.onDraw = [this] { Frame(); };
  }
  ~PartialFrames() { engine_.onDraw = nullptr; }
  void Frame() {
    Renderer& r = *window_.renderer;
    Renderer::Counts before = r.counts();
    r.DrawFrame();
    r.Present();
    const bool drewPart = r.counts().drawn > before.drawn && r.counts().whole == before.whole;
    partial += drewPart;
    unchanged += r.counts().drawn == before.drawn;
    redone += r.counts().redone - before.redone;
    std::vector<uint32_t> part = window_.Pixels();
    std::vector<Box> damage = r.damage();
    r.RedrawWhole();
    r.Present();
    std::vector<uint32_t> whole = window_.Pixels();
    ++frames;
    if (part == whole || !failure.empty()) return;
    size_t first = 0, count = 0;
    for (size_t i = 0; i < part.size(); ++i)
      if (part[i] != whole[i]) count += 1, first = count == 1 ? i : first;
    std::ostringstream m;
    m << "frame " << frames << (drewPart ? " (drawn in part)" : " (nothing drawn)") << ": " << count
      << " pixels differ, the first at (" << first % window_.width() << ", " << first / window_.width() << "): "
      << std::hex << part[first] << " drawn in part, " << whole[first] << " drawn whole; redrawn:" << std::dec;
    for (const Box& d : damage) m << " " << d.x0 << "," << d.y0 << ".." << d.x1 << "," << d.y1;
    failure = m.str();
  }
  int frames = 0, partial = 0, unchanged = 0;
  uint64_t redone = 0;
  std::string failure;

 private:
  Engine& engine_;
  Window& window_;
};

class PartialFramesTest : public vel::testing::GameTest {
 protected:
  void SetUp() override {
    window = std::make_unique<Window>(engine, 540, 960);
    ASSERT_TRUE(window->renderer) << SDL_GetError();
    check = std::make_unique<PartialFrames>(engine, *window);
  }
  void TearDown() override {
    check.reset();
    window.reset();
  }
  void Play(const std::string& script) {
    std::string err = Script(script);
    ASSERT_EQ(err, "") << script;
  }
  std::unique_ptr<Window> window;
  std::unique_ptr<PartialFrames> check;
};

TEST_F(PartialFramesTest, EveryFrameOfScriptedPlayDrawnInPartIsTheFrameDrawnWhole) {
  // The splash bar, the hub and its profile, an event list, the dress-up scene
  // with its intro, animations, wardrobe changes and the result: moving, fading,
  // masked, scaled and re-sprited objects, text that changes, particles.
  Play("load Splash\nframes 40\n");
  Play("pref set int privacy 1\npref set int PrivacyPolicy 1\npref set int TotalCoins 1250\n"
       "load MainSelection\nwait 2\ntap ProfileBtn\nwait 1.5\n");
  Play("load SelectionFreeMode\nwait 2\n");
  Play("load Velmira\nwait 4.5\n"
       "call DressUp.AccessoriesBtnClicked\nwait 1\n"
       "call DressUp.DressItemBtnClicked\ncall DressUp.DressChange 7\nframes 20\n"
       "call DressUp.NecklaceChange 3\ncall DressUp.HairChange 3\ncall DressUp.BagsChange 2\nwait 1.5\n"
       "tap OkButton\nwait 1\ntap DoneButton\nwait 5\n");
  EXPECT_EQ(check->failure, "");
  EXPECT_GT(check->partial, check->frames / 3) << "most frames must be drawn in part, or this proves little";
  EXPECT_GT(check->unchanged, 0) << "some frames change nothing";
  EXPECT_EQ(check->redone, 0u) << "a frame drawn in part was drawn again whole";
}

// A scene of a few plain objects: what each change redraws.
class DamageTest : public PartialFramesTest {
 protected:
  void SetUp() override {
    AddScene("Plain", [this](Scene& s) {
      auto quad = [&](const char* name, Vec2 at, Vec2 size, Color c) {
        GameObject* g = s.CreateObject(name);
        g->transform.localPosition = {at.x, at.y, 0};
        g->transform.size = size;
        g->AddComponent<Image>()->color = c;
        return g;
      };
      quad("Back", {0, 0}, {5.625f, 10}, {0.9f, 0.8f, 0.85f, 1});
      box = quad("Box", {-1, 2}, {1, 1}, {0.2f, 0.4f, 0.8f, 1});
      spinner = quad("Spinner", {1, -2}, {1, 0.5f}, {0.8f, 0.2f, 0.3f, 0.7f});
      spinner->transform.localEulerZ = 30;
      label = s.CreateObject("Label");
      label->transform.localPosition = {0, -4, 0};
      label->transform.size = {4, 1};
      label->AddComponent<Text>()->text = "Rival";
    });
    PartialFramesTest::SetUp();
    Load("Plain");
    Frames(2);
  }
  // Runs one frame; what it drew.
  struct Drawn {
    uint64_t draws, presents;
    std::vector<Box> damage;
  };
  Drawn Step() {
    Renderer::Counts c0 = window->renderer->counts();
    // The checker draws the frame whole after the part: count the part alone.
    std::vector<Box> damage;
    uint64_t draws = 0, presents = 0;
    engine.onDraw = [&] {
      Renderer& r = *window->renderer;
      r.DrawFrame();
      r.Present();
      draws = r.counts().draws - c0.draws;
      presents = r.counts().presents - c0.presents;
      damage = r.damage();
      check->Frame();  // and the whole frame it must equal
    };
    Frames(1);
    return {draws, presents, damage};
  }
  static Box Bounds(const std::vector<Box>& rects) {
    Box b;
    for (const Box& r : rects) b = b.Union(r);
    return b;
  }
  GameObject *box = nullptr, *spinner = nullptr, *label = nullptr;
};

TEST_F(DamageTest, AFrameWhereNothingChangedDrawsAndPresentsNothing) {
  for (int i = 0; i < 5; ++i) {
    Drawn d = Step();
    EXPECT_EQ(d.draws, 0u) << "frame " << i;
    EXPECT_EQ(d.presents, 0u) << "frame " << i;
    EXPECT_TRUE(d.damage.empty());
  }
  EXPECT_EQ(check->failure, "");
}

TEST_F(DamageTest, EachKindOfChangeRedrawsAroundWhatChanged) {
  // 540x960 game area: 96 pixels a unit, the origin at (270, 480). The box is 96
  // pixels square at (126, 240), the label's box 384 x 96 at (78, 816), the spinner
  // 96 x 48 around (366, 672); a redrawn box may be 2 pixels wider each way.
  const Box boxAt{124, 238, 224, 338}, boxIn{126, 240, 222, 336};
  const Box movedAt{220, 238, 320, 338}, movedIn{222, 240, 318, 336};
  const struct {
    const char* what;
    std::function<void()> change;
    Box within;  // the damage lies inside
    Box covers;  // and covers this
  } cases[] = {
      {"re-coloured", [&] { box->GetComponent<Image>()->color = {0, 1, 0, 1}; }, boxAt, boxIn},
      {"faded", [&] { box->GetComponent<Image>()->color.a = 0.5f; }, boxAt, boxIn},
      {"moved right by a unit", [&] { box->transform.localPosition.x += 1; }, boxAt.Union(movedAt), boxIn.Union(movedIn)},
      {"hidden", [&] { box->SetActive(false); }, movedAt, movedIn},
      {"shown", [&] { box->SetActive(true); }, movedAt, movedIn},
      {"image disabled", [&] { box->GetComponent<Image>()->SetEnabled(false); }, movedAt, movedIn},
      {"text changed", [&] { label->GetComponent<Text>()->text = "Rival!"; }, {76, 814, 464, 914}, {250, 850, 290, 880}},
      {"rotated", [&] { spinner->transform.localEulerZ += 10; }, {310, 616, 422, 728}, {350, 660, 380, 685}},
  };
  Step();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    Drawn d = Step();
    EXPECT_GT(d.draws, 0u);
    EXPECT_EQ(d.presents, 1u);
    ASSERT_FALSE(d.damage.empty());
    EXPECT_TRUE(c.within.Contains(Bounds(d.damage))) << "redrew " << Bounds(d.damage).x0 << "," << Bounds(d.damage).y0
                                                     << ".." << Bounds(d.damage).x1 << "," << Bounds(d.damage).y1;
    EXPECT_TRUE(Bounds(d.damage).Contains(c.covers));
    EXPECT_EQ(Step().draws, 0u) << "the frame after the change changes nothing";
  }
  EXPECT_EQ(check->failure, "");
}

// Each size of a label on its way (a card closing) would be rendered anew: while
// its scale changes it is drawn from the rendering it has, rendered again once the
// scale holds, or when it grows past what that rendering can show sharply.
TEST_F(DamageTest, ATextWhoseScaleTweensIsRenderedAgainOnlyOnceItHolds) {
  TextCache& texts = window->renderer->texts();
  Step();
  const uint64_t before = texts.renders();
  for (int i = 0; i < 6; ++i) {
    label->transform.localScale = label->transform.localScale * 0.93f;
    EXPECT_GT(Step().draws, 0u);
    EXPECT_EQ(texts.renders(), before) << "shrinking, frame " << i;
  }
  Step();
  EXPECT_EQ(texts.renders(), before + 1) << "held: rendered at its size";
  label->transform.localScale = label->transform.localScale * 1.1f;
  Step();
  EXPECT_EQ(texts.renders(), before + 1) << "a little larger: drawn from what it has";
  label->transform.localScale = label->transform.localScale * 1.5f;
  Step();
  EXPECT_EQ(texts.renders(), before + 2) << "much larger: rendered again at once";
  EXPECT_EQ(check->failure, "");
}

TEST_F(DamageTest, AWindowExposedOrResizedIsDrawnWhole) {
  Step();
  window->renderer->Invalidate();
  Drawn d = Step();
  ASSERT_EQ(d.damage.size(), 1u);
  EXPECT_EQ(d.damage[0], (Box{0, 0, 540, 960}));
  SDL_SetWindowSize(window->window_, 600, 960);  // wider: bars at the sides, new pixels
  d = Step();
  ASSERT_EQ(d.damage.size(), 1u);
  EXPECT_EQ(d.damage[0], (Box{0, 0, 540, 960}));
  EXPECT_EQ(Step().draws, 0u);
  EXPECT_EQ(check->failure, "");
}

// A picture in a game area that changes size: a single change (a banner taking
// its strip) is rasterised at the new size at once; while a window edge is dragged,
// frame after frame, it is drawn scaled, and rasterised once the size holds.
TEST_F(PartialFramesTest, AGameAreaResizedOnceRasterisesAtOnceDraggedOnceItHolds) {
  AddScene("Star", [](Scene& s) {
    GameObject* g = s.CreateObject("Star");
    g->transform.size = {3, 3};
    g->AddComponent<Image>()->sprite = Engine::Current().resources.LoadSprite("ui/star");
  });
  Load("Star");
  Frames(2);
  auto made = [&] {
    auto* t = static_cast<SpriteTexture*>(engine.resources.LoadSprite("ui/star")->native);
    return t ? t->fullW : 0;
  };
  const int first = made();
  ASSERT_GT(first, 0);
  SDL_SetWindowSize(window->window_, 540, 900);
  Frames(1);
  const int resized = made();
  EXPECT_LT(resized, first) << "made at the smaller size in the frame the area changed";
  Frames(1);
  SDL_SetWindowSize(window->window_, 540, 880);
  Frames(1);
  const int dragging = made();
  EXPECT_LT(dragging, resized) << "the first change of a drag";
  for (int h : {860, 840}) {
    SDL_SetWindowSize(window->window_, 540, h);
    Frames(1);
    EXPECT_EQ(made(), dragging) << "drawn scaled while the edge moves, at " << h;
  }
  Frames(1);
  EXPECT_LT(made(), dragging) << "made again once the size held";
  EXPECT_EQ(check->failure, "");
}

// A scroller's items out of its mask's view draw nothing and are not rasterised
// (a wardrobe has dozens); one scrolled into view is, in that frame.
TEST_F(PartialFramesTest, PicturesOutsideTheirMaskAreRasterisedOnlyOnceInView) {
  GameObject* out = nullptr;
  AddScene("Scroller", [&](Scene& s) {
    GameObject* view = s.CreateObject("View");
    view->transform.size = {4, 2};
    view->AddComponent<RectMask>();
    auto item = [&](const char* name, const char* sprite, float x) {
      GameObject* g = s.CreateObject(name, view);
      g->transform.localPosition = {x, 0, 0};
      g->transform.size = {1.5f, 1.5f};
      g->AddComponent<Image>()->sprite = Engine::Current().resources.LoadSprite(sprite);
      return g;
    };
    item("Shown", "ui/star", 0);
    out = item("Hidden", "ui/lock", 4);
  });
  Load("Scroller");
  Frames(2);
  auto made = [&](const char* sprite) {
    auto* t = static_cast<SpriteTexture*>(engine.resources.LoadSprite(sprite)->native);
    return t && t->texture;
  };
  EXPECT_TRUE(made("ui/star"));
  EXPECT_FALSE(made("ui/lock")) << "wholly outside the mask";
  out->transform.localPosition.x = 1.5f;  // half in view
  Frames(1);
  EXPECT_TRUE(made("ui/lock"));
  EXPECT_EQ(check->failure, "");
  EXPECT_GT(check->partial, 0);
}

}  // namespace
}  // namespace vel::desktop
#endif
