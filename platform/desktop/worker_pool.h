// A fixed set of threads for work split into numbered pieces (the sprite cache's
// rasters and their bands).
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vel::desktop {

// Threads kept for the rasters: started once, before the first frame needs them
// (starting them while others fault in fresh memory takes milliseconds each).
class WorkerPool {
 public:
  explicit WorkerPool(size_t threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  // fn(0) .. fn(count - 1) on the pool's threads and the calling one, which first
  // runs `meanwhile`; returns when all are done.
  void Run(size_t count, const std::function<void(size_t)>& fn, const std::function<void()>& meanwhile);

 private:
  void Work();
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::vector<std::thread> threads_;
  const std::function<void(size_t)>* fn_ = nullptr;
  size_t count_ = 0, next_ = 0, finished_ = 0;
  uint64_t round_ = 0;
  bool stop_ = false;
};

}  // namespace vel::desktop
