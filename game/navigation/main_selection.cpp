/*
 * Runs the mode selection hub: Start builds the screen from stored settings, Update refreshes the
 * coin text, and the other methods answer taps. A mode tap stores the target scene in GameManager
 * and starts LoadingSequence, which opens the Loading2 scene rather than the mode's own scene.
 * Results from other scenes arrive through PlayerPrefs: the chosen picture, whether multi mode is
 * open, and a pending unlock message.
 */
#include "game/navigation/main_selection.h"

#include <cstdio>

#include "game/ads/ad_hub.h"
#include "game/analytics/report.h"
#include "game/navigation/main_menu.h"
#include "game/navigation/rating.h"
#include "game/state/game_manager.h"
#include "game/state/keys.h"
#include "game/state/scene_names.h"

namespace vel::game {

// PicNo counts from 1 and the sprite list from 0, so a stored 3 gives index 2. With PicTrue at 1,
// a stored 0 gives -1, so a caller has to check the range before indexing, as Start does.
int PictureIndex() { return PlayerPrefs::GetInt(keys::PicTrue) == 1 ? PlayerPrefs::GetInt(keys::PicNo) - 1 : 0; }

void MainSelection::Awake() { InitializeGameAnalytics(); }

void MainSelection::Start() {
  ClaimInstance<MainSelection>();
  Engine::Current().input.multiTouchEnabled = false;
  AssignAdIds_Vek& hub = AssignAdIds_Vek::Instance();
  hub.ShowBanner();
  hub.LevelStart("Selection Start");
  if (MyPic) {
    int i = PictureIndex();
    if (i >= 0 && i < static_cast<int>(Photos.size())) MyPic->sprite = Photos[static_cast<size_t>(i)];
    MyPic->SetEnabled(true);
  }
  if (auto* popup = gameObject()->GetComponent<PopupHandler_Vek>()) popup->SetEnabled(GameManager::Instance().PopOnHandler);
  if (PlayerPrefs::GetInt(keys::MultiVelmira) == 1) {
    if (auto* b = MultiBtn ? MultiBtn->GetComponent<Button>() : nullptr) b->SetEnabled(true);
    if (MultiLockbtn) MultiLockbtn->SetActive(false);
  }
  if (PlayerPrefs::GetInt(keys::PopUpTrue) == 1) {
    if (congoUnlockPanel) congoUnlockPanel->SetActive(true);
    // Cleared as soon as it is read, so one unlock shows the panel once and not on each visit.
    PlayerPrefs::SetInt(keys::PopUpTrue, 0);
  }
}

void MainSelection::Update() {
  if (CoinsAre) CoinsAre->text = TwoDigits(PlayerPrefs::GetInt(keys::TotalCoins));
}

void MainSelection::SceneSelection(int mode) {
  SoundsPlay();
  GameManager& gm = GameManager::Instance();
  if (mode == 2) {
    StartRoutine(LoadingSequence());
    gm.ScenetoLoad = scenes::MultiVelmira;
    AssignAdIds_Vek::Instance().LevelStart("MultiPlayerMode Selected");
  } else if (mode == 1) {
    StartRoutine(LoadingSequence());
    gm.ScenetoLoad = scenes::Velmira;
    AssignAdIds_Vek::Instance().LevelStart("FreeMode Selected");
  }
  // Start reads this flag on the next visit to decide whether the rating pop-up component is
  // enabled.
  gm.PopOnHandler = true;
}

void MainSelection::MultiLocked() {
  SoundsPlay();
  ShowToast("Win a Free Style game to open the Challenge", true);
}

void MainSelection::LoadButton() { StartRoutine(LoadingSequence()); }

Routine MainSelection::LoadingSequence() {
  // One frame, so that a scene name set in the same tap is in place.
  co_await NextFrame();
  SceneManagement().LoadSceneAsync(scenes::Loading2);
}

void MainSelection::Home() {
  SoundsPlay();
  SceneManagement().LoadScene(scenes::MainMenu);
}

void MainSelection::YesRateApp() {
  Debug::Log("Rating Link");
  SoundsPlay();
  OpenWebAddress(links.Details(false));
}

void MainSelection::VisitSite() {
  Debug::Log("Privacy Link");
  OpenWebAddress(links.privacyPolicy);
}

void MainSelection::VistSite() {
  Debug::Log("Privacy Link");
  SoundsPlay();
  OpenWebAddress(links.privacyPolicy);
}

void MainSelection::MoreGames() {
  SoundsPlay();
  OpenWebAddress(links.Developer(true));
}

}  // namespace vel::game
