#include "text_ring.h"

#include <algorithm>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace vel {

void MakeResident(void* p, size_t bytes) {
  if (!bytes) return;
#ifdef MADV_POPULATE_WRITE
  static const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const uintptr_t from = (reinterpret_cast<uintptr_t>(p) + page - 1) & ~(page - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(page - 1);
  if (to > from && ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) == 0) {
    // The pages at the two ends, shared with the heap around, are written instead.
    static_cast<char*>(p)[0] = 0;
    static_cast<char*>(p)[bytes - 1] = 0;
    return;
  }
#endif
  // Refused (an older kernel): every page written now, not as lines come.
  std::memset(p, 0, bytes);
}

TextRing::TextRing(size_t maxLines, size_t maxBytes)
    : bytes_(std::clamp<size_t>(maxBytes, 1, UINT32_MAX)), spans_(std::max<size_t>(maxLines, 1)) {}

void TextRing::DropOldest() {
  head_ = (head_ + 1) % spans_.size();
  --count_;
  ++dropped_;
}

void TextRing::push_back(std::string_view line) {
  const size_t length = std::min(line.size(), bytes_.size());
  // Every line takes at least one byte, so offsets rise strictly within a lap and a
  // span at or past the write position is always one of the previous lap's.
  const size_t taken = std::max<size_t>(length, 1);
  if (count_ == spans_.size()) DropOldest();
  if (tail_ + taken > bytes_.size()) {
    while (count_ && Oldest().offset >= tail_) DropOldest();  // the end of the last lap is skipped
    tail_ = 0;
  }
  while (count_ && Oldest().offset >= tail_ && Oldest().offset < tail_ + taken) DropOldest();
  std::memcpy(bytes_.data() + tail_, line.data(), length);
  spans_[(head_ + count_) % spans_.size()] = {static_cast<uint32_t>(tail_), static_cast<uint32_t>(length)};
  ++count_;
  tail_ += taken;
}

void TextRing::clear() {
  dropped_ += count_;
  head_ = count_ = tail_ = 0;
}

std::string_view TextRing::operator[](size_t i) const {
  const Span& s = spans_[(head_ + i) % spans_.size()];
  return {bytes_.data() + s.offset, s.length};
}

}  // namespace vel
