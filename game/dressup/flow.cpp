// Game flow of DressUp: scene start, per-frame work, description panels, the free
// road from dressing to scoring, photo actions, navigation, interstitial pacing.
#include "game/ads/ad_hub.h"
#include "game/dressup/dress_up.h"
#include "game/photo/general_script.h"
#include "game/state/format.h"
#include "game/state/game_manager.h"
#include "game/state/keys.h"
#include "game/state/scene_names.h"

namespace vel::game {

namespace {
// A sound slot left unset is skipped, so the callers below need no null checks of their own.
void Play(AudioSource* s) {
  if (s) s->Play();
}

void Stop(AudioSource* s) {
  if (s) s->Stop();
}

// The card of a panel is its first child. A missing or childless panel gives null, which each
// caller handles before it starts a tween.
GameObject* FirstChild(GameObject* g) { return g && g->childCount() > 0 ? g->GetChild(0) : nullptr; }
}  // namespace

// The mode is read from the active scene's name on each call and stored nowhere, so a multiplayer
// scene must keep "Multi" in its name to get the timer and comparison paths.
bool DressUp::IsMulti() const {
  return SceneManagement().activeSceneName().find("Multi") != std::string::npos;
}

// ---- lifecycle ------------------------------------------------------------------------

void DressUp::Awake() { ClaimInstance<DressUp>(); }

// Puts the flags and counters back to their opening values before anything reads them. The resets
// have to come before DescriptionOpen, whose callback tests gameplaycount and whose closing step
// tests DressGridCheck and TimeStart.
void DressUp::Start() {
  ClaimInstance<DressUp>();
  DressTrue = MexiTrue = ShortFrokTrue = Toptrue = Wigcheck = false;
  NeclaceCheck = BracletCheck = EaringCheck = CrownCheck = ShoesCheck = BagCheck = false;
  SkinCheck = BlushCheck = EyeShadecheck = LipsCheck = false;
  DressGridCheck = true;
  AlreadyGetTime = SubmitTrue = TimesUpPanelShow = TimeStart = FortySecondBool = false;
  Winner = winingtrue = false;
  GamePlay = true;
  Undressed = true;
  gameplaycount = 0;
  StaticAdCounter = 0;
  GameManager& gm = GameManager::Instance();
  gm.SubmitIsTrue = false;
  gm.PopOnHandler = true;
  gm.Scoring = 0;

  StartRoutine(WaitingForAd());
  if (IsMulti()) {
    // Set before DescriptionOpen runs below, because its callback starts the challenge only while
    // this flag is up.
    DesrcriptionTrue = true;
    MultiSceneStart();
  }
  AssignAdIds_Vek::Instance().LevelStart(IsMulti() ? "MultiplayerMode Start" : "FreeMode Start");
  DescriptionOpen();
  AssignAdIds_Vek::Instance().ShowBanner();
}

void DressUp::Update() {
  if (IsMulti()) MultiUpdate();
  const Input& in = Engine::Current().input;
  if (in.GetKeyDown(Key::Undo)) Undo();
  if (in.GetKeyDown(Key::Redo)) Redo();
  if (CoinsAre) CoinsAre->text = TwoDigits(PlayerPrefs::GetInt(keys::TotalCoins));
}

// ---- description panels -------------------------------------------------------------------

void DressUp::DescriptionOpen() {
  // Shows the panel and grows its card over 0.6 s; what follows hangs on the end of that tween. A
  // panel without a card is shown but triggers nothing further.
  Show(DescriptionPanel, true);
  GameObject* card = FirstChild(DescriptionPanel);
  if (!card) return;
  bool multi = IsMulti();
  Vec3 to = multi ? Vec3{0.95f, 0.95f, 0.95f} : Vec3{1.26f, 1.26f, 0.95f};
  Tween().Scale(card, to, 0.6f).SetEase(27).SetLink(gameObject()).SetOnComplete([this, multi] {
    if (multi) {
      // Dropping the flag makes this a one-time step: opening the description again later does not
      // raise TimeStart a second time.
      if (DesrcriptionTrue) {
        iconchangcounter = 0;
        GameManager::Instance().DescriptionBool = true;
        DesrcriptionTrue = false;
        TimeStart = true;
      }
    } else if (gameplaycount == 0) {
      // In free mode the first description closes by itself, 1.5 s after the 0.6 s tween ends.
      // With gameplaycount at 1, a later opening stays up until it is closed.
      Invoke("DescriptionCross", 1.5f);
      gameplaycount = 1;
    }
  });
}

// Shrinks the card and then brings the dressing screen back. The closing work sits in a lambda so
// that a panel without a card runs it at once instead of waiting for a tween that never starts.
void DressUp::DescriptionCross() {
  GameObject* card = FirstChild(DescriptionPanel);
  Play(CloseSound);
  auto closed = [this] {
    Show(DescriptionPanel, false);
    Show(MainGrid, true);
    Show(CoinsPanel, true);
    Show(Homebtn, true);
    // Tab 17 belongs to the dress grid and tab 7 to the other one; BackBtnClicked uses the same
    // pair.
    int tab = DressGridCheck ? 17 : 7;
    MainSelectionButton(tab);
    // TimeStart was raised when the first description finished opening, so MultiDescriptionClosed
    // runs on the first close after that and not on later ones.
    if (IsMulti() && TimeStart) {
      MultiDescriptionClosed();
      TimeStart = false;
      MainSelectionButton(tab);
    }
  };
  if (!card) {
    closed();
    return;
  }
  Tween().Scale(card, {0, 0, 0}, 0.6f).SetEase(27).SetLink(gameObject()).SetOnComplete(closed);
}

void DressUp::SimpleDescriptionOpen() {
  Show(SimpleDescription, true);
  if (GameObject* card = FirstChild(SimpleDescription))
    Tween().Scale(card, {1.267643f, 1.267643f, 1.267643f}, 0.6f).SetEase(27);
}

void DressUp::SimpleDescriptionCross() {
  GameObject* card = FirstChild(SimpleDescription);
  // With no card to shrink, the panel is hidden straight away.
  if (!card) {
    Show(SimpleDescription, false);
    return;
  }
  Tween().Scale(card, {0, 0, 0}, 0.6f).SetEase(27).SetLink(gameObject()).SetOnComplete([this] {
    Show(SimpleDescription, false);
  });
}

// ---- free mode: from dressing to scoring ---------------------------------------------------

void DressUp::DoneMyChar() {
  SoundsPlay();
  Show(SemiFinalGrid, false);
  Show(MainGrid, false);
  Show(Scroller, false);
  Show(CoinsPanel, false);
  GameManager::Instance().Scoring = 0;
  FalseOtherMainScroller();
}

// The two modes part here. Multiplayer shows SemiFinalGrid and celebrates at once, then returns;
// free mode hides the dressing controls, waits 0.6 s and lets CameraZoomingOfchar show the grid.
void DressUp::OkBtnClickCameraOn() {
  if (IsMulti()) {
    // No camera zoom and no event unlocked: the look goes to the comparison.
    PlayCharacter("CharacterZoomOut");
    Debug::Log("No camera zoom effect");
    Show(SemiFinalGrid, true);
    for (GameObject* g : {MainGrid, Scroller, CoinsPanel, Homebtn}) Show(g, false);
    Play(SelectionMusic);
    Stop(GameMusic);
    if (confettiParticle) confettiParticle->Play();
    Play(ConfettiSound);
    Play(CelebrationSound);
    return;
  }
  Show(MainGrid, false);
  Show(Scroller, false);
  Show(CoinsPanel, false);
  Show(Homebtn, false);
  // Invoke finds the method by this string, so renaming the method means changing the string too.
  Invoke("CameraZoomingOfchar", 0.6f);
  // NextLevel holds the name of a preference, and 1 is written under it. A scene that leaves it
  // empty writes nothing.
  if (!NextLevel.empty()) PlayerPrefs::SetInt(NextLevel, 1);
}

void DressUp::CameraZoomingOfchar() {
  Show(SemiFinalGrid, true);
  Show(Flying, false);
  Show(MainGrid, false);
  Show(Scroller, false);
  Show(CoinsPanel, false);
  Show(Homebtn, false);
  PlayCharacter("CharacterZoomOut");
  if (Dressed() && MainObj)
    if (Animator* a = MainObj->GetComponent<Animator>()) {
      // The animator is enabled and rebound before Play, so the clip starts from the animator's
      // default state, not from wherever an earlier clip left it.
      a->SetEnabled(true);
      a->Rebind();
      a->Play("FullCharShow");
    }
}

// Undoes what OkBtnClickCameraOn hid and swaps the music back. It is refused while scoring is
// pending, since ScoringBoardOn would hide the restored controls again.
void DressUp::BackBtnClicked() {
  if (ScoringPending()) return;
  SoundsPlay();
  Show(SemiFinalGrid, false);
  Show(MainGrid, true);
  Show(Scroller, true);
  Show(CoinsPanel, true);
  Show(Homebtn, true);
  if (DressGridCheck) {
    MainSelectionButton(17);
    PlayCharacter("CharacterZoomOut");
  } else {
    PlayCharacter("CharFaceZoom");
    MainSelectionButton(7);
  }
  Stop(SelectionMusic);
  Play(GameMusic);
}

// A look is scored once: a second press while the scoring is on its way does nothing.
void DressUp::DoneBtn() {
  // SubmitTrue rises only in ScoringBoardOn, 1.2 s after the press. The IsInvoking test covers
  // that gap, so two quick presses still queue one scoring.
  if (SubmitTrue || IsInvoking("ScoringBoardOn")) return;
  SoundsPlay();
  GameManager::Instance().Scoring = 0;
  Show(CoinsPanel, true);
  Show(MainGrid, false);
  Show(Scroller, false);
  if (MainCharacter)
    if (Animator* a = MainCharacter->GetComponent<Animator>()) {
      a->SetEnabled(true);
      a->Play("CharacterAnimScore");
    }
  Invoke("ScoringBoardOn", 1.2f);
}

// From here the look counts as handed in: SubmitTrue makes LookFrozen refuse undo, redo, reset and
// loading, and it stays up until Start clears it.
void DressUp::ScoringBoardOn() {
  for (GameObject* g : {SemiFinalGrid, MainGrid, Scroller, Flying, CoinsPanel, Homebtn}) Show(g, false);
  StartRoutine(Scoring());
  FalseOtherMainScroller();
  SubmitTrue = true;
  GameManager::Instance().SubmitIsTrue = true;
  PlayCharacter("CharacterZoomOut");
}

// ---- photo actions --------------------------------------------------------------------------

void DressUp::GoForSS() {
  if (ScoringPending()) return;
  SoundsPlay();
  // What the shot hides comes back, exactly, when the preview closes.
  auto hide = [this](GameObject* g) {
    if (!g || !g->activeSelf()) return;  // hidden already: not ours to bring back
    g->SetActive(false);
    hiddenForShot_.push_back(g);
  };
  hide(MainGrid);
  hide(SemiFinalGrid);
  hide(CoinsPanel);
  // Only this scene has these two extra objects taken out of the shot; other multiplayer scenes
  // leave them visible.
  if (SceneManagement().activeSceneName() == scenes::MultiVelmira) {
    hide(SceneOtherIcon);
    hide(TimerObj);
  }
  // The shot is requested last, once everything above has been hidden.
  PicTake();
}

void DressUp::PicTake() {
  if (ScoringPending()) return;
  SoundsPlay();
  if (GeneralScript* g = GeneralScript::_instance()) g->TakeAutoScreenShot();
}

void DressUp::ShareScreen() {
  if (ScoringPending()) return;
  SoundsPlay();
  if (GeneralScript* g = GeneralScript::_instance()) g->TakeScreenShot();
}

void DressUp::ShareAutoImage() {
  SoundsPlay();
  if (GeneralScript* g = GeneralScript::_instance()) g->ShareAutoImage();
}

void DressUp::CrossScreenShot() {
  SoundsPlay();
  Show(PanelForImage, false);
  // An empty list means GoForSS hid nothing, for example when the picture was requested through
  // PicTake directly. MainGrid is then shown as the default.
  if (hiddenForShot_.empty()) {
    Show(MainGrid, true);
    return;
  }
  for (GameObject* g : hiddenForShot_) g->SetActive(true);
  // Emptied so that the next shot restores only what it hid itself.
  hiddenForShot_.clear();
}

// ---- navigation ---------------------------------------------------------------------------

void DressUp::LoadInBackground(const std::string& scene) { SceneManagement().LoadSceneAsync(scene); }

void DressUp::Next() {
  SoundsPlay();
  // The destination is whatever was last written to ScenetoLoad, so it has to be set before this
  // is called.
  LoadInBackground(GameManager::Instance().ScenetoLoad);
}
void DressUp::NextForAds() {
  SoundsPlay();
  LoadInBackground(scenes::MainSelection);
}
void DressUp::GoMultiAds() {
  SoundsPlay();
  LoadInBackground(scenes::MainSelection);
}
void DressUp::MainSelectionGo() {
  SoundsPlay();
  LoadInBackground(scenes::MainSelection);
}
void DressUp::MainSelectionGoForAds() {
  SoundsPlay();
  LoadInBackground(scenes::MainSelection);
}
// One worn piece or one touch of make-up is enough to count as a look.
bool DressUp::LookOn() const {
  return Dressed() || Wigcheck || NeclaceCheck || BracletCheck || EaringCheck || CrownCheck || ShoesCheck ||
         BagCheck || SkinCheck || BlushCheck || EyeShadecheck || LipsCheck;
}

void DressUp::HomeWithLookAsked() {
  // Leaving is confirmed only when there is a look to lose and the scene has the panel; otherwise
  // the player goes straight to the main selection.
  if (LookOn() && LeaveLookPanel) {
    SoundsPlay();
    Show(LeaveLookPanel, true);
    return;
  }
  MainSelectionGoForAds();
}

void DressUp::NextSelectionForAds() { LoadInBackground(scenes::MainSelection); }
void DressUp::NextSelection() {
  LoadInBackground(scenes::MainSelection);
  SceneManagement().LoadScene(scenes::Loading);
}
void DressUp::GoToMultiEventsSelection() {
  SoundsPlay();
  GameManager::Instance().ScenetoLoad = scenes::MainSelection;
  SceneManagement().LoadScene(scenes::Loading);
}

// ---- interstitial pacing: the third tab selection after each 30 s wait --------------------

Routine DressUp::WaitingForAd() {
  co_await Seconds(30);
  FortySecondBool = true;
}

// Tab selections during the 30 s wait are not counted. After it, the first and second only raise
// the counter, and the third calls for the ad and starts a new wait.
void DressUp::CallAdAfterFive() {
  if (!FortySecondBool) return;
  StaticAdCounter += 1;
  if (StaticAdCounter != 3) return;
  if (AdsCaller_Vek* caller = AssignAdIds_Vek::Instance().adCaller)
    caller->CallingAdsThroughAssignIds(Adspref::GamePause, false);
  // The reset happens even when there is no ad caller, so the pacing goes on the same way without
  // ads.
  FortySecondBool = false;
  StaticAdCounter = 0;
  StartRoutine(WaitingForAd());
}

}  // namespace vel::game
