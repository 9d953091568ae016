// How much each store that lives across scenes holds right now: the engine's own
// tables and lists, and whatever the game and the platform add (Engine::AddSizeSource).
// Long play reads it to show that nothing grows with the time played.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace vel {

struct Footprint {
  struct Entry {
    std::string name;
    size_t size = 0;
    size_t cap = 0;  // a fixed capacity it never passes (a ring), 0 when it has none
  };
  std::vector<Entry> entries;
  void Add(std::string name, size_t size, size_t cap = 0) { entries.push_back({std::move(name), size, cap}); }
  // One line of JSON: {"sizes": {"name": size, ...}, "caps": {"name": cap, ...}}.
  std::string Json() const;
};

// The process's resident memory in KiB (/proc/self/statm), 0 where it cannot be read.
size_t ResidentKiB();

// The heap as the allocator sees it, in KiB: what is handed out (in its arenas and in
// blocks mapped alone) and what it holds free inside its arenas. Zeros where unknown.
struct HeapUse {
  size_t usedKiB = 0, freeKiB = 0;
};
HeapUse HeapKiB();

}  // namespace vel
