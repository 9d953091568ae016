// The event description panels shown before a dress-up game: a pop-up that slows
// the game while it is read, the free-mode description, and the challenge
// description with the two cards, their bars and the opponent search.
#pragma once
#include "engine/engine.h"

namespace vel::game {

// A pop-up that scales in, then runs the game at 0.01 of its speed until it closes.
class DesciptionPanelOpen : public Behaviour {
 public:
  GameObject* Levebtn = nullptr;  // the continue control, shown after a pause
  void OnEnable() override;
  void OnDisable() override;
  void LeaveCome();
  void DisablePop();  // the game back to full speed
};

// The free-mode description: its continue control comes after 3 s of game time.
class DescriptionFreeMode : public Behaviour {
 public:
  GameObject* Levebtn = nullptr;
  void OnEnable() override;
  void LeaveCome();
};

// The challenge description: the player's card and the opponent's slide in, and
// once the opponent is found the bars fill (the player's share of challenges
// played, and a random share for the opponent near it).
class MultiDescriptionPanel : public Behaviour {
 public:
  // The panel enabled last.
  static MultiDescriptionPanel* instance() { return Engine::Current().InstanceOf<MultiDescriptionPanel>(); }

  GameObject *MyPanel = nullptr, *OtherPanel = nullptr, *Vrs = nullptr;
  Image *MyBar = nullptr, *OtherBar = nullptr;
  Image* OtherBackbgImage = nullptr;  // set by the dress-up screen
  float barvalur = 0.05f;
  float OtherVlue = 0;
  float vr = 24;

  void OnEnable() override;
  // Called by the opponent search once the opponent has been found.
  void BarFillingToshow();
};

void RegisterDescriptionBehaviours(Registry& r);

}  // namespace vel::game
