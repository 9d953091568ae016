// The star bar of the menus: tapping a star (or the star that flies along
// "star_path1") sends a sparkle to the next empty slot; the sixth star completes
// the bar. Also two small animation helpers.
#pragma once
#include <vector>

#include "engine/engine.h"

namespace vel::game {

// Index of the last filled slot of the bar, for the whole run; -1 when empty.
struct StarBar {
  int counter = -1;
};

class star_gotopos : public Behaviour {
 public:
  static int& counter() { return Engine::Current().Service<StarBar>().counter; }

  Transform* pos = nullptr;    // where the sparkle is made
  Transform* posx = nullptr;   // where it flies to
  GameObject* prefab = nullptr;
  Ref<GameObject> tempObject;  // the last sparkle
  std::vector<GameObject*> stars;    // the slots of the bar (at least six)
  std::vector<GameObject*> star;     // every tappable star, tag "stars"
  bool chk = false;                  // the tap came from the flying star

  void Start() override;
  void Update() override;  // refreshes `star` from the tag
  void star_press();
  void flyingstar_press();
  void enable();
  void stop();
  void stop_p();
  void w8fornewstar();
  void counterzero() { counter() = -1; }

 private:
  void Launch();
  void SetStarButtons(bool on);
};

// The flight loop of the flying star: every 17 s it crosses the screen on "star_path1".
class flying_star : public Behaviour {
 public:
  void Start() override { strt(); }
  // (Re)starts the loop; a loop already running is replaced, never doubled.
  void strt();
  void stop();

 private:
  Routine Flight();
};

// Nudges its object back and forth for ever.
class moveobj : public Behaviour {
 public:
  void Start() override;
};

// Called by an animation: closes the dress-up scene's description panel.
class startanim : public Behaviour {
 public:
  void CallDescriptionPanelCross();
};

}  // namespace vel::game
