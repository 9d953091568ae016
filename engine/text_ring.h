// A record of the newest lines of text held in storage of a fixed size, made and
// touched once when the record is made: a long session fills it without asking the
// heap for more, so memory stays level from the first line to the millionth. Bounded
// by lines and by bytes; the oldest lines go first. Counts what it let go.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

namespace vel {

// Makes every page of [p, p + bytes) resident now, in one request to the kernel
// where it takes one (a fault a page as they are first written costs more), else
// by writing them.
void MakeResident(void* p, size_t bytes);

// Storage whose pages are all made when it is handed out. What it holds is left
// as it was (default-initialised): the pages are made already, and a second pass
// writing zeros over them was most of a ring's making.
template <class T>
struct ResidentAllocator {
  using value_type = T;
  ResidentAllocator() = default;
  template <class U>
  ResidentAllocator(const ResidentAllocator<U>&) {}
  T* allocate(size_t n) {
    void* p = ::operator new(n * sizeof(T));
    MakeResident(p, n * sizeof(T));
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) { ::operator delete(p); }
  template <class U>
  void construct(U* p) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <class U>
  bool operator==(const ResidentAllocator<U>&) const { return true; }
};

class TextRing {
 public:
  TextRing(size_t maxLines, size_t maxBytes);
  // A line longer than the whole storage keeps its first maxBytes.
  void push_back(std::string_view line);
  void clear();
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  std::string_view operator[](size_t i) const;  // 0 is the oldest kept
  std::string_view back() const { return (*this)[count_ - 1]; }
  size_t capacity() const { return spans_.size(); }  // lines
  size_t byteCapacity() const { return bytes_.size(); }
  // Lines pushed out (or cleared) since the start: size() + dropped() were ever kept.
  uint64_t dropped() const { return dropped_; }

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;
    const_iterator() = default;
    const_iterator(const TextRing* r, size_t i) : ring_(r), i_(i) {}
    std::string_view operator*() const { return (*ring_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    const_iterator operator++(int) {
      auto old = *this;
      ++i_;
      return old;
    }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }

   private:
    const TextRing* ring_ = nullptr;
    size_t i_ = 0;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, count_}; }

 private:
  struct Span {  // only those of kept lines are read, each written first
    uint32_t offset, length;
  };
  const Span& Oldest() const { return spans_[head_]; }
  void DropOldest();

  std::vector<char, ResidentAllocator<char>> bytes_;
  std::vector<Span, ResidentAllocator<Span>> spans_;
  size_t head_ = 0, count_ = 0;  // the oldest line's span and how many are kept
  size_t tail_ = 0;              // where the next line's bytes go
  uint64_t dropped_ = 0;
};

}  // namespace vel
