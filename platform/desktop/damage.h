// What changed on screen between two frames, as a few rectangles to redraw.
//
// A frame is described by its draw list: each item, in drawing order, with the
// box of pixels it may touch and a key made of everything that decides those
// pixels (what is drawn, where, in what colour, under which clip). Where the two
// lists agree item for item, every pixel outside the boxes of the items that
// differ is drawn the same way in both frames, so only those boxes need drawing.
// Kept free of SDL so it is tested headless.
#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace vel::desktop {

// A rectangle of pixels, x0..x1 and y0..y1 half-open.
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
  bool Intersects(const Box& o) const { return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool Contains(const Box& o) const { return o.empty() || (x0 <= o.x0 && y0 <= o.y0 && o.x1 <= x1 && o.y1 <= y1); }
  Box Union(const Box& o) const;
  Box Intersect(const Box& o) const;
  bool operator==(const Box&) const = default;
};

class DrawList {
 public:
  void Clear() {
    items_.clear();
    words_.clear();
  }
  // Starts the next item, of the thing `tag` names (an object); the key words
  // that follow are its own.
  void Begin(Box box, uint64_t tag = 0) {
    const auto at = static_cast<uint32_t>(words_.size());
    items_.push_back({box, tag, at, at, false});
  }
  void Key(uint32_t w) {
    words_.push_back(w);
    items_.back().end = static_cast<uint32_t>(words_.size());
  }
  void Key(int v) { Key(static_cast<uint32_t>(v)); }
  void Key(float f) {
    uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    Key(w);
  }
  void Key(const void* p) {
    auto v = reinterpret_cast<uintptr_t>(p);
    Key(static_cast<uint32_t>(v));
    Key(static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
  }
  void Key(uint64_t v) {
    Key(static_cast<uint32_t>(v));
    Key(static_cast<uint32_t>(v >> 32));
  }
  void Key(std::string_view s);
  // Widens the box of the item being described, or narrows it to a clip.
  void Grow(Box b) { items_.back().box = items_.back().box.Union(b); }
  void Clip(Box b) { items_.back().box = items_.back().box.Intersect(b); }

  size_t size() const { return items_.size(); }
  const Box& box(size_t i) const { return items_[i].box; }
  uint64_t tag(size_t i) const { return items_[i].tag; }
  // Drawn by a path whose pixels change when it is cut short by a clip (SDL's
  // scaled, rotated and triangle drawing): it is only ever drawn whole.
  bool wholeOnly(size_t i) const { return items_[i].wholeOnly; }
  void SetWholeOnly(size_t i, bool whole) { items_[i].wholeOnly = whole; }
  // Item i of this list and item j of `other` draw the same pixels.
  bool Same(size_t i, const DrawList& other, size_t j) const;

 private:
  struct Entry {
    Box box;
    uint64_t tag;
    uint32_t begin, end;
    bool wholeOnly;
  };
  std::vector<Entry> items_;
  std::vector<uint32_t> words_;
};

// The rectangles (within `area`) to redraw so a picture of `before` becomes one of
// `after`: the old and new boxes of the items that differ, merged where that costs
// little and down to `maxRects`. The lists are matched in order, an item that is
// added or removed (found by its tag a little further on) costing only its own
// box; whatever the matching, pixels outside the rectangles are drawn by the
// same items in the same order in both. Every item of `after` that is drawn whole only and
// touches a rectangle lies inside it. The whole-only marks of the items that did
// not change are carried over to `after`; those that changed are marked whole-only
// until they are drawn (the renderer records how they were).
std::vector<Box> Damage(const DrawList& before, DrawList& after, Box area, size_t maxRects);

}  // namespace vel::desktop
