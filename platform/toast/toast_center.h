// The toasts of a run: every one asked for is written to the engine's log
// ("Toast: TEXT", "Toast: TEXT (long)") and recorded, and the queue that says
// which is on screen moves on with the engine's real time, once a frame. Headless
// runs stop there; the desktop draws the queue's toast above the scenes.
#pragma once
#include <memory>
#include <string>

#include "engine/ring.h"
#include "platform/toast/toast.h"
#include "platform/toast/toast_queue.h"

namespace vel {

class Engine;

class ToastCenter : public Toasts {
 public:
  struct Asked {
    std::string text;
    bool isLong = false;
    bool queued = false;  // false: dropped as a repeat or with the line full
  };
  explicit ToastCenter(Engine& engine) : engine_(engine) {}
  void ShowToast(const std::string& text, bool isLong = false) override;
  // Moves the queue on to the engine's real time (a frame hook).
  void Pump();
  const ToastQueue& queue() const { return queue_; }
  // The newest toasts asked for, oldest first.
  const Ring<Asked>& asked() const { return asked_; }

 private:
  Engine& engine_;
  ToastQueue queue_;
  Ring<Asked> asked_{256};
};

// Provides a ToastCenter as the engine's Toasts, pumped at the start of every frame.
std::shared_ptr<ToastCenter> InstallToasts(Engine& engine);

}  // namespace vel
