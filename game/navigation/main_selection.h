// The mode selection hub "MainSelection": free or multi mode, the main menu, the
// links, the coin balance and the player's picture. Multi mode stays locked until
// the first won free game.
#pragma once
#include <vector>

#include "engine/engine.h"
#include "game/state/format.h"
#include "game/navigation/common.h"

namespace vel::game {

class MainSelection : public Behaviour {
 public:
  static MainSelection* Instance() { return Engine::Current().InstanceOf<MainSelection>(); }

  std::vector<AudioSource*> SoundsArray;
  Text* CoinsAre = nullptr;
  std::vector<Sprite*> Photos;  // picture n is element n - 1
  Image* MyPic = nullptr;
  GameObject* MultiBtn = nullptr;
  GameObject* MultiLockbtn = nullptr;
  GameObject* congoUnlockPanel = nullptr;
  StoreLinks links;

  void Awake() override;  // starts the game-analytics service
  void Start() override;
  void Update() override;  // the coin balance, at least two digits
  // 1: free mode, 2: multi mode; the loading screen follows one frame later.
  void SceneSelection(int mode);
  // A tap on the locked challenge: says how it opens.
  void MultiLocked();
  void LoadButton();
  void Home();
  void soundsclick() { ToggleSound(); }
  void YesRateApp();
  void VisitSite();
  void VistSite();
  void MoreGames();
  void SoundsPlay() { PlayClickSound(SoundsArray); }

 private:
  Routine LoadingSequence();
};

// The picture a display of the player shows: "PicNo" - 1 once a picture was chosen, else 0.
int PictureIndex();

}  // namespace vel::game
