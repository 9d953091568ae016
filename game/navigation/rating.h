// Rating: the pop-up the selection screens show at every third start until the
// player has rated, and the star-rating panel.
#pragma once
#include <vector>

#include "engine/engine.h"

namespace vel::game {

// Enabled by the selection screens only once a mode or event was chosen in the run.
class PopupHandler_Vek : public Behaviour {
 public:
  int ratePopupCount = 0;
  bool showingRatePopup = false;
  GameObject* rateUsPopUp = nullptr;

  // Counts the start across runs; every third shows the pop-up, none after "AppRate".
  void Start() override;
  // Opens this app's store page and stops the pop-ups for good.
  void RateUs();
};

class RateUsCheckObj : public Behaviour {
 public:
  std::vector<GameObject*> SelectedStars_Img;  // the lit stars
  std::vector<Button*> All_StarsBtn;           // star buttons, index from 0
  GameObject* SuggestionBox = nullptr;
  GameObject* ThankYou_Text = nullptr;
  GameObject* MainPanel = nullptr;

  void Start() override;  // after 3 s, child 7 of the panel pops to 0.75
  void OnEnable() override;
  // Lights stars 0..index, opens the rate address, then closes after 1 s.
  void StarClick(int index);
  void PostClick();
  void CrossRAteUSClick() { PostClick(); }

  void Pop();

 private:
  Routine ThankYou();
};

}  // namespace vel::game
