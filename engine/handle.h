// Weak references: objects and components held across frames.
//
//   Ref<GameObject> copy;
//   copy = GameObject::Instantiate(original, holder);
//   ...frames later...
//   if (GameObject* g = copy) g->SetActive(false);  // null once the copy is gone
//
// Every object has an id and a generation in the engine's object table. A Ref keeps
// both and asks the current engine for them: one array lookup, no allocation, and
// nothing is kept alive. An object is gone once it was freed (at the end of the frame
// it was destroyed in, or with its scene); until then `destroyed()` tells a pending
// destruction. A component lives exactly as long as its object (components are never
// removed on their own), so a Ref to a component is null together with its object.
#pragma once
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace vel {

class GameObject;

struct ObjectId {
  uint32_t index = 0, gen = 0;  // gen 0: no object
};

// Ids of the live objects of one engine. A freed id's generation moves on, so an old
// Ref never answers the object that reuses its slot. An object keeps only its index
// (the generation lives here), so it grows by nothing.
class ObjectTable {
 public:
  uint32_t Add(GameObject* obj) {
    uint32_t i;
    if (!free_.empty()) {
      i = free_.back();
      free_.pop_back();
    } else {
      i = size_++;
      if (i % kBlock == 0) blocks_.push_back(std::make_unique<Slot[]>(kBlock));
    }
    At(i).obj = obj;
    return i;
  }
  void Remove(uint32_t index) {
    Slot& s = At(index);
    s.obj = nullptr;
    s.gen = s.gen + 1 == 0 ? 1 : s.gen + 1;
    free_.push_back(index);
  }
  ObjectId IdOf(uint32_t index) const { return {index, At(index).gen}; }
  GameObject* Find(ObjectId id) const {
    if (id.index >= size_) return nullptr;
    const Slot& s = At(id.index);
    return s.gen == id.gen ? s.obj : nullptr;
  }
  int liveCount() const { return static_cast<int>(size_ - free_.size()); }
  // Slots ever made (live and free): the high-water mark of live objects.
  uint32_t slotCount() const { return size_; }

 private:
  struct Slot {
    GameObject* obj = nullptr;
    uint32_t gen = 1;
  };
  // Fixed blocks: growing never moves or frees slots. (A growing array would free
  // memory that objects made later fill out of order, and the frame's walk over
  // their behaviours would be slower for it.)
  static constexpr uint32_t kBlock = 1024;
  Slot& At(uint32_t i) { return blocks_[i / kBlock][i % kBlock]; }
  const Slot& At(uint32_t i) const { return blocks_[i / kBlock][i % kBlock]; }
  std::vector<std::unique_ptr<Slot[]>> blocks_;
  uint32_t size_ = 0;
  std::vector<uint32_t> free_;
};

// The live object of the current engine with this id; null when it is gone.
GameObject* FindObject(ObjectId id);

template <class T>
class Ref {
 public:
  Ref() = default;
  // Explicit, so `cond ? ref : pointer` has one meaning (the pointer).
  explicit Ref(T* target) : target_(target), id_(target ? IdOf(target) : ObjectId{}) {}
  Ref& operator=(T* target) { return *this = Ref(target); }

  // The target, or null once it is gone.
  T* get() const { return target_ && FindObject(id_) ? target_ : nullptr; }
  operator T*() const { return get(); }
  T* operator->() const { return get(); }
  // It was set to something that is gone since.
  bool expired() const { return target_ && !FindObject(id_); }
  void reset() { *this = Ref(); }

 private:
  static ObjectId IdOf(T* target) {
    if constexpr (std::is_same_v<T, GameObject>) return target->id();
    else return target->gameObject() ? target->gameObject()->id() : ObjectId{};
  }
  T* target_ = nullptr;
  ObjectId id_;
};

}  // namespace vel
