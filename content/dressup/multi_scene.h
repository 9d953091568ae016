// The challenge dress-up scene: the shared dress-up builder fed by its wardrobe,
// plus the opponent's lists, the opponent's figure, the clock, the description
// cards, the submission board and the challenge panels.
#pragma once
#include <string>
#include <vector>

#include "content/dressup/wardrobe_table.h"
#include "engine/engine.h"

namespace vel::content {

struct ChallengeTable {
  WardrobeTable wardrobe;                  // its scene name contains "Multi"
  std::vector<std::string> opponentIds;    // at least 14
  std::vector<std::string> portraits;      // square, same order as the ids
  std::vector<std::string> roundPortraits;  // the same faces, circular
  std::vector<std::string> flags;          // same order as the ids
  std::vector<std::string> backdrops;      // the opponent card's backdrop; entry 0 is never drawn
  std::vector<std::string> myIds;          // at least 15
  std::vector<std::string> profilePictures;  // the player's pictures, in the profile's order
};

// "Multi-Velmira", the one challenge scene every challenge event opens.
const ChallengeTable& MultiVelmiraTable();

void BuildChallengeScene(Scene& s, const ChallengeTable& t);
void BuildMultiVelmiraScene(Scene& s);

}  // namespace vel::content
