// The free scene "Velmira" loaded through the whole game, with its controller at hand.
#pragma once
#include <string>

#include "game/ads/ad_hub.h"
#include "game/dressup/dress_up.h"
#include "game/state/game_manager.h"
#include "tests/harness/harness.h"

namespace vel::testing {

class VelmiraTest : public GameTest {
 protected:
  void SetUp() override { Open(); }
  // Loads (or reloads) the scene and runs its first frame.
  void Open() {
    Load("Velmira");
    Frames(1);
    d = game::DressUp::instance();
    ASSERT_NE(d, nullptr);
  }
  // Past the description's own close (0.6 s open, 1.5 s shown, 0.6 s close).
  void PastDescription() { Wait(2.8); }
  std::string SpriteOf(GameObject* g) const {
    auto* i = g ? g->GetComponent<Image>() : nullptr;
    return i && i->sprite ? i->sprite->path : std::string();
  }
  game::AssignAdIds_Vek& Hub() { return game::AssignAdIds_Vek::Instance(); }
  int Interstitials() { return static_cast<int>(Hub().adCaller->requests.size()); }
  bool HubCalled(const std::string& call) {
    for (std::string_view c : Hub().calls)
      if (c == call) return true;
    return false;
  }
  // Past the description, a complete look (dress, necklace, blush) confirmed and
  // on the review screen.
  void ConfirmCompleteLook() {
    PastDescription();
    d->DressChange(1);
    d->NecklaceChange(1);
    d->BlushChange(1);
    d->OkBtnClickCameraOn();
    Wait(0.7);
  }
  // Confirms the look and presses done; the result panel is open afterwards.
  void Submit() {
    d->DoneMyChar();
    d->OkBtnClickCameraOn();
    Wait(0.7);
    d->DoneBtn();
    Wait(1.4);
  }
  game::DressUp* d = nullptr;
};

}  // namespace vel::testing
