#include "platform/desktop/damage.h"

#include <algorithm>

namespace vel::desktop {

Box Box::Union(const Box& o) const {
  if (empty()) return o;
  if (o.empty()) return *this;
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

Box Box::Intersect(const Box& o) const {
  Box b{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  return b.empty() ? Box{} : b;
}

void DrawList::Key(std::string_view s) {
  Key(static_cast<uint32_t>(s.size()));
  for (size_t i = 0; i < s.size(); i += 4) {
    uint32_t w = 0;
    std::memcpy(&w, s.data() + i, std::min<size_t>(4, s.size() - i));
    Key(w);
  }
}

bool DrawList::Same(size_t i, const DrawList& other, size_t j) const {
  const Entry &a = items_[i], &b = other.items_[j];
  return a.box == b.box && a.end - a.begin == b.end - b.begin &&
         std::equal(words_.begin() + a.begin, words_.begin() + a.end, other.words_.begin() + b.begin);
}

namespace {

constexpr size_t kLookAhead = 32;

// Merges rectangles that overlap or whose union covers no more than the two do,
// then the cheapest pairs until at most `maxRects` are left.
void Merge(std::vector<Box>& rects, size_t maxRects) {
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects.size() && !merged; ++i)
      for (size_t j = i + 1; j < rects.size() && !merged; ++j) {
        Box u = rects[i].Union(rects[j]);
        if (rects[i].Intersects(rects[j]) || u.area() <= rects[i].area() + rects[j].area()) {
          rects[i] = u;
          rects.erase(rects.begin() + static_cast<long>(j));
          merged = true;
        }
      }
  }
  while (rects.size() > std::max<size_t>(maxRects, 1)) {
    size_t bi = 0, bj = 1;
    long long best = -1;
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = i + 1; j < rects.size(); ++j) {
        long long cost = rects[i].Union(rects[j]).area() - rects[i].area() - rects[j].area();
        if (best < 0 || cost < best) best = cost, bi = i, bj = j;
      }
    rects[bi] = rects[bi].Union(rects[bj]);
    rects.erase(rects.begin() + static_cast<long>(bj));
    Merge(rects, rects.size());  // the grown one may now overlap others
  }
}

}  // namespace

std::vector<Box> Damage(const DrawList& before, DrawList& after, Box area, size_t maxRects) {
  std::vector<Box> rects;
  auto add = [&](Box b) {
    b = b.Intersect(area);
    if (!b.empty()) rects.push_back(b);
  };
  auto changed = [&](size_t j) {
    add(after.box(j));
    after.SetWholeOnly(j, true);
  };
  // Where `tag` comes next in `list` from `from` on, within a short look ahead.
  auto find = [](const DrawList& list, size_t from, uint64_t tag) {
    for (size_t k = from; k < std::min(list.size(), from + kLookAhead); ++k)
      if (list.tag(k) == tag) return k;
    return list.size();
  };
  size_t i = 0, j = 0;
  while (i < before.size() || j < after.size()) {
    const bool both = i < before.size() && j < after.size();
    if (both && after.Same(j, before, i)) {
      after.SetWholeOnly(j++, before.wholeOnly(i++));
      continue;
    }
    if (both && after.tag(j) != before.tag(i)) {
      // Removed from before, or added to after: step over those alone.
      if (size_t k = find(before, i + 1, after.tag(j)); k < before.size()) {
        while (i < k) add(before.box(i++));
        continue;
      }
      if (size_t k = find(after, j + 1, before.tag(i)); k < after.size()) {
        while (j < k) changed(j++);
        continue;
      }
    }
    if (i < before.size()) add(before.box(i++));
    if (j < after.size()) changed(j++);
  }
  Merge(rects, maxRects);
  // An item drawn whole only that a rectangle cuts: the rectangles it touches and
  // its box become one, until none is cut.
  for (bool grown = !rects.empty(); grown;) {
    grown = false;
    for (size_t i = 0; i < after.size(); ++i) {
      if (!after.wholeOnly(i)) continue;
      Box item = after.box(i).Intersect(area);
      if (item.empty()) continue;
      bool cut = false;
      for (const Box& r : rects) cut = cut || (r.Intersects(item) && !r.Contains(item));
      if (!cut) continue;
      Box joined = item;
      std::erase_if(rects, [&](const Box& r) {
        if (!r.Intersects(item)) return false;
        joined = joined.Union(r);
        return true;
      });
      rects.push_back(joined);
      Merge(rects, maxRects);
      grown = true;
    }
  }
  return rects;
}

}  // namespace vel::desktop
