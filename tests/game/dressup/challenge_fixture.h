// The challenge scene "Multi-Velmira" loaded through the whole game, with its
// controller at hand and the steps of a game as helpers.
#pragma once
#include <string>

#include "game/dressup/dress_up.h"
#include "game/state/game_manager.h"
#include "tests/harness/harness.h"

namespace vel::testing {

class ChallengeTest : public GameTest {
 protected:
  void SetUp() override { Open(); }
  void Open(const std::string& scene = "Multi-Velmira") {
    Load(scene);
    Frames(1);
    d = game::DressUp::instance();
    ASSERT_NE(d, nullptr);
  }
  std::string TextOf(const std::string& name) const {
    GameObject* g = Find(name);
    auto* t = g ? g->GetComponent<Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  std::string SpriteOf(Image* i) const { return i && i->sprite ? i->sprite->path : std::string(); }
  std::string Clock() const { return d->Min->text + ":" + d->sec->text; }
  // Through the search to the dressing view; the clock starts as the description closes.
  void StartDressing() {
    Wait(3);
    Tap("Startbtn");
    Wait(0.7);
    ASSERT_FALSE(Shown("DescriptionPanel"));
  }
  void FullOutfit() {
    d->DressChange(3);
    d->ShoesChange(2);
    d->NecklaceChange(4);
    d->BracletChange(1);
    d->EaringChange(5);
    d->BagsChange(3);
    d->CrownChange(2);
    d->SkinToneChange(2);
    d->BlushChange(1);
    d->LipsStickChange(3);
    d->EyeChange(2);
    d->HairChange(6);
  }
  void PartialOutfit() {
    d->TopChange(2);
    d->NecklaceChange(1);
  }
  // Confirms the look and presses submit.
  void Submit() {
    Tap("OkButton");
    Wait(0.7);
    Tap("DoneButton");
  }
  // The reveal from the comparison's start to the winner alone on the panel.
  void RunResult() { Wait(24); }
  game::DressUp* d = nullptr;
};

}  // namespace vel::testing
