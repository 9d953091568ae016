// Challenge mode of DressUp: the comparison. The winner is decided first (by the
// completeness of the look, a time-up, or a 7 in 9 chance); then the opponent is
// dressed, three category scores are drawn to fit the decision and revealed on the
// board one after another, the style scores and the winner are shown, and the
// coins are paid win or lose.
//   decision · reveal · final result · winner display · character copies · next
#include <cmath>

#include "game/ads/ad_hub.h"
#include "game/dressup/challenge_util.h"
#include "game/dressup/dress_up.h"
#include "game/progress/achievements.h"
#include "game/progress/emojie_handler.h"
#include "game/state/game_manager.h"
#include "game/state/keys.h"
#include "game/state/rank_ladder.h"
#include "game/state/scene_names.h"

namespace vel::game {

using namespace challenge;

namespace {
const char* const kScene = scenes::MultiVelmira;

// Guards what is stored for this scene alone: games played, best score and title progress. The
// comparison itself runs without it.
bool InMultiVelmira() { return SceneManagement().activeSceneName() == kScene; }

void AddInt(const char* key, int v) { PlayerPrefs::SetInt(key, PlayerPrefs::GetInt(key) + v); }

// The copies of the character stand still: every animator in them is switched off.
void StillCopy(GameObject* g) {
  if (!g) return;
  std::vector<Animator*> all;
  g->GetComponentsInChildren<Animator>(all, true);
  for (Animator* a : all) a->SetEnabled(false);
}

GameObject* CopyCharacter(GameObject* original, GameObject* holder, Ref<GameObject>& slot, float scale, Vec3 at) {
  // Returning here leaves an earlier copy in its slot untouched; the old one is destroyed only
  // once a new one can be made.
  if (!original || !holder) return nullptr;
  // A look submitted again (after a not-dressed notice) replaces the earlier copy.
  GameObject::Destroy(slot);
  GameObject* copy = GameObject::Instantiate(original, holder);
  slot = copy;
  copy->transform.localEulerZ = 0;
  StillCopy(copy);
  copy->transform.localScale = {scale, scale, 0};
  copy->transform.localPosition = at;
  return copy;
}
}  // namespace

bool DressUp::FullyDressed() const {
  // One garment of the four kinds is enough, but each of the other flags is required. Gloves, mala
  // and bouquet are not asked for, so leaving them off does not cost the sure win.
  return Dressed() && ShoesCheck && NeclaceCheck && BracletCheck && EaringCheck && BagCheck && CrownCheck &&
         SkinCheck && BlushCheck && LipsCheck && EyeShadecheck && Wigcheck;
}

// ---- decision ------------------------------------------------------------------------------------

void DressUp::SubmittedPanelFunction() {
  if (ComparisonStarted) {
    Debug::LogWarning("DressUp: the comparison has already started");
    return;
  }
  // Tested before ComparisonStarted is set, so a refused submission does not use up the single run
  // and the player can dress and submit again.
  if (Undressed) {
    Show(UndressedPanel, true);
    return;
  }
  ComparisonStarted = true;
  // The decision has to come before MovingTags at the end, because every score step draws its
  // numbers from Winner.
  ScoringChecking();
  OtherCharacterGettingReady();
  Show(FailedPanelOfMulti, false);
  Show(PanelForWait, false);
  SubmitTrue = true;
  GameManager::Instance().SubmitIsTrue = true;
  Play(CompletionSound);
  // Ends the clock and opponent countdown routines, so neither keeps running under the reveal.
  // MovingTags comes later and starts the reveal's own timed chain.
  StopAllRoutines();
  Show(TimesUpPanel, false);
  Show(TimerObj, false);
  Show(YourStars, true);
  Show(OtherStars, true);
  MovingTags();
}

// Any multi scene decides a winner, so every challenge can be won; only the scene
// "Multi-Velmira" counts the game.
void DressUp::ScoringChecking() {
  Debug::Log("coming for total plyd");
  // GamePlay is the latch for the decision: a second call neither counts the game again nor draws
  // another winner.
  if (!GamePlay) return;
  GamePlay = false;
  if (InMultiVelmira() && !Practice) AddInt(keys::MultiLevelPlayed, 1);
  // The order of the cases matters: a complete look wins even when the time-up panel was reached,
  // and the draw is left for an incomplete look handed in before time ran out.
  if (FullyDressed()) {
    Debug::Log("Congraulations");
    Undressed = false;
    Winner = true;
    decidedBy = ChallengeDecision::FullOutfit;
  } else if (TimesUpPanelShow) {
    Winner = false;
    decidedBy = ChallengeDecision::TimeUp;
  } else {
    // Both ends of the range can be drawn: 1 to 7 win, 8 and 9 lose.
    Winner = Random::Range(1, 9) < 8;
    decidedBy = ChallengeDecision::Draw;
  }
}

// Changes Winner alone; decidedBy keeps the reason recorded earlier.
void DressUp::WinningCheck() { Winner = Random::Range(1, 9) < 8; }

// ---- reveal ----------------------------------------------------------------------------------------

void DressUp::MovingTags() {
  // Each pass reveals one category: the tag slides in, the board opens, ScoreStep fills it,
  // BoardReturn closes it and calls back here after 1 s. Values 1 to 3 pick tags 0 to 2; the
  // fourth pass goes on to the final result.
  moveno += 1;
  if (moveno > 3) {
    for (GameObject* t : ResultsTag) Show(t, false);
    if (Animator* a = AnimatorOf(Board)) a->Rebind();
    Show(ScoreTypes, false);
    if (Animator* a = AnimatorOf(Vrs)) {
      a->SetEnabled(true);
      a->Play("VrsBack");
    }
    ScoringAddingAfterSubmission();
    return;
  }
  for (GameObject* t : ResultsTag) Show(t, false);
  if (moveno - 1 >= static_cast<int>(ResultsTag.size())) return;
  GameObject* tag = ResultsTag[static_cast<size_t>(moveno - 1)];
  if (!tag) return;
  Show(tag, true);
  // The board waits for the tag: 0.7 s of sliding, then another 1.2 s after its animator is
  // switched on.
  Tween().MoveLocal(tag, {0, 160, 0}, 0.7f).SetEase(27).SetLink(gameObject()).SetOnComplete([this, tag] {
    if (Animator* a = AnimatorOf(tag)) a->SetEnabled(true);
    Invoke("BoardMoves", 1.2f);
  });
}

void DressUp::BoardMoves() {
  Show(Board, true);
  if (Animator* a = AnimatorOf(Board)) {
    a->SetEnabled(true);
    a->Rebind();
  }
}

void DressUp::ScoringTypesCall() {
  // The category is read from whichever tag is active, not from moveno. This works because
  // MovingTags hides all the tags before showing one, so at most one matches.
  for (int k = 0; k < 3 && k < static_cast<int>(ResultsTag.size()); ++k) {
    if (!ResultsTag[static_cast<size_t>(k)] || !ResultsTag[static_cast<size_t>(k)]->activeSelf()) continue;
    if (k == 0) DressScore();
    else if (k == 1) MakeUpScore();
    else JewllaryScore();
    return;
  }
}

void DressUp::DressScore() { ScoreStep(0); }
void DressUp::MakeUpScore() { ScoreStep(1); }
void DressUp::JewllaryScore() { ScoreStep(2); }

void DressUp::ScoreStep(int k) {
  TaskPlay();
  int mine, theirs;
  // The scores follow the decision and never make it. A winning player gets 8 or 9 against a fixed
  // 6, a losing one 5 or 6 against 8 or 9, so the decided side leads in every category and cannot
  // lose on the sum.
  if (Winner) {
    mine = Random::Range(8, 9);
    theirs = 6;
  } else {
    mine = Random::Range(5, 6);
    theirs = Random::Range(8, 9);
  }
  Text* myText[] = {DressScoreYou, MakeUpScoreYou, JewllaryScoreYou};
  Text* otherText[] = {DressScoreOther, MakeUpScoreOther, JewllaryScoreOther};
  int* myScore[] = {&MyDressScore, &MyMakeUpScore, &MyJewlryScore};
  int* otherScore[] = {&OtherDressScore, &OtherMakeUpScore, &OtherJewlryScore};
  *myScore[k] = mine;
  *otherScore[k] = theirs;

  Write(myText[k], mine);
  if (myText[k]) Show(myText[k]->gameObject(), true);
  // Each category adds its share of the 30 possible points, and category 0 restarts the sum.
  // Scores of 8, 9 and 8 fill the bar to about 0.27, 0.57 and 0.83.
  MyResults = k == 0 ? mine / 30.f : MyResults + mine / 30.f;
  if (MyBar) Tween().Fill(MyBar, MyResults, 1);
  Write(otherText[k], theirs);
  if (otherText[k]) Show(otherText[k]->gameObject(), true);
  OtherResult = k == 0 ? theirs / 30.f : OtherResult + theirs / 30.f;
  if (OtherBar) Tween().Fill(OtherBar, OtherResult, 1);

  // The star goes to the decided winner's side. SubmittedPanelFunction has already shown both star
  // groups; inside a hidden parent it would not be seen.
  Show(Child(Child(Winner ? YourStars : OtherStars, k), 0), true);
  // Plays once per lost comparison, at the make-up step.
  if (k == 1 && !Winner)
    if (GameObject* fx = Child(Board, 5)) {
      Show(fx, true);
      if (ParticleSystem* p = fx->GetComponent<ParticleSystem>()) p->Play();
    }
  Invoke("BoardReturn", 1.5f);
}

void DressUp::BoardReturn() {
  Show(Board, false);
  if (ScoreTypes)
    for (int i = 0; i < ScoreTypes->childCount(); ++i) Show(ScoreTypes->GetChild(i), false);
  // moveno still names the category just shown, since it grows only when MovingTags runs again.
  if (moveno >= 1 && moveno <= static_cast<int>(ResultsTag.size())) Show(ResultsTag[static_cast<size_t>(moveno - 1)], false);
  Invoke("MovingTags", 1);
}

// ---- final result --------------------------------------------------------------------------------

void DressUp::ScoringAddingAfterSubmission() {
  // Single precision, truncated: the sum of three scores divided by 3, rounded down.
  auto style = [](int a, int b, int c) {
    // Scores of 8, 9 and 8 add up to 25, which gives 8.33 and so 8. A winner therefore reaches 9
    // only with three nines.
    float v = static_cast<float>(a + b + c) / 30.f * 10.f;
    return static_cast<int>(std::trunc(v));
  };
  MyStyleScoreValue = style(MyDressScore, MyMakeUpScore, MyJewlryScore);
  Write(MyScore, MyStyleScoreValue);
  OtherStyleScoreValue = style(OtherDressScore, OtherMakeUpScore, OtherJewlryScore);
  Write(OtherScore, OtherStyleScoreValue);
  if (Winner) {
    if (EmojieHandler* e = EmojieHandler::instance()) e->HappyMood();
    // Keeps the outcome for the later steps, because WinnnigImageTrue clears Winner. From here on,
    // winingtrue is the flag to read.
    winingtrue = true;
  } else {
    winingtrue = false;
  }
  Play(CelebrationSound);
  if (InMultiVelmira() && !Practice)
    PlayerPrefs::SetInt(keys::MultiVelmiraScore,
                        std::max(PlayerPrefs::GetInt(keys::MultiVelmiraScore), MyStyleScoreValue));
  // Moves the bar from the running sum to the rounded score: after 8, 9 and 8 it drops from about
  // 0.83 to 0.8, matching the number written beside it.
  if (MyBar) Tween().Fill(MyBar, MyStyleScoreValue / 10.f, 1);
  if (OtherBar) Tween().Fill(OtherBar, OtherStyleScoreValue / 10.f, 1);
  Show(NextbtnMultiEvent, true);
  StyleScoreAddSaveOfMultiPlayer();
  Invoke("WinnnigImageTrue", 1.22f);
  if (!Practice) AssignAdIds_Vek::Instance().LevelComplete("Multiplayermode Complete", 0);
}

void DressUp::StyleScoreAddSaveOfMultiPlayer() {
  if (!InMultiVelmira() || Practice) return;
  int played = PlayerPrefs::GetInt(keys::MultiBrisoletPlayed) + 1;
  PlayerPrefs::SetInt(keys::MultiBrisoletPlayed, played);
  // The count includes this game, won or lost. Only the first seven games ask for a next title;
  // the eighth and later ones are counted but leave the title alone.
  if (played >= 1 && played <= 7) {
    const std::string before = PlayerPrefs::GetString(keys::Tagname);
    Tag = NextTitle(before);
    PlayerPrefs::SetString(keys::Tagname, Tag);
    // Progress is reported only when the title really changed, so a NextTitle that returns the
    // same text adds nothing.
    if (Tag != before) AchievementUpdater::Progress(achievement_keys::RankTitles, 1);
  }
}

// ---- winner display ---------------------------------------------------------------------------------

void DressUp::WinnnigImageTrue() {
  Winner = false;
  Show(winingtrue ? YouWinningImg : OtherWinnerImg, true);
  Show(winingtrue ? WinerTextMy : WinerTextOther, true);
  Invoke("AfterWinning", 2);
}

// The loser slides off the panel and the winner into the place of honour.
void DressUp::AfterWinning() {
  Show(YourStars, false);
  Show(OtherStars, false);
  // Held back until the winner has arrived, 1.5 s of delay plus 0.7 s of sliding. It hangs on the
  // winner's tween alone, so with no winner figure it is called at once and the panel still gets
  // its last controls.
  auto finished = [this] {
    GameObject* first = Child(SubmittingPanel, 0);
    Show(Child(first, 0), true);
    Show(Child(first, 1), true);
    Show(Child(SubmittingPanel, 10), true);
  };
  GameObject *winner, *loser;
  Vec3 winnerAt, loserAt;
  if (winingtrue) {
    Show(YouWinningImg, false);
    Show(WinerTextMy, false);
    loser = OtherCharacter, loserAt = {2007, 14, 0};
    winner = TempChar, winnerAt = {154, -50, 0};
  } else {
    Show(OtherWinnerImg, false);
    Show(WinerTextOther, false);
    loser = TempChar, loserAt = {-2007, 14, 0};
    winner = OtherCharacter, winnerAt = {-253, 14, 0};
  }
  if (loser) Tween().MoveLocal(loser, loserAt, 0.7f).SetDelay(1.5f).SetEase(1);
  if (winner)
    Tween().MoveLocal(winner, winnerAt, 0.7f).SetDelay(1.5f).SetEase(1).SetLink(gameObject()).SetOnComplete(finished);
  else finished();
}

// ---- character copies -----------------------------------------------------------------------------

void DressUp::ShowCharForMultiEvents() {
  if (!MyChar) return;
  CopyCharacter(MyChar, Child(SubmittingPanel, 1), TempChar, 0.737f, {-60, -50, 0});
}

void DressUp::ShowCharForMultiEventsForConoPanel() {
  GameObject* holder = Child(Child(Child(Congo, 0), 0), 0);
  CopyCharacter(MyChar, holder, Tempcongo, 0.6265582f, {-40, 23, 0});
  Debug::Log("coming tmep charconge");
}

// ---- next: the congratulation panel and the coins ---------------------------------------------------

void DressUp::NextbtnClicked() {
  // The open panel is itself the mark of payment, so a second press while it shows adds no coins.
  if (Congo && Congo->activeSelf()) return;  // paid once
  SoundsPlay();
  Show(SubmittingPanel, false);
  Show(Congo, true);
  // Must return before the coin, win and rating totals below, which are written straight to the
  // saved preferences.
  if (Practice) {
    // The result of a practice game pays and counts nothing, and says so.
    Score1 = 0;
    GameManager::Instance().Scoring = 0;
    Write(Score1Text, 0);
    Write(EarningCoins, 0);
    Write(StyleScoreTxt, MyStyleScoreValue);
    Show(PracticeNote, true);
    ShowCharForMultiEventsForConoPanel();
    return;
  }
  Show(CoinsPanel, true);
  // A multiple of three from 45 (3 × 15) to 87 (3 × 29), drawn without regard to the outcome or
  // the style score.
  Score1 = 3 * Random::Range(15, 29);
  Write(Score1Text, Score1);
  Write(EarningCoins, Score1);
  if (GameObject* fx = GameObject::Find("CoinsParticle"))
    if (ParticleSystem* p = fx->GetComponent<ParticleSystem>()) p->Play();
  AddInt(keys::EarnedCoinsMulti, Score1);
  AddInt(keys::TotalCoins, Score1);
  GameManager::Instance().Scoring = Score1;
  Debug::Log("PlayerPref coins wala = " + std::to_string(PlayerPrefs::GetInt(keys::TotalCoins)));
  Write(StyleScoreTxt, MyStyleScoreValue);
  if (TagText) {
    std::string title = PlayerPrefs::GetString(keys::Tagname);
    while (!title.empty() && title.back() == '\n') title.pop_back();
    Write(TagText, title);
  }
  // Coins are already added by now; only a win raises the win count, and the rating total
  // therefore sums the style scores of won games alone.
  if (winingtrue) {
    AddInt(keys::TotalWins, 1);
    AchievementUpdater::Progress(achievement_keys::ChallengeWins, 1);
    AddInt(keys::TotalRatings, MyStyleScoreValue);
  }
  ShowCharForMultiEventsForConoPanel();
}

}  // namespace vel::game
