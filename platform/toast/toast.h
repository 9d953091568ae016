// Toasts: a short line of text shown to the player for a moment (a failure such as
// "Sorry,No Internet Connection", or "Image Save To Gallery"). The game reaches
// them with Engine::Current().Service<Toasts>(); the program provides them.
#pragma once
#include <string>

namespace vel {

class Toasts {
 public:
  virtual ~Toasts() = default;
  // Shows `text` for a short while (2 s), or a longer one (3.5 s) when `isLong`;
  // toasts asked for while one is showing wait their turn.
  virtual void ShowToast(const std::string& text, bool isLong = false) = 0;
};

}  // namespace vel
