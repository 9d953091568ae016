#include "platform/toast/toast_center.h"

#include "engine/engine.h"
#include "engine/parse.h"

namespace vel {

void ToastCenter::ShowToast(const std::string& text, bool isLong) {
  bool queued = queue_.Push(text, isLong, engine_.time.unscaledTime());
  // One line each: a text with line breaks is shown escaped.
  engine_.log.Write("Toast: " + Printable(text) + (isLong ? " (long)" : "") + (queued ? "" : " (not queued)"));
  asked_.push_back({text, isLong, queued});
}

void ToastCenter::Pump() { queue_.Advance(engine_.time.unscaledTime()); }

std::shared_ptr<ToastCenter> InstallToasts(Engine& engine) {
  auto center = std::make_shared<ToastCenter>(engine);
  engine.Provide<Toasts>(center);
  // The hook keeps the center alive even if another is provided later.
  engine.AddFrameHook([center] { center->Pump(); });
  std::weak_ptr<ToastCenter> weak = center;
  engine.AddSizeSource([weak](Footprint& f) {
    if (auto c = weak.lock()) {
      f.Add("toasts asked", c->asked().size(), c->asked().capacity());
      f.Add("toasts waiting", c->queue().waiting(), ToastQueue::kMaxWaiting);
    }
  });
  return center;
}

}  // namespace vel
