// Permission to save pictures to the user's gallery (the pictures folder).
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/settings/settings.h"

namespace vel {
class Engine;
}

namespace vel::device {

enum class Permission { Granted, Denied, NotAsked, Pending };
const char* Describe(Permission p);  // "granted", "denied", "not-asked", "pending"

class GalleryPermission {
 public:
  virtual ~GalleryPermission() = default;
  virtual Permission Status() const = 0;
  // Asks; `answer` runs on a later frame with the outcome, exactly once.
  virtual void Request(std::function<void(bool granted)> answer) = 0;
};

// As `gallery_permission` says. "grant" and "deny" are fixed answers. "ask" starts
// NotAsked; a request is Pending until the next frame, which answers denied (a
// desktop or headless run has no one to ask) and leaves NotAsked again: the next
// request asks again, as after a player's "deny" without "don't ask again".
class SettingsGallery : public GalleryPermission {
 public:
  SettingsGallery(Engine& e, GalleryPolicy policy);
  Permission Status() const override;
  void Request(std::function<void(bool granted)> answer) override;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// Test double: requests wait until the test answers them.
class ManualGallery : public GalleryPermission {
 public:
  Permission Status() const override { return waiting_.empty() ? status : Permission::Pending; }
  void Request(std::function<void(bool granted)> answer) override;
  // Answers every waiting request and sets the status to match.
  void Answer(bool granted);
  Permission status = Permission::NotAsked;

 private:
  std::vector<std::function<void(bool)>> waiting_;
};

}  // namespace vel::device
