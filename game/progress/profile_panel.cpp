/*
 * Fills the profile panel from the stored preferences and handles the choice of a picture. Panel
 * and chooser both take their values in OnEnable, when they open. A choice goes to the game state
 * and the preferences, and is painted through ShowPicture, which the panel uses too. Picture
 * numbers count from 1, while the photo and tick lists are indexed from 0.
 */
#include "game/progress/profile_panel.h"

#include "game/navigation/main_selection.h"
#include "game/state/game_manager.h"
#include "game/state/keys.h"
#include "game/state/rank_ladder.h"

namespace vel::game {

namespace {
void Put(Text* t, const std::string& s) {
  if (t) t->text = s;
}
void PutKey(Text* t, const char* key) { Put(t, std::to_string(PlayerPrefs::GetInt(key))); }
// Falls back to a static empty list when there is no hub, so the returned reference stays valid
// and every index fails the callers' range checks.
const std::vector<Sprite*>& HubPhotos() {
  static const std::vector<Sprite*> none;
  MainSelection* hub = MainSelection::Instance();
  return hub ? hub->Photos : none;
}
}  // namespace

void ShowPicture(Image* pic, const std::vector<Sprite*>& photos, int index) {
  if (!pic) return;
  // An index outside the list keeps the sprite already there; the image is still enabled.
  if (index >= 0 && index < static_cast<int>(photos.size())) pic->sprite = photos[static_cast<size_t>(index)];
  pic->SetEnabled(true);
  if (GameObject* g = pic->gameObject(); g->childCount() > 0) g->GetChild(0)->SetActive(false);
}

void ProfilePanel::OnEnable() {
  ShowPicture(MyPic, Photos, PictureIndex());

  PutKey(TotalEarnedCoins, keys::EarnedCoins);
  PutKey(TotalWins, keys::TotalWins);
  PutKey(TotalMultiLevelPlayed, keys::MultiLevelPlayed);
  PutKey(TotalLevel, keys::LevelPlayed);
  PutKey(TotalMultiOutOf, keys::MultiLevelPlayed);
  PutKey(Totalcoins, keys::TotalCoins);
  PutKey(Totalcoins2, keys::TotalCoins);
  PutKey(TotalCoinsMulti, keys::EarnedCoinsMulti);

  int played = PlayerPrefs::GetInt(keys::LevelPlayed);
  // Keeps the averages from dividing by zero. The division is between integers, so 17 over 5 games
  // shows as 3.
  if (played >= 1) {
    Put(TotalScore, std::to_string(PlayerPrefs::GetInt(keys::TotalScoring) / played));
    Put(TotalRating, std::to_string(PlayerPrefs::GetInt(keys::TotalFreeModeRatings) / played));
  }

  if (played < 1) {
    TagName = RankLadder()[0];
    Put(Tagtxt, TagName);
    TagLevel = std::to_string(0);
    Put(Levelcount, TagLevel);
    return;
  }
  TagName = PlayerPrefs::GetString(keys::Tagname);
  Put(Tagtxt, TagName);
  const auto& ladder = RankLadder();
  // The title must match exactly, line feeds included. A match at index 2 gives badge 2 and level
  // 3; a title outside the ladder leaves both as they were.
  for (size_t i = 0; i < ladder.size(); ++i) {
    if (ladder[i] != TagName) continue;
    if (TagImage && i < TagsImages.size()) TagImage->sprite = TagsImages[i];
    TagLevel = std::to_string(i + 1);
    Put(Levelcount, TagLevel);
    break;
  }
}

void PictureSelection::OnEnable() {
  int i = PictureIndex();
  if (i >= 0 && i < static_cast<int>(Ticks.size()) && Ticks[static_cast<size_t>(i)])
    Ticks[static_cast<size_t>(i)]->SetActive(true);
  const auto& photos = HubPhotos();
  if (MyPic && i >= 0 && i < static_cast<int>(photos.size())) MyPic->sprite = photos[static_cast<size_t>(i)];
}

void PictureSelection::SelectPic(int picno) {
  for (GameObject* t : Ticks)
    if (t) t->SetActive(false);
  // Number 3 lights the tick at index 2 and, below, shows the photo at index 2.
  if (picno >= 1 && picno <= static_cast<int>(Ticks.size()) && Ticks[static_cast<size_t>(picno - 1)])
    Ticks[static_cast<size_t>(picno - 1)]->SetActive(true);
  GameManager::Instance().PhotoNo = picno;
  PlayerPrefs::SetInt(keys::PicNo, picno);
  ShowPicture(MyPic, HubPhotos(), picno - 1);
  ShowPicture(ProfilePic, HubPhotos(), picno - 1);
  PlayerPrefs::SetInt(keys::PicTrue, 1);
  GameManager::Instance().PicSelected = true;
}

void RegisterProfileBehaviours(Registry& r) {
  r.Register<ProfilePanel>("ProfilePanel");
  r.Register<PictureSelection>("PictureSelection").Op<&PictureSelection::SelectPic>("SelectPic");
}

}  // namespace vel::game
