// Resources by path: one object per path for the run, and a missing picture that
// never stops play.
#include <algorithm>

#include "tests/harness/harness.h"

namespace vel {
namespace {

// Checks the path-keyed store of sprites and clips, and when backend handles are given back.
// `LoadSprite` answers one object per path, and a sprite's `native` pointer stands for what the
// backend holds for it. The tests assign `native` by hand and install a `releaseSprite` hook that
// records paths, then compare the record with what the loaded scenes still show.
class ResourcesTest : public testing::EngineTest {};

TEST_F(ResourcesTest, APathAnswersTheSameSpriteAndAnUnknownOneIsLoggedOnce) {
  Resources& r = engine.resources;
  r.AddSpriteInfo("bag/3", 320, 180);
  Sprite* a = r.LoadSprite("bag/3");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(r.LoadSprite("bag/3"), a);
  EXPECT_FLOAT_EQ(a->width, 320);
  EXPECT_FLOAT_EQ(a->height, 180);
  Sprite* m = r.LoadSprite("no/such");
  ASSERT_NE(m, nullptr) << "a missing picture still answers a sprite";
  r.LoadSprite("no/such");
  const auto& lines = engine.log.lines();
  // Two loads of the unknown path leave a single line, so the second answer comes without a second
  // report.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](std::string_view l) { return l.find("no/such") != std::string_view::npos; }), 1);
  r.AddClipInfo("sounds/click1", 0.2f);
  EXPECT_FLOAT_EQ(r.LoadClip("sounds/click1")->length, 0.2f);
  EXPECT_EQ(r.LoadClip("sounds/click1"), r.LoadClip("sounds/click1"));
}

TEST_F(ResourcesTest, UnloadingReleasesOnlyWhatNoLoadedSceneShows) {
  Resources& r = engine.resources;
  Sprite* shown = r.LoadSprite("shown");
  Sprite* gone = r.LoadSprite("gone");
  AddScene("T", [shown](Scene& s) { s.CreateObject("Shown")->AddComponent<Image>()->sprite = shown; });
  Load("T");
  int fakeHandle = 0;
  // Both sprites get a handle, so being shown by a loaded scene is the only difference between
  // them.
  shown->native = gone->native = &fakeHandle;
  std::vector<std::string> released;
  r.releaseSprite = [&](Sprite& s) {
    released.push_back(s.path);
    s.native = nullptr;
  };
  r.UnloadUnusedAssets();
  EXPECT_EQ(released, std::vector<std::string>{"gone"});
  EXPECT_NE(shown->native, nullptr);
}

TEST_F(ResourcesTest, ASceneSwitchReleasesWhatOnlyTheOldSceneShowed) {
  Resources& r = engine.resources;
  Sprite* a = r.LoadSprite("only/a");
  Sprite* both = r.LoadSprite("both");
  Sprite* b = r.LoadSprite("only/b");
  AddScene("A", [=](Scene& s) {
    s.CreateObject("P")->AddComponent<Image>()->sprite = a;
    s.CreateObject("Q")->AddComponent<Image>()->sprite = both;
  });
  AddScene("B", [=](Scene& s) {
    s.CreateObject("P")->AddComponent<Image>()->sprite = b;
    s.CreateObject("Q")->AddComponent<Image>()->sprite = both;
  });
  std::vector<std::string> released;
  int handle = 0;
  r.releaseSprite = [&](Sprite& s) {
    released.push_back(s.path);
    s.native = nullptr;
  };
  Load("A");
  a->native = both->native = &handle;  // drawn: the backend holds them
  // The switch itself has to release `only/a`, with no call to `UnloadUnusedAssets`; `both` stays
  // because scene B shows it too.
  Load("B");
  b->native = &handle;
  EXPECT_EQ(released, std::vector<std::string>{"only/a"});
  EXPECT_NE(both->native, nullptr) << "still shown by the new scene";
}

}  // namespace
}  // namespace vel
