/*
 * Shares numbered pieces between the pool's threads and the caller of Run through one counter
 * guarded by mutex_. Run publishes a round, takes pieces itself and waits for the last to finish;
 * Work sleeps until round_ moves on. The lock is dropped while a piece runs.
 */
#include "platform/desktop/worker_pool.h"

namespace vel::desktop {

WorkerPool::WorkerPool(size_t threads) {
  for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void WorkerPool::Work() {
  uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    wake_.wait(lock, [&] { return stop_ || round_ != seen; });
    if (stop_) return;
    seen = round_;
    while (next_ < count_) {
      size_t i = next_++;
      lock.unlock();
      (*fn_)(i);
      lock.lock();
      if (++finished_ == count_) done_.notify_all();
    }
  }
}

void WorkerPool::Run(size_t count, const std::function<void(size_t)>& fn, const std::function<void()>& meanwhile) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    fn_ = &fn;
    count_ = count;
    next_ = finished_ = 0;
    ++round_;
  }
  wake_.notify_all();
  if (meanwhile) meanwhile();
  std::unique_lock<std::mutex> lock(mutex_);
  while (next_ < count_) {
    size_t i = next_++;
    lock.unlock();
    fn(i);
    lock.lock();
    ++finished_;
  }
  done_.wait(lock, [&] { return finished_ == count_; });
  // fn belongs to the caller and may die after the return. A worker waking only now finds count_ 0
  // and takes no piece.
  fn_ = nullptr;
  count_ = 0;
}

}  // namespace vel::desktop
