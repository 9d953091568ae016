// The game state that travels between scenes for one run. It is never stored:
// a restart begins again from these initial values.
#pragma once
#include <string>

#include "engine/engine.h"
#include "game/state/scene_names.h"

namespace vel::game {

class GameManager {
 public:
  // The single game state of this run, made on first use.
  static GameManager& Instance() { return Engine::Current().Service<GameManager>(); }

  std::string ScenetoLoad = scenes::MainMenu;  // what the loading screen opens next
  bool SubmitIsTrue = false;                   // the look was submitted in this dress-up scene
  int Scoring = 0;                             // coins of the last finished dress-up game
  int BgCounter = 0;                           // background last chosen with the background button
  bool DescriptionBool = false;                // one shot: the multi description just opened
  bool PopOnHandler = false;                   // enables the selection screens' pop-up handler
  bool SoundOn = true;                         // sound for this run
  int PhotoNo = 1;                             // the profile picture chosen last
  bool PicSelected = false;                    // a profile picture was chosen in this run
  int RightCounter = 0;                        // position of the event carousel
  int LeftCounter = 0;
};

}  // namespace vel::game
