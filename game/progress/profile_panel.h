// The profile panel (picture, totals, averages, rank title and badge) and the
// picture chooser of the mode selection screen.
#pragma once
#include <string>
#include <vector>

#include "engine/engine.h"

namespace vel::game {

class ProfilePanel : public Behaviour {
 public:
  Text* TotalEarnedCoins = nullptr;
  Text* TotalWins = nullptr;
  Text* TotalScore = nullptr;
  Text* TotalLevel = nullptr;
  Text* TotalRating = nullptr;
  Text* TotalMultiLevelPlayed = nullptr;
  Text* TotalMultiOutOf = nullptr;
  Text* Tagtxt = nullptr;
  Text* Totalcoins = nullptr;
  Text* Levelcount = nullptr;
  Text* Totalcoins2 = nullptr;
  Text* TotalCoinsMulti = nullptr;
  std::vector<Sprite*> Photos;
  std::vector<Sprite*> TagsImages;  // one badge per rank, at least seven
  Image* MyPic = nullptr;
  Image* TagImage = nullptr;
  std::string TagName;
  std::string TagLevel;

  // Refreshed each time the panel opens.
  void OnEnable() override;
};

class PictureSelection : public Behaviour {
 public:
  std::vector<GameObject*> Ticks;  // one check mark per picture
  Image* MyPic = nullptr;
  Image* ProfilePic = nullptr;  // the profile's own display, open under the chooser

  void OnEnable() override;
  // Picture number `picno`, counted from 1.
  void SelectPic(int picno);
};

// Shows `photos`[index] on `pic` (when it exists), enables it and hides its placeholder child.
void ShowPicture(Image* pic, const std::vector<Sprite*>& photos, int index);

void RegisterProfileBehaviours(Registry& r);

}  // namespace vel::game
