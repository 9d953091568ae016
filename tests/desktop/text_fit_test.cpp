// Labels fitted to their boxes: the text cache's fitting on its own, then every
// text of every scene as the renderer would draw it in a 540x960 and a 1080x1920
// window (SDL's software renderer over a surface: no window, the game's font).
#ifdef VELMIRA_HAVE_DESKTOP
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/renderer.h"
#include "platform/desktop/text.h"
#include "tests/harness/harness.h"

namespace vel::desktop {
namespace {

// A software renderer drawing into a surface of w x h pixels.
struct Surface {
  Surface(int w, int h) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
  }
  ~Surface() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
};

class TextFitTest : public ::testing::Test {
 protected:
  TextFitTest() : texts(target.renderer, log) {}
  void SetUp() override {
    ASSERT_NE(target.renderer, nullptr) << SDL_GetError();
    if (!texts.hasFont()) GTEST_SKIP() << "no font for :lang=zh-cn on this machine";
  }
  static TextCache::Fit Box(int w, int h, int minPx, bool wrap) {
    TextCache::Fit f;
    f.boxW = w, f.boxH = h, f.minPx = minPx, f.wrap = wrap;
    return f;
  }
  Surface target{64, 64};
  LogBook log;
  TextCache texts;
};

enum class Outcome { AsAsked, Shrunk, Cut };

TEST_F(TextFitTest, ALabelShrinksToItsBoxThenIsCutWithAnEllipsis) {
  using enum Outcome;
  const struct {
    const char* text;
    int px, w, h;
    bool wrap;
    Outcome outcome;
  } cases[] = {
      {"Rival", 40, 200, 60, true, AsAsked},
      {"Royal Wedding", 40, 480, 60, true, AsAsked},
      {"Royal Wedding", 66, 300, 80, true, Shrunk},  // two lines do not fit the height: smaller, one line
      {"Festival of Lights", 60, 380, 90, false, Shrunk},
      {"Your rival is still dressing. Submit your look now, or keep styling?", 40, 720, 200, true, AsAsked},
      {"Your rival is still dressing. Submit your look now, or keep styling?", 40, 300, 60, true, Cut},
      {"Supercalifragilisticexpialidocious", 40, 120, 60, true, Cut},  // one word, broken and cut
      {"成熟稳重的时尚女王", 52, 250, 100, true, Shrunk},  // Chinese breaks between characters
      {"two\nlines", 40, 400, 200, false, AsAsked},
      {"tall", 40, 400, 12, false, Shrunk},  // a box lower than a line at the minimum: smaller still
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.px) + " in " + std::to_string(c.w) + "x" +
                 std::to_string(c.h));
    const int minPx = c.px * 3 / 5;
    const TextCache::Rendered* r = texts.Get(c.text, c.px, Box(c.w, c.h, minPx, c.wrap), false, TextCache::Align::Center);
    ASSERT_NE(r, nullptr);
    EXPECT_LE(r->width, c.w);
    EXPECT_LE(r->height, c.h);
    switch (c.outcome) {
      case AsAsked:
        EXPECT_EQ(r->px, c.px);
        EXPECT_FALSE(r->cut);
        break;
      case Shrunk:
        EXPECT_LT(r->px, c.px);
        EXPECT_FALSE(r->cut);
        break;
      case Cut:
        EXPECT_EQ(r->px, minPx);
        EXPECT_TRUE(r->cut);
        break;
    }
  }
}

// Strings not drawn for three seconds go, however few frames were drawn meanwhile
// (a play script draws only its pictures, seconds apart), and the ones drawn stay.
TEST_F(TextFitTest, StringsUndrawnForThreeSecondsAreLetGoFrameCountOrNot) {
  const TextCache::Fit free = Box(0, 0, 0, false);
  double now = 0;
  auto frame = [&](double seconds, bool drawKept) {
    if (drawKept) {
      ASSERT_NE(texts.Get("kept", 20, free, false, TextCache::Align::Left), nullptr);
    }
    now += seconds;
    texts.EndFrame(now);
  };
  ASSERT_NE(texts.Get("gone", 20, free, false, TextCache::Align::Left), nullptr);
  frame(0.016, true);
  ASSERT_EQ(texts.size(), 2u);
  for (int i = 0; i < 100; ++i) frame(0.016, true);
  EXPECT_EQ(texts.size(), 2u) << "1.6 s undrawn is not yet a while";
  for (int i = 0; i < 3; ++i) frame(1.0, true);
  EXPECT_EQ(texts.size(), 1u) << "three frames seconds apart, the undrawn string went";
  for (int i = 0; i < 10; ++i) frame(0.5, true);
  EXPECT_EQ(texts.size(), 1u) << "a string drawn every frame stays";
}

TEST_F(TextFitTest, TheMeasuredLayoutIsWhatSdlTtfDraws) {
  // Fitting relies on the measured size being the drawn one, for one line and many.
  for (const char* text : {"Rival", "Looking for a rival...", "成熟", "one\ntwo\nthree"}) {
    TextCache::Layout l;
    ASSERT_TRUE(texts.LayOut(text, 37, Box(0, 0, 0, false), true, l));
    const TextCache::Rendered* r = texts.Get(text, 37, Box(0, 0, 0, false), true, TextCache::Align::Left);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->width, l.width) << text;
    EXPECT_EQ(r->height, l.height) << text;
  }
  TextCache::Layout wrapped;
  ASSERT_TRUE(texts.LayOut("Dress up before the clock runs out and beat your rival", 36, Box(300, 0, 0, true), false,
                           wrapped));
  EXPECT_GT(wrapped.lines.size(), 2u);
  for (const std::string& line : wrapped.lines) EXPECT_FALSE(line.empty() || line.back() == ' ') << "[" << line << "]";
  EXPECT_LE(wrapped.width, 300);
  // Leading spaces before a word wider than the box make no empty line of their own.
  ASSERT_TRUE(texts.LayOut("   Supercalifragilisticexpialidocious", 40, Box(120, 0, 0, true), false, wrapped));
  for (const std::string& line : wrapped.lines) EXPECT_FALSE(line.empty());
}

TEST_F(TextFitTest, APopInKeepsFewSizesAndFacesYetEveryFramesStringsStay) {
  // A paragraph scaled up from nothing renders a new size every frame; a label
  // stays the same throughout.
  const std::string paragraph =
      "Tonight is the grand wedding ball! Choose a dress, a sari or a short dress, add jewels and make-up.";
  const TextCache::Rendered* label = nullptr;
  double now = 0;
  for (int px = 20; px <= 120; px += 4) {
    const TextCache::Rendered* p = texts.Get(paragraph, px, Box(14 * px, 0, 0, true), false, TextCache::Align::Center);
    ASSERT_NE(p, nullptr);
    label = texts.Get("Velmira", 60, Box(0, 0, 0, false), true, TextCache::Align::Center);
    ASSERT_NE(label, nullptr);
    // What this frame drew is never what was freed for it.
    SDL_Texture* drawn = p->texture;
    EXPECT_EQ(texts.Get(paragraph, px, Box(14 * px, 0, 0, true), false, TextCache::Align::Center), p);
    EXPECT_EQ(p->texture, drawn);
    EXPECT_LE(texts.bytes(), TextCache::spareBytes() + static_cast<size_t>(p->width) * p->height * 4 +
                                 static_cast<size_t>(label->width) * label->height * 4);
    EXPECT_LE(texts.faceCount(), TextCache::faceCapacity());
    texts.EndFrame(now += 1.0 / 60);
  }
  EXPECT_EQ(texts.Get("Velmira", 60, Box(0, 0, 0, false), true, TextCache::Align::Center), label);
  // A face given another size draws as one opened at that size.
  TextCache fresh(target.renderer, log);
  const TextCache::Rendered* a = texts.Get(paragraph, 50, Box(700, 0, 0, true), false, TextCache::Align::Center);
  const TextCache::Rendered* b = fresh.Get(paragraph, 50, Box(700, 0, 0, true), false, TextCache::Align::Center);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(std::make_pair(a->width, a->height), std::make_pair(b->width, b->height));
  EXPECT_EQ(a->px, b->px);
}

TEST_F(TextFitTest, ARenderingTakenOverByAnotherSizeGoesBeforeItsSuccessorUnlessDrawnThisFrame) {
  const std::string text = "Tonight is the grand wedding ball!";
  const TextCache::Rendered* small = texts.Get(text, 20, Box(400, 0, 0, true), false, TextCache::Align::Center);
  ASSERT_NE(small, nullptr);
  const uint64_t smallSerial = small->serial;
  texts.EndFrame(1.0 / 60);
  // The next frame draws it larger: only the larger one is kept, and it was
  // rendered with the smaller one already gone.
  const TextCache::Rendered* large =
      texts.Get(text, 30, Box(600, 0, 0, true), false, TextCache::Align::Center, smallSerial);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts.bytes(), static_cast<size_t>(large->width) * large->height * 4);
  // Another text drew the rendering in this frame: it stays.
  const TextCache::Rendered* again =
      texts.Get(text, 20, Box(400, 0, 0, true), false, TextCache::Align::Center, large->serial);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(texts.size(), 2u);
  texts.EndFrame(2.0 / 60);
  // Found already made, the one it takes over from goes too.
  EXPECT_EQ(texts.Get(text, 30, Box(600, 0, 0, true), false, TextCache::Align::Center, again->serial), large);
  EXPECT_EQ(texts.size(), 1u);
}

// ---- every text of every scene ----------------------------------------------------------

// The object's matrix, with any axis scaled to nothing counted as whole: a panel
// that pops in from scale 0 is measured as it will be shown.
Affine2 ShownMatrix(const GameObject& g) {
  Affine2 m;
  for (const GameObject* p = &g; p; p = p->parent()) {
    const Transform& t = p->transform;
    Vec2 s{std::fabs(t.localScale.x) < 1e-3f ? 1.f : t.localScale.x,
           std::fabs(t.localScale.y) < 1e-3f ? 1.f : t.localScale.y};
    m = Affine2::TRS({t.localPosition.x, t.localPosition.y}, t.localEulerZ, s) * m;
  }
  return m;
}

std::string PathOf(const GameObject& g) {
  std::string path = g.name;
  for (const GameObject* p = g.parent(); p; p = p->parent()) path = p->name + "/" + path;
  return path;
}

class SceneTextFitTest : public vel::testing::GameTest {};

TEST_F(SceneTextFitTest, NoTextOfAnySceneOrPanelLeavesItsBoxAtEitherWindowSize) {
  struct Size {
    int w, h;
  };
  for (Size size : {Size{540, 960}, Size{1080, 1920}}) {
    Surface target(size.w, size.h);
    ASSERT_NE(target.renderer, nullptr) << SDL_GetError();
    auto renderer = std::make_unique<Renderer>(engine, target.renderer);
    if (!renderer->texts().hasFont()) GTEST_SKIP() << "no font for :lang=zh-cn on this machine";
    std::vector<std::string> spills;
    int measured = 0;
    for (int i = 0; i < engine.scenes.sceneCountInBuildSettings(); ++i) {
      const std::string& name = engine.scenes.NameAt(i);
      Load(name);
      Wait(3);
      const Affine2 toScreen = renderer->CurrentView().WorldToScreen();
      engine.scenes.activeScene()->Walk([&](GameObject* g) {
        const Text* t = g->GetComponent<Text>();
        if (!t || t->text.empty()) return true;
        const Affine2 q = toScreen * ShownMatrix(*g);
        Renderer::PlacedText placed = renderer->PlaceText(*t, q);
        if (!placed.rendered) return true;
        ++measured;
        // A pixel of rounding: drawn text is snapped to whole pixels.
        const float slackX = 1.01f / std::hypot(q.a, q.b), slackY = 1.01f / std::hypot(q.c, q.d);
        const Vec2 half = g->transform.size * 0.5f;
        const Quad& d = placed.quad;
        if (d.x0 < -half.x - slackX || d.x1 > half.x + slackX || d.y0 < -half.y - slackY || d.y1 > half.y + slackY) {
          std::ostringstream o;
          o << size.w << "x" << size.h << " " << name << ": " << PathOf(*g) << " \"" << t->text << "\" draws "
            << (d.x1 - d.x0) << "x" << (d.y1 - d.y0) << " in a box of " << g->transform.size.x << "x"
            << g->transform.size.y;
          spills.push_back(o.str());
        }
        return true;
      });
    }
    EXPECT_GT(measured, 100) << "the scenes' texts were measured";
    EXPECT_EQ(spills, std::vector<std::string>{});
  }
}

// A label popping in through the renderer keeps one rendering at a time: the size it
// grew past is freed before the next is made, and the size it rests at is the one kept.
TEST_F(SceneTextFitTest, ALabelPoppingInKeepsOneRenderingAtATime) {
  GameObject* label = nullptr;
  AddScene("PopIn", [&](Scene& s) {
    label = s.CreateObject("Label");
    label->transform.size = {4, 1};
    Text* t = label->AddComponent<Text>();
    t->text = "Tonight is the grand wedding ball!";
    t->wrap = true;
  });
  Surface target(540, 960);
  ASSERT_NE(target.renderer, nullptr) << SDL_GetError();
  Renderer renderer(engine, target.renderer);
  if (!renderer.texts().hasFont()) GTEST_SKIP() << "no font for :lang=zh-cn on this machine";
  engine.onDraw = [&] { renderer.DrawFrame(); };
  Load("PopIn");
  size_t most = 0;
  for (int frame = 0; frame <= 24; ++frame) {
    const float scale = 0.2f + 0.8f * std::min(1.f, frame / 20.f);
    label->transform.localScale = {scale, scale, 1};
    Frames(1);
    most = std::max(most, renderer.texts().size());
  }
  Frames(5);
  engine.onDraw = nullptr;
  EXPECT_EQ(most, 1u);
  ASSERT_EQ(renderer.texts().size(), 1u);
  const TextCache::Rendered* kept = renderer.PlaceText(*label->GetComponent<Text>(),
                                                       renderer.CurrentView().WorldToScreen() *
                                                           label->transform.WorldMatrix()).rendered;
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(renderer.texts().size(), 1u) << "the one kept is the size it rests at";
}

}  // namespace
}  // namespace vel::desktop
#endif
