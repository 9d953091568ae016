// DressUp: the controller of a dress-up scene. One class, split by concern:
//   wardrobe.cpp      layers, item lists, glows, wear/remove/plain-all operations,
//                     back layers, skin tone, background and mangalsutra cycles,
//                     tab bar and half switch, interface sounds
//   flow.cpp          scene start, per-frame work, description panels, confirm,
//                     review, done, photo actions, navigation, interstitial pacing
//   scoring.cpp       free-mode judgement, coins, style score, best score, titles
//   results.cpp       congratulation and failure panels, the character copy
//   multi_hooks.cpp   the multi-mode branches of shared operations (challenge mode)
//   opponent.cpp      challenge: opponent search, the opponent's dressing time and outfit
//   multi_clock.cpp   challenge: the clock, time-up, extra time, the submission paths
//   board.cpp         challenge: the comparison, the category reveal, result, coins
//   looks.cpp         undo/redo/reset, saved looks, random looks with pins, look
//                     codes, the "Why?" breakdown of a result
// Every field is scene content, set by the scene builder; the controller never
// creates objects. Missing objects are tolerated (nothing happens for them).
#pragma once
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/looks/look.h"
#include "game/looks/look_history.h"

namespace vel::game {

// What the free-mode judgement looks at: each group covered or not.
struct LookJudgement {
  bool dressed = false;  // a dress, sari, short dress or top
  bool jewel = false;    // a necklace, earrings or a bracelet
  bool face = false;     // a skin tone, blush, eye shade, lipstick or a wig
  bool complete() const { return dressed && jewel && face; }
};

// How the challenge's winner was decided (before any score is drawn).
enum class ChallengeDecision { None, FullOutfit, TimeUp, Draw };

class DressUp : public Behaviour {
 public:
  // The scene's controller, set when the scene starts; null when there is none.
  static DressUp* instance() { return Engine::Current().InstanceOf<DressUp>(); }

  // ---- wardrobe: character layers --------------------------------------------------
  GameObject *Char = nullptr, *DefaultDress = nullptr, *DefaultBlouse = nullptr;
  GameObject *Dress = nullptr, *Mexi = nullptr, *ShortFroks = nullptr, *Top = nullptr;
  GameObject *Gloves = nullptr, *Mala = nullptr, *Bouquet = nullptr, *Bag = nullptr, *Shoes = nullptr;
  GameObject *Crown = nullptr, *Necklace = nullptr, *Braclet = nullptr, *Earings = nullptr;
  GameObject* Maglsutr = nullptr;  // shared by the shrug and the mangalsutra
  GameObject *OldHair = nullptr, *HairNew = nullptr, *Blush = nullptr;
  GameObject *eyeShade = nullptr, *Lips = nullptr;  // never hidden, only re-sprited
  GameObject *RightHand = nullptr, *LeftHand = nullptr, *HandRightFront = nullptr, *HandLeftFront = nullptr;
  GameObject *HandRightPart = nullptr, *HandLeftPart = nullptr;
  GameObject *LehngaDopata = nullptr, *SariDopata = nullptr, *Dpta8Part = nullptr, *Dpta9Part = nullptr;
  GameObject *DressPart5 = nullptr, *DressPart7 = nullptr, *DressPart10 = nullptr, *DressPart13 = nullptr;
  GameObject* Sari14part = nullptr;
  GameObject* Bg = nullptr;

  // ---- wardrobe: item sprites (index = item number - 1) ------------------------------
  std::vector<Sprite*> DressesAssign, MexiAssign, ShortFrokAssign, TopAssign, GlovesAssign, Malas;
  std::vector<Sprite*> MaglsutrRange, HairsAssign, NeclaceAssign, BracletAssign, EaringAssign;
  std::vector<Sprite*> CrownAssign, ShoesAssign, BagsAssign, BouquetsAssign, SkinToneAssign;
  std::vector<Sprite*> HandRightParts, HandLeftParts, BlushAssign, EyeshadeAssign, LipsAssign;
  std::vector<Sprite*> LehngaDopatas, SariDopatas;  // the opponent's dupattas
  Sprite *DefaultEye = nullptr, *DefaultLips = nullptr;

  // ---- wardrobe: selection glows (each glow's first child is the plain frame) --------
  std::vector<Image*> DressGlow, MexiGlow, ShortFrokGlow, TopGlow, GloveGlow, SkirtGlow, ShrugGlow;
  std::vector<Image*> HairsGlow, NecklaceGlow, BracletGlow, EaringsGlow, CrownGlow, ShoesGlow;
  std::vector<Image*> BagsGlow, Bouquetglow, SkinToneGlow, BlushGlow, EyeShadeGlow, LipsGlow;

  // ---- wardrobe: worn flags (set by a wear, cleared only by its own removal) ---------
  bool DressTrue = false, MexiTrue = false, ShortFrokTrue = false, Toptrue = false, Wigcheck = false;
  bool NeclaceCheck = false, BracletCheck = false, EaringCheck = false, CrownCheck = false;
  bool ShoesCheck = false, BagCheck = false, SkinCheck = false, BlushCheck = false;
  bool EyeShadecheck = false, LipsCheck = false;

  int DressNo = 0, SariNo = 0, manglNo = 0, BGcounter = 0, SwitchCount = 0;

  // ---- category bar ---------------------------------------------------------------
  GameObject* MainGrid = nullptr;
  std::vector<Image*> MainGridGlows;       // one per tab; the tab number is the index
  std::vector<GameObject*> AllSubScrollers;  // the item grid of each tab (none for button tabs)
  GameObject* Scroller = nullptr;
  GameObject *DressItem = nullptr, *MakeUpItems = nullptr, *AccessoriesItem = nullptr;
  bool DressGridCheck = true, Makeupcheck = false;

  // ---- sounds and effects -----------------------------------------------------------
  std::vector<AudioSource*> SoundsArray;   // click sounds, at least 4
  std::vector<AudioSource*> TaskArray;     // item sounds, at least 5
  std::vector<AudioSource*> Appreciation;  // at least 10
  std::vector<ParticleSystem*> TaskParticles;  // at least 3
  AudioSource *SelectionMusic = nullptr, *GameMusic = nullptr, *ConfettiSound = nullptr;
  AudioSource *CelebrationSound = nullptr, *CloseSound = nullptr, *Camerasound = nullptr;
  ParticleSystem* confettiParticle = nullptr;

  // ---- game flow ---------------------------------------------------------------------
  int minute = 1, second = 60;  // the multi-mode clock
  Text *Min = nullptr, *sec = nullptr, *WaitMin = nullptr, *WaitSec = nullptr;
  bool mb = true, TimeStart = false, AlreadyGetTime = false, TimesUpPanelShow = false;
  bool SubmitTrue = false, Undressed = true, DesrcriptionTrue = true;
  int gameplaycount = 0;  // the free description has scheduled its own close
  bool FortySecondBool = false;  // the interstitial waiting period has passed
  int StaticAdCounter = 0;
  std::string NextLevel;  // preference key of the event this free scene unlocks
  Text* CoinsAre = nullptr;
  GameObject *DescriptionPanel = nullptr, *SimpleDescription = nullptr;
  GameObject *CoinsPanel = nullptr, *Homebtn = nullptr, *SemiFinalGrid = nullptr, *Flying = nullptr;
  GameObject *TimerObj = nullptr, *TimesUpPanel = nullptr, *UndressedPanel = nullptr;
  GameObject *FailedPopUpAfterTime = nullptr, *WantToSubmitPanelBeforeTime = nullptr;
  GameObject *SubmittingPanel = nullptr, *PanelForWait = nullptr, *PanelForImage = nullptr;
  GameObject *WaitOtherIcon = nullptr, *WaitOtherFlag = nullptr, *WaitLoading = nullptr;
  GameObject *character = nullptr, *MainCharacter = nullptr, *MainObj = nullptr;
  Image *MyIcon = nullptr, *OtherIcon = nullptr;
  std::vector<Sprite*> MyIcon_ArrayRound, Icon_ArrayRound, CountryIcon_Array;
  GameObject* PanelForCapture = nullptr;  // the photo preview (used by the photo component)
  Image* CaptureImage = nullptr;

  // ---- challenge mode: opponent search and profile -----------------------------------
  std::vector<std::string> Id_Array;    // opponent ids, at least 14
  std::vector<std::string> MyId_Array;  // ids the player can receive, at least 15
  std::vector<Sprite*> Icons_Array, OtherBackbg;  // square portraits; card backdrops (entry 0 unused)
  Text *Id = nullptr, *MyId = nullptr;
  Image *Icon = nullptr, *countryIcon = nullptr, *OtherBackbgImage = nullptr;
  GameObject* Connecting = nullptr;  // child 0 searching, child 1 looking, child 2 found
  GameObject* Startbtn = nullptr;
  int iconchangcounter = 0;
  int valurofrr = 0;  // the chosen opponent, 0 to 13
  GameObject *SceneOtherIcon = nullptr, *SceneFlagIcon = nullptr, *LoadingAnim = nullptr, *WaitTick = nullptr;
  Image *MyPhoto = nullptr, *MyDefaultPhoto = nullptr;
  std::vector<Sprite*> MyProfilePhotos;
  int oppotime = 0;         // the opponent's seconds of dressing left
  bool Othercheck = false;  // the opponent is ready

  // ---- challenge mode: comparison and result -----------------------------------------
  bool Winner = false, winingtrue = false, GamePlay = true;
  int moveno = 0;  // the category being revealed; only grows
  std::vector<GameObject*> ResultsTag;  // 0 dress, 1 make-up, 2 jewellery
  GameObject *Board = nullptr, *ScoreTypes = nullptr, *Vrs = nullptr;
  Text *DressScoreYou = nullptr, *MakeUpScoreYou = nullptr, *JewllaryScoreYou = nullptr;
  Text *DressScoreOther = nullptr, *MakeUpScoreOther = nullptr, *JewllaryScoreOther = nullptr;
  int MyDressScore = 0, MyMakeUpScore = 0, MyJewlryScore = 0;
  int OtherDressScore = 0, OtherMakeUpScore = 0, OtherJewlryScore = 0;
  float MyResults = 0, OtherResult = 0;
  Image *MyBar = nullptr, *OtherBar = nullptr;
  int MyStyleScoreValue = 0, OtherStyleScoreValue = 0;
  Text *MyScore = nullptr, *OtherScore = nullptr;
  GameObject *YourStars = nullptr, *OtherStars = nullptr;  // child k's first child: the star of category k
  GameObject *YouWinningImg = nullptr, *WinerTextMy = nullptr, *OtherWinnerImg = nullptr, *WinerTextOther = nullptr;
  GameObject* NextbtnMultiEvent = nullptr;
  AudioSource* CompletionSound = nullptr;
  GameObject *FailedPanelOfMulti = nullptr, *OtherCharacter = nullptr;
  Ref<GameObject> Tempcongo;  // the copy of the character on the congratulation panel
  // The opponent's figure, one slot per item kind.
  GameObject *OtherDress = nullptr, *otherShortFrok = nullptr, *OtherShortDress = nullptr;
  GameObject *OtherLehngaDopta = nullptr, *OtherSariiDopta = nullptr, *OtherShoes = nullptr;
  GameObject *OtherNeclace = nullptr, *OtherEarings = nullptr, *OtherBraclet = nullptr, *OtherCrown = nullptr;
  GameObject *OtherBag = nullptr, *OtherSkinTone = nullptr, *OtherHandRightFront2 = nullptr;
  GameObject *OtherHandLeftFront2 = nullptr, *OtherRightHand = nullptr, *OtherLeftHand = nullptr;
  GameObject *OtherHandRightFront = nullptr, *OtherHandLeftFront = nullptr, *OtherBlushOn = nullptr;
  GameObject *OtherEyeShade = nullptr, *OtherLips = nullptr, *OtherWigs = nullptr, *OtherGlasses = nullptr;
  GameObject *OtherBindiya = nullptr, *OtherNosePin = nullptr, *OtherManglsutr = nullptr;
  bool ComparisonStarted = false;  // the comparison runs once per game, whichever path starts it
  // A practice game: no clock, and it counts nothing (no coins, statistics, title or
  // best score); its result says so in PracticeNote.
  bool Practice = false;
  GameObject *PracticeButton = nullptr, *PracticeBadge = nullptr, *PracticeNote = nullptr;

  // ---- free-mode scoring and results ---------------------------------------------------
  int Score1 = 0, StyleScore = 0, countscoring = 0;
  Text *Score1Text = nullptr, *EarningCoins = nullptr, *StyleScoreTxt = nullptr;
  std::string Tag;
  Text* TagText = nullptr;  // the congratulation banner's title display
  GameObject *Congo = nullptr, *FailedPanel = nullptr, *MyChar = nullptr;
  Ref<GameObject> TempChar;  // the copy of the character on the result panel

  // ---- lifecycle -------------------------------------------------------------------
  void Awake() override;
  void Start() override;
  void Update() override;

  // ---- wardrobe operations (wear: item number, 1-based) ------------------------------
  void DressChange(int num);
  void DeleteDress();
  void MexiChange(int num);
  void DeleteMexi();
  void ShortDressesChange(int num);
  void DeleteShortDresses();
  void TopChange(int num);
  void DeleteTop();
  void GlovesChange(int num);
  void DeleteGloves();
  void ShrugChange(int num);
  void DeleteShrug();
  void MalaChange(int num);
  void DeleteMala();
  void MagalsutrChange();
  void HairChange(int num);
  void Deletewig();
  void NecklaceChange(int num);
  void DeleteNeclace();
  void BracletChange(int num);
  void DeleteBraclet();
  void EaringChange(int num);
  void DeleteEaring();
  void CrownChange(int num);
  void DeleteCROWN();
  void ShoesChange(int num);
  void DeleteShoes();
  void BagsChange(int num);
  void DeleteBags();
  void BouqeutChange(int num);
  void DeleteBpuquet();
  void SkinToneChange(int num);
  void DeleteSkin();
  void BlushChange(int num);
  void DeleteBlush();
  void EyeChange(int num);
  void DeleteEyeShade();
  void LipsStickChange(int num);
  void DeleteLips();
  void BgChanger();

  void FalseOtherDress();
  void FalseOtherMexi();
  void FalseOtherShortFrok();
  void FalseOtherTop();
  void FalseOtherGloves();
  void FalseOtherShrug();
  void FalseOtherMala();
  void FalseOtherHair();
  void FalseOtherNeclace();
  void FalseOtherBraclet();
  void FalseOtherEarings();
  void FalseOtherCrown();
  void FalseOthershoes();
  void FalseOtherBags();
  void FalseOtherBouquets();
  void FalseOtherSkin();
  void FalseOtherBlush();
  void FalseOthereye();
  void FalseOtherLips();

  void RemoveAllBacks();
  // End events of the wear animations: show the back piece of the dress or sari worn.
  void DressPartOnAfterWearing();
  void SariPartAfterWearing();

  void MainSelectionButton(int num);
  void FalseOtherMainScroller();
  void SwitchMaingrid();
  void DressItemBtnClicked();
  void AccessoriesBtnClicked();
  void MakeUpItemBtnClicked();

  void SoundsPlay();  // one of the first four click sounds
  void TaskPlay();    // one of the first five item sounds

  // The look counts as dressed: dress, top, sari or short dress worn (flags, not layers).
  bool Dressed() const { return DressTrue || Toptrue || MexiTrue || ShortFrokTrue; }
  // Done was pressed and the score is on its way: the review controls must not act.
  bool ScoringPending() const { return IsInvoking("ScoringBoardOn"); }
  // What the last photo action hid; the preview's close brings it back.
  std::vector<GameObject*> hiddenForShot_;

  // ---- photo mode (photo_mode.cpp) ----------------------------------------------------
  static constexpr int kMaxStickers = 3;
  GameObject *PhotoModeBar = nullptr, *PhotoStickers = nullptr;  // the bar; the stickers' layer
  std::vector<Sprite*> StickerSprites;
  void PhotoModeOpen();        // from the review: hides every control
  void PhotoModeBackground();  // the next background of the photo
  void PhotoModeSticker();     // one more sticker (three at most)
  void PhotoModeShare();       // the picture, without the bar, to the platform's share
  void PhotoModeClose();       // everything back as it was (also Escape)
  std::vector<GameObject*> hiddenForPhotoMode_;
  Sprite* photoModeBgBefore_ = nullptr;
  int photoModeBg_ = 0;

  // ---- game flow operations --------------------------------------------------------
  void DescriptionOpen();
  void DescriptionCross();
  void SimpleDescriptionOpen();
  void SimpleDescriptionCross();
  void DoneMyChar();
  void OkBtnClickCameraOn();
  void CameraZoomingOfchar();
  void BackBtnClicked();
  void DoneBtn();
  void ScoringBoardOn();
  void GoForSS();
  void PicTake();
  void ShareScreen();
  void ShareAutoImage();
  void CrossScreenShot();
  void Next();
  void NextForAds();
  void NextSelection();
  void NextSelectionForAds();
  void GoMultiAds();
  void MainSelectionGo();
  void MainSelectionGoForAds();
  // Home while dressing: asks "Leave this look?" first when a look is on.
  void HomeWithLookAsked();
  GameObject* LeaveLookPanel = nullptr;
  // Something is worn beyond the default outfit (any worn flag).
  bool LookOn() const;
  void GoToMultiEventsSelection();
  // Counts a tab selection toward the next interstitial (after the waiting period).
  void CallAdAfterFive();

  // ---- free-mode scoring -----------------------------------------------------------
  // Judges the look 0.01 s after it starts; game time.
  Routine Scoring();
  void StyleScoreAddSave();
  void CongratesPanelOn();
  void FailedPanelOn();
  void ShowChar();

 private:
  // 30 s of game time, then FortySecondBool.
  Routine WaitingForAd();

  // Wardrobe helpers: the common wear and remove patterns.
  void Plain(std::vector<Image*>& glows);
  void Highlight(std::vector<Image*>& glows, int num);
  bool PutOn(GameObject* layer, const std::vector<Sprite*>& sprites, int num, const char* what, bool show = true);
  // show false: the layer is only re-sprited (eye shade, lips).
  void Wear(std::vector<Image*>& glows, GameObject* layer, const std::vector<Sprite*>& sprites, int num,
            bool* flag, const char* what, bool show = true);
  void TakeOff(GameObject* layer, bool* flag, std::vector<Image*>& glows);
  void Repaint(GameObject* layer, Sprite* bare, bool* flag, std::vector<Image*>& glows);
  void HideRivalsAndDefault(GameObject* keep);
  void ShowDefaultOutfit();
  void PlayWear(GameObject* layer, const std::string& state);
  void ApplySkin(int num);
  void UnselectTabs();
  void SelectTab(int num);
  void PlayCharacter(const std::string& state);
  void Happy();
  static void PlayOneOf(const std::vector<AudioSource*>& list, int first);

  // Flow helpers.
  bool IsMulti() const;
  void LoadInBackground(const std::string& scene);

  // Multi-mode branches of shared operations, filled in by the challenge mode.
  void MultiSceneStart();
  void MultiDescriptionClosed();
  void MultiUpdate();

 public:
  // ---- challenge mode (opponent.cpp, multi_clock.cpp, board.cpp) ----------------------
  void CallIconCouroutin();      // the opponent search: eight flips, then the pick
  void SetIconImageForScene();   // the chosen opponent's portrait and flag beside the character
  void TimeMechanismOfOpponent();  // 40 to 59 s of dressing for the opponent
  void OtherCharacterGettingReady();  // dresses the opponent's figure at random
  void SubmittedPanelFunction();  // the comparison; runs once per game
  void ScoringChecking();        // counts the game and decides the winner, once
  void WinningCheck();           // re-draws the winner with the 7 in 9 chance (no step calls it)
  void MovingTags();
  void BoardMoves();
  void ScoringTypesCall();       // the board's end event: the score step of the tag showing
  void DressScore();
  void MakeUpScore();
  void JewllaryScore();
  void BoardReturn();
  void ScoringAddingAfterSubmission();
  void StyleScoreAddSaveOfMultiPlayer();
  void WinnnigImageTrue();
  void AfterWinning();
  void ShowCharForMultiEvents();
  void ShowCharForMultiEventsForConoPanel();
  void NextbtnClicked();
  void StartPractice();  // the description's practice control: starts the game untimed
  void Submitbtnclick();
  void SubmitPanelActive();
  void RestyleClicked();
  void OkaybtnOfFailed();
  void GetMoreTimes();    // 20 s for 300 coins
  void GetTimeByVideo();  // 20 s for a watched rewarded video
  // Time remains on the clock: minutes left, or seconds in the last minute.
  bool TimeLeft() const { return minute > 0 || (minute == 0 && second > 0); }
  // The whole outfit is on: dressed and every accessory and make-up flag set.
  bool FullyDressed() const;
  ChallengeDecision decidedBy = ChallengeDecision::None;  // set with the winner

  // ---- looks (looks.cpp) --------------------------------------------------------------
  // Per category (in the content's order) and item: the lock of a premium piece, its
  // preference key; empty: open.
  std::vector<std::vector<std::string>> ItemLocks;
  // Per tab number: the category its grid shows, kBackgroundTab for the background
  // button, -1 for none; and the image of its pin (null where it has none).
  static constexpr int kBackgroundTab = -2;
  std::vector<int> TabCategory;
  std::vector<Image*> TabPins;
  GameObject* MyLooksPanel = nullptr;
  // The 12 slots of the panel: each holds "Figure" (the look's small picture is put
  // there), "Empty" (shown when nothing is saved) and its load and delete buttons.
  std::vector<GameObject*> LookSlots;
  GameObject* WhyPanel = nullptr;
  Text* WhyTitle = nullptr;
  std::vector<Text*> WhyLines;  // three rows, then the summary
  static constexpr int kLookSlots = 12, kUndoSteps = 100;

  void SaveLook(int slot);    // the look on the character into slot 1..12
  void LoadLook(int slot);    // wears what the slot holds; locked pieces are left off
  void DeleteLook(int slot);
  void Undo();
  void Redo();
  void ResetLook();           // the outfit the scene started with (one step)
  void RandomLook();          // a whole look from what the player owns, pins left alone
  void PinTab(int tab);       // pins or unpins the tab's category (or the background)
  void CopyLookCode();        // onto the clipboard and into the log
  void ApplyLookCode(const std::string& code);
  void PasteLookCode();       // applies the clipboard's code
  void MyLooksOpen();
  void MyLooksClose();
  void WhyOpen();             // the breakdown of the result on show
  void WhyClose();
  // The look as the player sees it, and the judgement's groups from the worn flags.
  Look CurrentLook() const;
  LookJudgement Judge() const;
  // A player's piece (category in content order, 1-based item) is theirs to wear.
  bool Owns(int category, int item) const;
  // Whether the category (or, with kBackgroundTab, the background) is pinned.
  bool Pinned(int category) const;
  // The scene's number in look codes: its build index.
  int SceneIndex() const;

  // Everything of the character a step changes: layers, flags, numbers, highlights.
  struct LookState {
    std::vector<std::pair<bool, Sprite*>> layers;  // MyChar's layers but the back pieces
    std::vector<bool> flags;
    int DressNo = 0, SariNo = 0, manglNo = 0, BGcounter = 0;
    Sprite* bg = nullptr;
    std::vector<int> glows;  // the item highlighted per category, 0: none
    bool operator==(const LookState&) const = default;
  };

 private:
  // Game time, one-second steps; all end with StopAllRoutines.
  Routine IconChanging();
  Routine OpponentCountdown();
  Routine TimerStart();
  Routine MoreTimerStart();
  // Every path into the comparison: clears the clock latch, then compares (once).
  void StartComparison();
  void ScoreStep(int k);

  // Looks: a change about to happen records the state before it as a step, so that a
  // tap is one step however many operations it runs.
  void LookStep();
  LookState CaptureLookState() const;
  void RestoreLookState(const LookState& s, bool withBackground = true);
  // Wears `look` from the scene's starting outfit, quietly, as one step; answers the
  // pieces left off because they are locked.
  std::vector<std::string> WearLook(const Look& look);
  // The same without steps, sounds or the locked-piece message.
  std::vector<std::string> PutOnQuietly(const Look& look);
  // The look has been handed in (scoring or comparison under way or done): logged.
  bool LookFrozen() const;
  void ShowBackground(int n);  // background n (1..24), as the background button does
  void SetLookBackground(int n, Sprite* own);  // n, or 0: the picture `own`
  void ShowBackPieces();
  void RefreshLookSlots();
  void ShowPins();
  LookHistory<LookState> history_{kUndoSteps};
  LookState start_;
  bool started_ = false;     // start_ holds the scene's starting look
  bool quietLook_ = false;   // a look is being put on: no sounds, no reactions, no steps
  std::vector<bool> pins_;   // per category, then the background
  LookJudgement judged_;     // what the last scoring saw
};

// A photo-mode sticker: dragged to where the player wants it.
class PhotoSticker : public Behaviour, public PointerHandler {
 public:
  void OnDrag(PointerEventData& e) override;
};

void RegisterDressUpBehaviours(Registry& r);

// Shows or hides an object; a missing one is skipped.
inline void Show(GameObject* g, bool on) {
  if (g) g->SetActive(on);
}

}  // namespace vel::game
