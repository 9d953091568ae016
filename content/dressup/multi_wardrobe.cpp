// The challenge scene "Multi-Velmira": the free scene's wardrobe (the same premium
// pieces under the same locks, so a piece bought once is open in both), and the
// rivals the search can find.
#include "content/dressup/multi_scene.h"

#include "game/state/scene_names.h"
namespace vel::content {

namespace {

ChallengeTable Make() {
  ChallengeTable t;
  t.wardrobe = VelmiraWardrobe();
  t.wardrobe.sceneName = game::scenes::MultiVelmira;
  t.wardrobe.nextLevel.clear();  // a challenge unlocks no event
  t.wardrobe.title = "Challenge";
  t.wardrobe.description = "Dress up against a rival before the clock runs out.";
  t.opponentIds = {"Aanya_92",  "MeiLin.x",   "SofiaStar", "Priya_Glam", "LunaRose",  "Zara.K",   "Kiko_Chan",
                   "Amara_77",  "Ines.Belle", "Noor_Style", "Hana.Moon", "Valentina", "Leila_Q",  "Chloe.Dior"};
  t.portraits = NumberedNames("opponent/square/", 14);
  t.roundPortraits = NumberedNames("opponent/round/", 14);
  t.flags = NumberedNames("flag/", 14);
  t.backdrops = {"bag/0"};
  for (int i = 11; i <= 23; ++i) t.backdrops.push_back("bag/" + std::to_string(i));
  t.myIds = {"Velmira_101", "StarQueen_7", "Glam.Diva",  "Rosy_Belle", "Chic_Angel", "Pearl.Shine", "Ruby_Crown",
             "Daisy_Dream", "Misty.Muse", "Coco_Charm", "Jade_Bloom", "Lily.Grace", "Nova_Style", "Ivy.Sparkle",
             "Bella_Moon"};
  t.profilePictures = NumberedNames("profile/", 12);
  return t;
}

}  // namespace

const ChallengeTable& MultiVelmiraTable() {
  static const ChallengeTable t = Make();
  return t;
}

}  // namespace vel::content
