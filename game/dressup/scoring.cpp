// Free-mode scoring of DressUp: the judgement from the worn flags, the coin award,
// the style score, the best score and the rank title.
#include "game/dressup/dress_up.h"
#include "game/progress/achievements.h"
#include "game/progress/emojie_handler.h"
#include "game/state/game_manager.h"
#include "game/state/keys.h"
#include "game/state/rank_ladder.h"
#include "game/state/scene_names.h"

namespace vel::game {

namespace {
bool InVelmiraScene() { return SceneManagement().activeSceneName().find(scenes::Velmira) != std::string::npos; }

void Write(Text* t, int v) {
  if (t) t->text = std::to_string(v);
}
}  // namespace

// The second value needs just one of necklace, earrings or bracelet, the third just one face, skin
// or wig flag. The crown, shoes and bag flags play no part.
LookJudgement DressUp::Judge() const {
  return {Dressed(), NeclaceCheck || EaringCheck || BracletCheck,
          SkinCheck || BlushCheck || EyeShadecheck || LipsCheck || Wigcheck};
}

Routine DressUp::Scoring() {
  co_await Seconds(0.01f);
  judged_ = Judge();
  // A scene whose name merely contains the Velmira name passes. Being elsewhere or not dressed
  // leads to the failing branch.
  if (InVelmiraScene() && judged_.dressed) {
    // Every draw is shown in turn; the last one is the award.
    while (countscoring < 20) {
      countscoring += 1;
      // Tripling keeps the two outcomes apart: the lowest award here is 3 * 18 = 54, while the
      // failing branch never draws above 17.
      Score1 = 3 * Random::Range(18, 29);
      Write(Score1Text, Score1);
    }
    bool complete = judged_.complete();
    StyleScore = complete ? Random::Range(8, 9) : Random::Range(4, 6);
    // Taking the larger value keeps the best score from falling: a stored 9 stays when this round
    // gives 8.
    PlayerPrefs::SetInt(keys::BrisoletDressScore, std::max(PlayerPrefs::GetInt(keys::BrisoletDressScore), StyleScore));
    Write(StyleScoreTxt, StyleScore);
    TaskPlay();
    int effects = std::min(3, static_cast<int>(TaskParticles.size()));
    if (effects > 0)
      if (ParticleSystem* p = TaskParticles[static_cast<size_t>(Random::Range(0, effects - 1))]) p->Play();
    PlayOneOf(Appreciation, 10);
    if (!complete && CelebrationSound) CelebrationSound->Play();
    Invoke("CongratesPanelOn", 0.01f);
    StyleScoreAddSave();
  } else {
    Invoke("FailedPanelOn", 0.01f);
    while (countscoring < 20) {
      countscoring += 1;
      Score1 = Random::Range(10, 17);
      Write(Score1Text, Score1);
    }
    if (EmojieHandler* e = EmojieHandler::instance())
      e->StartRoutine(e->InstentiateEmojies(EmojiType::Sad, e->emojiCount));
  }
  GameManager::Instance().Scoring = Score1;
}

void DressUp::StyleScoreAddSave() {
  if (!InVelmiraScene()) return;
  int played = PlayerPrefs::GetInt(keys::BrisoletDressLevelPlayed) + 1;
  PlayerPrefs::SetInt(keys::BrisoletDressLevelPlayed, played);
  // The title can move only on plays 1 to 7; the eighth play is still counted but leaves the title
  // as it is.
  if (played >= 1 && played <= 7) {
    const std::string before = PlayerPrefs::GetString(keys::Tagname);
    Tag = NextTitle(before);
    PlayerPrefs::SetString(keys::Tagname, Tag);
    // NextTitle may hand back the title it was given, so progress is reported only for a real
    // change.
    if (Tag != before) AchievementUpdater::Progress(achievement_keys::RankTitles, 1);
  }
}

}  // namespace vel::game
