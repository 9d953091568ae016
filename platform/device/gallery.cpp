/*
 * Answers requests to save pictures, either from a fixed policy or when a test decides. A
 * request's callback is queued: the settings-driven class empties its queue from a frame hook, the
 * test's class when told to. While callbacks wait, the status is Pending, unless the policy itself
 * fixes the answer.
 */
#include "platform/device/gallery.h"

#include <vector>

#include "engine/engine.h"

namespace vel::device {

const char* Describe(Permission p) {
  switch (p) {
    case Permission::Granted: return "granted";
    case Permission::Denied: return "denied";
    case Permission::NotAsked: return "not-asked";
    case Permission::Pending: return "pending";
  }
  return "?";
}

struct SettingsGallery::State {
  GalleryPolicy policy;
  std::vector<std::function<void(bool)>> waiting;
};

SettingsGallery::SettingsGallery(Engine& e, GalleryPolicy policy) : state_(std::make_shared<State>()) {
  state_->policy = policy;
  e.AddFrameHook([weak = std::weak_ptr<State>(state_)] {
    auto s = weak.lock();
    if (!s || s->waiting.empty()) return;
    // Taken out before the loop: an answer that calls Request again adds to the emptied list and
    // is served on the next frame, while the vector being walked stays as it is.
    auto waiting = std::move(s->waiting);
    s->waiting.clear();
    for (auto& answer : waiting)
      if (answer) answer(s->policy == GalleryPolicy::Grant);
  });
}

Permission SettingsGallery::Status() const {
  switch (state_->policy) {
    case GalleryPolicy::Grant: return Permission::Granted;
    case GalleryPolicy::Deny: return Permission::Denied;
    case GalleryPolicy::Ask: break;
  }
  return state_->waiting.empty() ? Permission::NotAsked : Permission::Pending;
}

void SettingsGallery::Request(std::function<void(bool granted)> answer) { state_->waiting.push_back(std::move(answer)); }

void ManualGallery::Request(std::function<void(bool granted)> answer) { waiting_.push_back(std::move(answer)); }

void ManualGallery::Answer(bool granted) {
  status = granted ? Permission::Granted : Permission::Denied;
  auto waiting = std::move(waiting_);
  waiting_.clear();
  for (auto& answer : waiting)
    if (answer) answer(granted);
}

}  // namespace vel::device
