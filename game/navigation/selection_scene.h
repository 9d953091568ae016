// The event selection screens "SelectionFreeMode" and "SelectionMultiEvents": one
// card per event on a strip that slides in; an event opens once 1 is stored under
// its level name.
#pragma once
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/navigation/common.h"

namespace vel::game {

class SelectionScene : public Behaviour {
 public:
  GameObject* Content = nullptr;     // the strip; scrollable once it has slid in
  std::vector<GameObject*> PopUps;  // closed by CrossFull, Crosshalf, CrossRate
  std::vector<AudioSource*> SoundsArray;
  Text* CoinsAre = nullptr;
  Text* LockedText = nullptr;  // what the locked-card pop-up says
  std::vector<Button*> FreeModeEvents_ButtonArray;
  std::vector<GameObject*> FreeModeEvents_Array;  // lock images, parallel to the buttons
  std::vector<std::string> FreeMode_LevelsName;   // the key that opens each event
  std::vector<Button*> ChallengeModeEvents_ButtonArray;
  std::vector<GameObject*> ChallengeModeEvents_Array;
  std::vector<std::string> Challenge_LevelsName;
  std::vector<Button*> lockedbtn;
  std::vector<GameObject*> Lockimages;
  GameObject* congoUnlockPanel = nullptr;
  StoreLinks links;

  void Start() override;
  void Update() override;  // the coin balance, at least two digits
  void EventSelection(int event);
  // Opens the event's dress-up scene at once.
  void EventName(const std::string& scene);
  void Home();
  void MultiSelection();
  void LeftClick();
  void RightClick();
  void CrossFull() { Cross(0); }
  void Crosshalf() { Cross(1); }
  void CrossRate() { Cross(2); }
  void YesRateApp();
  void UnlockItemsPurchased();
  void SoundsPlay() { PlayClickSound(SoundsArray); }

 private:
  void Cross(size_t i);
  void SlideIn();
  void Page(float step, const char* log2);
  struct StripPage {
    float x = 0;  // where the strip rests once its slide ends
    bool known = false;
    TweenHandle tween;
  };
  StripPage page1_, page2_;
};

// Opens button i and hides lock image i for every key that holds 1.
void OpenUnlocked(const std::vector<Button*>& buttons, const std::vector<GameObject*>& locks,
                  const std::vector<std::string>& keys);

}  // namespace vel::game
