// Two small pieces of scene glue for controls that only show, hide or open
// something: what a designer would wire straight to an object in the editor.
#pragma once
#include <string>

#include "engine/engine.h"

namespace vel::game {

// Shows or hides `target` (its own object when unset). A shown panel is raised
// above its siblings: a pop-up is drawn over the screen that opened it.
class PanelSwitch : public Behaviour {
 public:
  GameObject* target = nullptr;
  void Show() {
    Target()->SetAsLastSibling();
    Target()->SetActive(true);
  }
  void Hide() { Target()->SetActive(false); }

 private:
  GameObject* Target() { return target ? target : gameObject(); }
};

// Opens a scene by name at once (the way into a list that no controller names).
class SceneOpener : public Behaviour {
 public:
  void OpenScene(const std::string& scene) { SceneManagement().LoadScene(scene); }
};

}  // namespace vel::game
