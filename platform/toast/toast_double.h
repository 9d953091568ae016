// A test's Toasts: records what the game asked for and shows nothing.
#pragma once
#include <string>
#include <vector>

#include "platform/toast/toast.h"

namespace vel {

class RecordingToasts : public Toasts {
 public:
  struct Asked {
    std::string text;
    bool isLong = false;
    bool operator==(const Asked&) const = default;
  };
  void ShowToast(const std::string& text, bool isLong = false) override { asked.push_back({text, isLong}); }
  std::vector<Asked> asked;
};

}  // namespace vel
