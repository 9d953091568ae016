// The challenge's "Rival" labels and the two ids read on whatever is behind them: drawn by the
// desktop renderer (software, into a 540x960 surface, the game's art and font),
// the label's colour against the median of the pixels of its box.
#ifdef VELMIRA_HAVE_DESKTOP
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/renderer.h"
#include "tests/game/dressup/challenge_fixture.h"

namespace vel::testing {
namespace {

// Turns one sRGB channel, 0 to 1, into linear light; Luminance weighs the three channels.
double Channel(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double Luminance(double r, double g, double b) { return 0.2126 * Channel(r) + 0.7152 * Channel(g) + 0.0722 * Channel(b); }
// The order of the arguments does not matter. The ratio runs from 1 for equal luminances to 1.05 /
// 0.05 = 21 for white on black.
double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// Searches depth first and returns the first match, inactive objects included; the root itself is
// not compared. A null root gives null, so the result of a failed lookup can be passed straight
// in.
GameObject* Below(GameObject* root, const std::string& name) {
  if (!root) return nullptr;
  for (const auto& c : root->children()) {
    if (c->name == name) return c.get();
    if (GameObject* g = Below(c.get(), name)) return g;
  }
  return nullptr;
}

class LabelContrastTest : public ChallengeTest {
 protected:
  void SetUp() override {
    // The base fixture goes first, before the renderer is built over the engine.
    ChallengeTest::SetUp();
    surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    renderer = std::make_unique<desktop::Renderer>(engine, sdl);
    if (!renderer->texts().hasFont()) GTEST_SKIP() << "no font for :lang=zh-cn on this machine";
  }
  void TearDown() override {
    // Taken down in reverse order of creation, since each layer uses the one below. The null
    // checks matter when SetUp stopped halfway.
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
  }
  // The label's colour against the median of what is drawn in its box.
  double ContrastOf(GameObject* label) {
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    renderer->DrawFrame();
    // Read before Present, as SDL does not promise that the drawn pixels outlast it. A failed read
    // returns 0, below any limit the test sets.
    if (!renderer->ReadFrame(rgb, w, h)) return 0;
    renderer->Present();
    const Affine2 q = renderer->CurrentView().WorldToScreen() * label->transform.WorldMatrix();
    const Vec2 half = label->transform.size * 0.5f;
    // Local y points up and screen y down, so the upper left corner takes +half.y. The 540 x 960
    // surface has no bars, so viewport pixels are also frame pixels.
    Vec2 a = q.Apply({-half.x, half.y}), b = q.Apply({half.x, -half.y});
    std::vector<double> lum;
    for (int y = std::max(0, static_cast<int>(a.y)); y < std::min(h, static_cast<int>(b.y)); ++y)
      for (int x = std::max(0, static_cast<int>(a.x)); x < std::min(w, static_cast<int>(b.x)); ++x) {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        lum.push_back(Luminance(p[0] / 255.0, p[1] / 255.0, p[2] / 255.0));
      }
    if (lum.empty()) return 0;
    // The median stands for the background as long as the letters cover less than half of the box.
    // Only the middle element needs to be in place, so a full sort is not needed.
    std::nth_element(lum.begin(), lum.begin() + static_cast<long>(lum.size() / 2), lum.end());
    const Color c = label->GetComponent<Text>()->color;
    return Contrast(Luminance(c.r, c.g, c.b), lum[lum.size() / 2]);
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<desktop::Renderer> renderer;
};

// Large bold text needs 3:1.
TEST_F(LabelContrastTest, TheRivalLabelsAndIdsReadOnEveryBackgroundAndBackdrop) {
  Wait(3);
  // The search starts at the panel because another label of the same name sits under the scene's
  // icon.
  GameObject* onCard = Below(Find("OtherPanel"), "RivalLabel");
  ASSERT_NE(onCard, nullptr);
  EXPECT_GE(ContrastOf(onCard), 3.0) << "on the rival's card, over " << SpriteOf(d->OtherBackbgImage);
  for (Text* id : {d->MyId, d->Id}) EXPECT_GE(ContrastOf(id->gameObject()), 3.0) << id->gameObject()->name << " on its plate";
  StartDressing();
  GameObject* inScene = Below(d->SceneOtherIcon, "RivalLabel");
  ASSERT_NE(inScene, nullptr);
  ASSERT_TRUE(inScene->activeInHierarchy());
  for (int n = 1; n <= 24; ++n) {
    // Each backdrop is put in by hand, and ContrastOf draws a new frame before it measures.
    d->Bg->GetComponent<Image>()->sprite = engine.resources.LoadSprite("bag/" + std::to_string(n));
    EXPECT_GE(ContrastOf(inScene), 3.0) << "beside the rival's portrait, over bag/" << n;
  }
}

}  // namespace
}  // namespace vel::testing
#endif
