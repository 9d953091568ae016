// The damage between two draw lists: what differs is redrawn, nothing else, and
// an item that may only be drawn whole is never cut by a rectangle.
#include "platform/desktop/damage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vel::desktop {
namespace {

struct Drawn {
  Box box;
  int key;
  uint64_t tag;  // the object drawn
  bool wholeOnly = false;
};

DrawList ListOf(const std::vector<Drawn>& drawn) {
  DrawList l;
  for (size_t i = 0; i < drawn.size(); ++i) {
    l.Begin(drawn[i].box, drawn[i].tag);
    l.Key(drawn[i].key);
    l.SetWholeOnly(i, drawn[i].wholeOnly);
  }
  return l;
}

long long Covered(const std::vector<Box>& rects) {
  long long a = 0;
  for (const Box& r : rects) a += r.area();
  return a;
}

bool Covers(const std::vector<Box>& rects, const Box& b) {
  // Every pixel of b is in some rectangle.
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) {
      bool in = false;
      for (const Box& r : rects) in = in || r.Contains({x, y, x + 1, y + 1});
      if (!in) return false;
    }
  return true;
}

const Box kArea{0, 0, 200, 300};

TEST(Damage, OnlyWhatDiffersIsRedrawnOldAndNewPlaces) {
  const Box a{10, 10, 30, 30}, b{100, 100, 120, 130}, moved{40, 10, 60, 30}, over{20, 20, 40, 40};
  const struct {
    const char* what;
    std::vector<Drawn> before, after;
    std::vector<Box> mustCover;
    long long atMost;  // pixels redrawn
  } cases[] = {
      {"nothing changed", {{a, 1, 1}, {b, 2, 2}}, {{a, 1, 1}, {b, 2, 2}}, {}, 0},
      {"a colour changed", {{a, 1, 1}, {b, 2, 2}}, {{a, 7, 1}, {b, 2, 2}}, {a}, a.area()},
      {"moved: old and new place", {{a, 1, 1}, {b, 2, 2}}, {{moved, 1, 1}, {b, 2, 2}}, {a, moved},
       a.area() + moved.area()},
      {"added last", {{a, 1, 1}}, {{a, 1, 1}, {b, 2, 2}}, {b}, b.area()},
      {"removed last", {{a, 1, 1}, {b, 2, 2}}, {{a, 1, 1}}, {b}, b.area()},
      {"became invisible", {{a, 1, 1}}, {{Box{}, 1, 1}}, {a}, a.area()},
      // What follows an added or removed item is matched again, not redrawn.
      {"inserted first", {{a, 1, 1}, {b, 2, 2}}, {{moved, 3, 3}, {a, 1, 1}, {b, 2, 2}}, {moved}, moved.area()},
      {"removed first", {{moved, 3, 3}, {a, 1, 1}, {b, 2, 2}}, {{a, 1, 1}, {b, 2, 2}}, {moved}, moved.area()},
      // The keys decide: another object drawing the same pixels changes nothing.
      {"another object, the same pixels", {{a, 1, 1}, {b, 2, 2}}, {{a, 1, 4}, {b, 2, 2}}, {}, 0},
      {"another object, other pixels", {{a, 1, 1}, {b, 2, 2}}, {{a, 5, 4}, {b, 2, 2}}, {a}, a.area()},
      // Two overlapping objects trading places in the drawing order: where they overlap is redrawn.
      {"order swapped", {{a, 1, 1}, {over, 2, 2}}, {{over, 2, 2}, {a, 1, 1}}, {a.Intersect(over)}, a.area() + over.area()},
      {"off screen is cut to the game area", {{Box{-50, -50, 5, 5}, 1, 1}}, {{Box{-50, -50, 5, 5}, 2, 1}},
       {{0, 0, 5, 5}}, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DrawList before = ListOf(c.before), after = ListOf(c.after);
    std::vector<Box> rects = Damage(before, after, kArea, 8);
    for (const Box& m : c.mustCover) EXPECT_TRUE(Covers(rects, m));
    EXPECT_LE(Covered(rects), c.atMost);
    for (const Box& r : rects) EXPECT_TRUE(kArea.Contains(r));
  }
}

TEST(Damage, KeysCompareEveryWordAndStrings) {
  const Box a{0, 0, 10, 10};
  auto one = [&](const std::string& text, float f) {
    DrawList l;
    l.Begin(a);
    l.Key(text);
    l.Key(f);
    return l;
  };
  DrawList base = one("Royal Wedding", 1.5f);
  for (const auto& other : {one("Royal Weddinh", 1.5f), one("Royal Wedding!", 1.5f), one("Royal Wedding", 1.25f),
                            one("", 1.5f)}) {
    DrawList copy = other;
    EXPECT_FALSE(Damage(base, copy, kArea, 8).empty());
  }
  DrawList same = one("Royal Wedding", 1.5f);
  EXPECT_TRUE(Damage(base, same, kArea, 8).empty());
}

TEST(Damage, AnItemDrawnWholeOnlyIsNeverCutByARectangle) {
  // A large picture drawn through a path that changes when clipped lies under a
  // small change: the rectangle grows to hold all of it, and what that rectangle
  // then touches grows with it.
  const Box big{20, 20, 120, 120}, small{100, 100, 110, 110}, far{115, 200, 160, 260}, chain{110, 110, 170, 210};
  DrawList before = ListOf({{big, 1, 1, true}, {small, 2, 2}, {chain, 3, 3, true}, {far, 4, 4}});
  DrawList after = ListOf({{big, 1, 1}, {small, 5, 2}, {chain, 3, 3}, {far, 4, 4}});
  std::vector<Box> rects = Damage(before, after, kArea, 8);
  EXPECT_TRUE(after.wholeOnly(0)) << "unchanged items keep how they were drawn";
  EXPECT_TRUE(after.wholeOnly(1)) << "changed items are drawn whole until known";
  for (size_t i = 0; i < after.size(); ++i) {
    if (!after.wholeOnly(i)) continue;
    for (const Box& r : rects)
      EXPECT_TRUE(!r.Intersects(after.box(i)) || r.Contains(after.box(i))) << "item " << i << " is cut";
  }
  EXPECT_TRUE(Covers(rects, small));
  EXPECT_FALSE(Covers(rects, far)) << "what no whole-only item reaches stays out";
}

TEST(Damage, ManyChangesMergeIntoAFewRectanglesThatStillCoverThem) {
  std::vector<Drawn> before, after;
  for (int i = 0; i < 40; ++i) {
    Box b{(i * 37) % 180, (i * 53) % 280, (i * 37) % 180 + 8, (i * 53) % 280 + 8};
    before.push_back({b, i, static_cast<uint64_t>(i)});
    after.push_back({b, i + 100, static_cast<uint64_t>(i)});
  }
  DrawList b = ListOf(before), a = ListOf(after);
  std::vector<Box> rects = Damage(b, a, kArea, 6);
  EXPECT_LE(rects.size(), 6u);
  for (const Drawn& s : after) EXPECT_TRUE(Covers(rects, s.box));
  for (size_t i = 0; i < rects.size(); ++i)
    for (size_t j = i + 1; j < rects.size(); ++j) EXPECT_FALSE(rects[i].Intersects(rects[j]));
}

}  // namespace
}  // namespace vel::desktop
