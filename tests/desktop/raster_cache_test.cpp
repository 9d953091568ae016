// Rasters kept on disk between runs: read back exactly as made, made again when
// the art changes or a file is damaged, and held under their size bound.
#ifdef VELMIRA_HAVE_DESKTOP
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "platform/desktop/raster_cache.h"
#include "platform/desktop/sprites.h"
#include "tests/harness/harness.h"
#include "tests/harness/program.h"

namespace vel::desktop {
namespace {

namespace fs = std::filesystem;

const char* kArt =
    "<svg xmlns='http://www.w3.org/2000/svg' width='120' height='60' viewBox='0 0 120 60'>"
    "<rect x='10' y='5' width='60' height='40' fill='#c03060'/><circle cx='90' cy='40' r='15' fill='#3060c0' "
    "fill-opacity='0.5'/></svg>";

// A finished raster of `svg` about pw pixels wide, as the sprite cache stores it,
// and its key.
StoredRaster Made(const std::string& svg, int pw, uint64_t& key) {
  RasterJob job(svg, 120, 60, pw / 120.f);
  job.Plan(1);
  job.RunBand(0);
  job.Finish();
  EXPECT_TRUE(job.error.empty()) << job.error;
  key = RasterDiskCache::Key(svg, job.pw, job.ph);
  StoredRaster r = StoredRaster::Of(job.raster, job.opaque, job.inside);
  for (const auto& p : job.raster.pieces) SDL_FreeSurface(p.surface);
  return r;
}

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(RasterDiskCache, AStoredRasterReadsBackAsMadeUnderAKeyOfTheArtAndSize) {
  testing::TempFolder dir;
  const std::string art = kArt;
  std::string other = art;
  other[other.find("c03060")] = 'd';
  EXPECT_NE(RasterDiskCache::Key(art, 240, 120), RasterDiskCache::Key(other, 240, 120));
  EXPECT_NE(RasterDiskCache::Key(art, 240, 120), RasterDiskCache::Key(art, 241, 120));
  EXPECT_NE(RasterDiskCache::Key(art, 240, 120), RasterDiskCache::Key(art, 240, 121));
  EXPECT_EQ(RasterDiskCache::Key(art, 240, 120), RasterDiskCache::Key(std::string(art), 240, 120));

  uint64_t key = 0;
  const StoredRaster want = Made(art, 240, key);
  {
    RasterDiskCache cache((dir.path / "r").string());
    StoredRaster none;
    EXPECT_FALSE(cache.Load(key, none));
    cache.Store(key, want);
    cache.Flush();
    EXPECT_EQ(cache.counts().written, 1);
  }
  RasterDiskCache later((dir.path / "r").string());
  StoredRaster got;
  ASSERT_TRUE(later.Load(key, got));
  EXPECT_EQ(got.fullW, want.fullW);
  EXPECT_EQ(got.fullH, want.fullH);
  EXPECT_EQ(got.x, want.x);
  EXPECT_EQ(got.y, want.y);
  EXPECT_EQ(got.w, want.w);
  EXPECT_EQ(got.h, want.h);
  EXPECT_LT(got.w, got.fullW);  // cropped to what is visible
  EXPECT_FALSE(got.opaque);
  EXPECT_EQ(got.pixels, want.pixels);
  // Nothing is left beside the file (the temporary one was renamed over).
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path / "r"), fs::directory_iterator()), 1);
}

TEST(RasterDiskCache, ADamagedFileIsRefusedNeverTrusted) {
  struct Damage {
    const char* name;
    std::function<void(std::string&)> apply;
  };
  const Damage cases[] = {
      {"empty", [](std::string& b) { b.clear(); }},
      {"header cut", [](std::string& b) { b.resize(40); }},
      {"pixels cut", [](std::string& b) { b.resize(b.size() - 4); }},
      {"one byte longer", [](std::string& b) { b.push_back('\0'); }},
      {"a pixel flipped", [](std::string& b) { b[b.size() - 7] ^= 0x10; }},
      {"the width changed", [](std::string& b) { b[36] ^= 1; }},
      {"the format changed", [](std::string& b) { b[16] ^= 1; }},
      {"another file's", [](std::string& b) { b[8] ^= 1; }},
      {"not a raster", [](std::string& b) { b.assign(b.size(), 'x'); }},
  };
  testing::TempFolder dir;
  const std::string art = kArt;
  RasterDiskCache cache((dir.path / "r").string());
  uint64_t key = 0;
  StoredRaster made = Made(art, 240, key);
  cache.Store(key, std::move(made));
  cache.Flush();
  const fs::path file = cache.PathOf(key);
  const std::string good = Bytes(file);
  int rejected = 0;
  for (const Damage& d : cases) {
    std::string bad = good;
    d.apply(bad);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bad;
    StoredRaster got;
    EXPECT_FALSE(cache.Load(key, got)) << d.name;
    EXPECT_TRUE(got.pixels.empty()) << d.name;
    EXPECT_EQ(cache.counts().rejected, ++rejected) << d.name;
  }
  std::ofstream(file, std::ios::binary | std::ios::trunc) << good;
  StoredRaster got;
  EXPECT_TRUE(cache.Load(key, got));
}

TEST(RasterDiskCache, TheFolderIsHeldUnderItsBoundByDroppingTheLeastRecentlyUsed) {
  testing::TempFolder dir;
  const std::string art = kArt;
  // Each raster of this art at about 240 px keeps some 190 x 100 visible pixels,
  // about 76 KB: room for five, trimmed to three quarters of that.
  RasterDiskCache cache((dir.path / "r").string(), 400 * 1024);
  std::vector<uint64_t> keys;
  for (int i = 0; i < 8; ++i) {
    uint64_t key = 0;
    StoredRaster r = Made(art, 240 + i * 4, key);
    keys.push_back(key);
    cache.Store(key, std::move(r));
    cache.Flush();
    StoredRaster first;
    if (i > 0) {
      EXPECT_TRUE(cache.Load(keys[0], first)) << i;  // used every time: kept
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // distinct times of use
  }
  uint64_t total = 0;
  for (auto& f : fs::directory_iterator(dir.path / "r")) total += f.file_size();
  EXPECT_LE(total, 400u * 1024);
  EXPECT_GT(cache.counts().evicted, 0);
  StoredRaster got;
  EXPECT_TRUE(cache.Load(keys[0], got));
  EXPECT_TRUE(cache.Load(keys[7], got));
  EXPECT_FALSE(cache.Load(keys[1], got));
}

TEST(RasterDiskCache, ARestReadsBackAndADamagedOneIsRefused) {
  testing::TempFolder dir;
  const std::string art = kArt;
  const uint64_t doc = RasterDiskCache::DocumentKey(art);
  EXPECT_NE(doc, RasterDiskCache::DocumentKey(std::string(art) + " "));
  RasterDiskCache cache((dir.path / "r").string());
  RasterRest got;
  EXPECT_FALSE(cache.RestOf(doc, got));
  cache.Store(RasterRest{doc, 2.f, 2.5f});
  cache.Flush();
  ASSERT_TRUE(cache.RestOf(doc, got));
  EXPECT_EQ(got.scaleX, 2.f);
  EXPECT_EQ(got.scaleY, 2.5f);
  const fs::path file = cache.RestPathOf(doc);
  const std::string good = Bytes(file);
  const struct {
    const char* name;
    std::function<void(std::string&)> apply;
  } cases[] = {
      {"empty", [](std::string& b) { b.clear(); }},
      {"cut", [](std::string& b) { b.resize(b.size() - 1); }},
      {"longer", [](std::string& b) { b.push_back('\0'); }},
      {"a scale flipped", [](std::string& b) { b[17] ^= 0x04; }},
      {"another document's", [](std::string& b) { b[8] ^= 1; }},
  };
  for (const auto& c : cases) {
    std::string bad = good;
    c.apply(bad);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bad;
    EXPECT_FALSE(cache.RestOf(doc, got)) << c.name;
  }
}

// The sprite cache over a software renderer, as the off-screen capture draws.
class SpriteDiskCacheTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    surface = SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    ASSERT_TRUE(renderer) << SDL_GetError();
    engine.resources.roots = {dir.path.string()};
    engine.resources.AddSpriteInfo("pic", 120, 60);
    Art(kArt);
  }
  void TearDown() override {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  void Art(const std::string& svg) { dir.Write("art/pic.svg", svg); }
  // Draws the picture at 240 x 120 through a fresh sprite cache (a new run);
  // the pixels drawn, and the disk cache's counts after it.
  struct Run {
    std::vector<uint32_t> drawn;
    int hits, rejected, written;
  };
  Run Draw() {
    Sprite* s = engine.resources.LoadSprite("pic");
    Run r{};
    {
      SpriteCache sprites(engine, renderer);
      sprites.UseDiskCache((dir.path / "cache").string());
      sprites.Prefetch({{s, 240, 120}});
      SpriteTexture* t = sprites.Get(*s, 240, 120);
      EXPECT_TRUE(t);
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
      SDL_Rect to{t->cropX, t->cropY, t->width, t->height};
      SDL_RenderCopy(renderer, t->texture, nullptr, &to);
      SDL_RenderFlush(renderer);
      auto* px = static_cast<uint32_t*>(surface->pixels);
      r.drawn.assign(px, px + surface->w * surface->h);
      sprites.disk()->Flush();
      r.hits = sprites.disk()->counts().hits;
      r.rejected = sprites.disk()->counts().rejected;
      r.written = sprites.disk()->counts().written;
    }
    return r;
  }
  testing::TempFolder dir;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
};

TEST_F(SpriteDiskCacheTest, ALaterRunDrawsFromTheFileWhatTheFirstRasterised) {
  Run first = Draw();
  EXPECT_EQ(first.hits, 0);
  EXPECT_EQ(first.written, 1);
  Run second = Draw();
  EXPECT_EQ(second.hits, 1);
  EXPECT_EQ(second.written, 0);
  EXPECT_EQ(second.drawn, first.drawn);
}

TEST_F(SpriteDiskCacheTest, ChangedArtAndADamagedFileAreRasterisedAgain) {
  Run before = Draw();
  std::string changed = kArt;
  changed.replace(changed.find("c03060"), 6, "30c060");
  Art(changed);
  Run after = Draw();
  EXPECT_EQ(after.hits, 0);
  EXPECT_EQ(after.written, 1);
  EXPECT_NE(after.drawn, before.drawn);
  for (auto& f : fs::directory_iterator(dir.path / "cache")) {
    std::string b = Bytes(f.path());
    b[b.size() / 2] ^= 0x55;
    std::ofstream(f.path(), std::ios::binary | std::ios::trunc) << b;
  }
  Run damaged = Draw();
  EXPECT_EQ(damaged.rejected, 1);
  EXPECT_EQ(damaged.written, 1);  // made again and written over
  EXPECT_EQ(damaged.drawn, after.drawn);
  EXPECT_EQ(Draw().hits, 1);
}

// A picture drawn smaller for a while (a tween) is drawn from its raster until the
// size settles; when the whole game area changed size (a banner took a strip) the
// sizes jumped, and it is made at the new size in that frame.
TEST_F(SpriteDiskCacheTest, AGameAreaThatChangedSizeRasterisesAtOnceATweenOnceSettled) {
  Sprite* s = engine.resources.LoadSprite("pic");
  SpriteCache sprites(engine, renderer);
  sprites.Prefetch({{s, 240, 120}});
  ASSERT_TRUE(sprites.Get(*s, 240, 120));
  auto madeW = [&] { return static_cast<SpriteTexture*>(s->native)->fullW; };
  EXPECT_EQ(madeW(), 240);
  sprites.Prefetch({{s, 216, 108}});
  EXPECT_EQ(madeW(), 240) << "a size drawn for one frame is not rasterised";
  sprites.Prefetch({{s, 216, 108}}, {}, true);
  EXPECT_EQ(madeW(), 216);
  int frames = 0;
  while (madeW() != 180 && frames < 100) sprites.Prefetch({{s, 180, 90}}), ++frames;
  EXPECT_EQ(madeW(), 180);
  EXPECT_GT(frames, 10) << "settled only after holding its size";
}

// A pop-in grows through sizes no later frame asks for: those rasters are drawn but
// not filed; the size it comes to rest at is, also when the last one it grew
// through was already that size.
TEST_F(SpriteDiskCacheTest, SizesATweenPassesThroughAreNotFiledTheOneItRestsAtIs) {
  struct Case {
    std::vector<float> widths;  // one frame each, the last then held
    std::vector<int> filed;     // widths of the files written
  };
  const Case cases[] = {
      {{60, 80, 110, 150, 200, 236, 240}, {60, 240}},  // rests off its last raster: settles
      {{60, 100}, {60, 100}},                          // rests on a passing raster: filed once it holds
      {{60, 239, 240}, {60, 240}},  // rests a pixel off one: filed at the size it rests at, which every run shares
  };
  for (const Case& c : cases) {
    testing::TempFolder cacheDir;
    Sprite* s = engine.resources.LoadSprite("pic");
    std::vector<int> filed;
    {
      SpriteCache sprites(engine, renderer);
      sprites.UseDiskCache(cacheDir.path.string());
      auto frame = [&](float w) {
        int before = sprites.disk()->counts().written;
        sprites.Prefetch({{s, w, w / 2}});
        sprites.disk()->Flush();
        if (sprites.disk()->counts().written > before) filed.push_back(static_cast<SpriteTexture*>(s->native)->fullW);
      };
      for (float w : c.widths) frame(w);
      for (int i = 0; i < 60; ++i) frame(c.widths.back());
      EXPECT_EQ(static_cast<SpriteTexture*>(s->native)->fullW, static_cast<int>(c.widths.back()));
    }
    EXPECT_EQ(filed, c.filed) << "tween ending at " << c.widths.back();
  }
}

// A later run of the same pop-in draws it from the raster of the size it rested at,
// read once, smaller until it gets there; grown past that size, it is made as before.
TEST_F(SpriteDiskCacheTest, ALaterPopInIsDrawnFromTheRasterItCameToRestAt) {
  testing::TempFolder cacheDir;
  Sprite* s = engine.resources.LoadSprite("pic");
  auto run = [&](const std::vector<float>& widths, std::vector<int>& made) {
    SpriteCache sprites(engine, renderer);
    sprites.UseDiskCache(cacheDir.path.string());
    auto frame = [&](float w) {
      sprites.Prefetch({{s, w, w / 2}});
      made.push_back(static_cast<SpriteTexture*>(s->native)->fullW);
    };
    for (float w : widths) frame(w);
    for (int i = 0; i < 40; ++i) frame(widths.back());
    sprites.disk()->Flush();
    return sprites.disk()->counts().written.load();
  };
  const std::vector<float> popIn = {60, 80, 110, 150, 200, 236, 240};
  std::vector<int> first, second, past;
  run(popIn, first);
  EXPECT_EQ(first.back(), 240);
  EXPECT_EQ(run(popIn, second), 0) << "nothing made again";
  EXPECT_EQ(second[0], 60);  // its first size was filed as it was drawn
  for (size_t i = 1; i < second.size(); ++i) ASSERT_EQ(second[i], 240) << "frame " << i;
  run({60, 80, 110, 150, 200, 250, 330}, past);
  EXPECT_EQ(past[1], 240);
  EXPECT_EQ(past.back(), 330);
}

// The same picture then pops out into a corner, the game area resized under it
// midway (a banner taking its strip). The sizes a tween passes follow the frame
// times, so a later run passes others: none of them is filed, and the corner does
// not replace the rest the next pop-in is drawn down from.
TEST_F(SpriteDiskCacheTest, APopOutCaughtByAResizeFilesNothingAndKeepsThePopInsRest) {
  testing::TempFolder cacheDir;
  Sprite* s = engine.resources.LoadSprite("pic");
  struct Step {
    float w;
    bool resized;
  };
  auto run = [&](const std::vector<Step>& steps, std::vector<int>& made) {
    SpriteCache sprites(engine, renderer);
    sprites.UseDiskCache(cacheDir.path.string());
    for (const Step& st : steps) {
      sprites.Prefetch({{s, st.w, st.w / 2}}, {}, st.resized);
      made.push_back(static_cast<SpriteTexture*>(s->native)->fullW);
    }
    sprites.disk()->Flush();
    return sprites.disk()->counts().written.load();
  };
  // (The first size is the tween's start, the same in every run.)
  auto play = [](std::vector<float> popIn, std::vector<float> popOut, size_t resizedAt) {
    std::vector<Step> steps;
    for (float w : popIn) steps.push_back({w, false});
    for (int i = 0; i < 40; ++i) steps.push_back({240, false});
    for (size_t i = 0; i < popOut.size(); ++i) steps.push_back({popOut[i], i == resizedAt});
    for (int i = 0; i < 40; ++i) steps.push_back({80, false});
    return steps;
  };
  std::vector<int> first, second;
  run(play({60, 80, 110, 150, 200, 236, 240}, {200, 150, 110, 80}, 1), first);
  EXPECT_EQ(first.back(), 80);  // made at the corner's size once it held there
  EXPECT_EQ(run(play({60, 86, 118, 160, 210, 238, 240}, {190, 140, 100, 80}, 1), second), 0)
      << "a size passed was filed";
  for (size_t i = 1; i < 47; ++i) ASSERT_EQ(second[i], 240) << "pop-in frame " << i;
  EXPECT_EQ(second.back(), 80);
}

TEST_F(SpriteDiskCacheTest, PicturesNoLongerDrawnArePastTheirBudgetFreedAndComeBackTheSame) {
  // A card of 4 MB drawn once, then only the small picture for a while.
  dir.Write("art/card.svg",
            "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 100 100'>"
            "<rect x='0' y='0' width='100' height='100' rx='12' fill='#a02080'/></svg>");
  engine.resources.AddSpriteInfo("card", 100, 100);
  Sprite* card = engine.resources.LoadSprite("card");
  Sprite* pic = engine.resources.LoadSprite("pic");
  SpriteCache sprites(engine, renderer);
  sprites.UseDiskCache((dir.path / "cache").string());
  auto pixels = [](SpriteTexture* t) {
    void* p = nullptr;
    int pitch = 0;
    std::vector<uint32_t> out;
    if (t && SDL_LockTexture(t->texture, nullptr, &p, &pitch) == 0) {
      for (int y = 0; y < t->height; ++y)
        out.insert(out.end(), static_cast<uint32_t*>(p) + y * pitch / 4, static_cast<uint32_t*>(p) + y * pitch / 4 + t->width);
      SDL_UnlockTexture(t->texture);
    }
    return out;
  };
  sprites.Prefetch({{card, 1000, 1000}, {pic, 240, 120}});
  const std::vector<uint32_t> first = pixels(sprites.Get(*card, 1000, 1000));
  ASSERT_FALSE(first.empty());
  EXPECT_GT(sprites.bytes(), SpriteCache::idleBytes());
  for (int frame = 0; frame < 60; ++frame) sprites.Prefetch({{pic, 240, 120}});
  EXPECT_LE(sprites.bytes(), SpriteCache::idleBytes());
  EXPECT_EQ(static_cast<SpriteTexture*>(card->native)->texture, nullptr);
  EXPECT_NE(static_cast<SpriteTexture*>(pic->native)->texture, nullptr);  // drawn every frame
  sprites.disk()->Flush();
  sprites.Prefetch({{card, 1000, 1000}, {pic, 240, 120}});
  EXPECT_EQ(pixels(sprites.Get(*card, 1000, 1000)), first);
  EXPECT_GE(sprites.disk()->counts().hits, 1);  // read back, not rasterised again
}

}  // namespace
}  // namespace vel::desktop
#endif
