// Challenge mode of DressUp: the pretend search for an opponent, the opponent's
// dressing time and, at the comparison, the opponent's random outfit.
#include "game/dressup/challenge_util.h"
#include "game/dressup/dress_up.h"
#include "game/progress/description_panels.h"

namespace vel::game {

using namespace challenge;

namespace {
// A uniform index 0 .. count - 1 - spare (the last `spare` items are never drawn).
int Draw(const std::vector<Sprite*>& list, int spare) {
  // The cast to int comes before the subtraction, so an empty list gives a negative number instead
  // of wrapping round. With 12 items and spare 1, last is 10 and index 11 is never drawn; with one
  // item and spare 1, last is -1 and the result is -1.
  int last = static_cast<int>(list.size()) - 1 - spare;
  return last < 0 ? -1 : Random::Range(0, last);
}

// Fills and shows one slot of the opponent's figure.
void Fill(GameObject* slot, const std::vector<Sprite*>& list, int index, const char* what) {
  // A negative index is the callers' sign for a list that is too short. The slot then keeps its
  // present sprite and visibility.
  if (index < 0) {
    Debug::LogWarning(std::string("DressUp: ") + what + " is too short for the opponent");
    return;
  }
  SetSprite(slot, Entry(list, index, what));
  Show(slot, true);
}
}  // namespace

// ---- search ---------------------------------------------------------------------------------

void DressUp::CallIconCouroutin() { StartRoutine(IconChanging()); }

// The counter is a member and is not reset here. Starting from 0, eight flips 0.1 s apart are
// followed by a ninth wait, so the rival is settled after about 0.9 s.
Routine DressUp::IconChanging() {
  while (true) {
    co_await Seconds(0.1f);
    if (iconchangcounter >= 8) break;
    // Eight quick flips through the first eight ids and flags.
    if (iconchangcounter < static_cast<int>(Id_Array.size()))
      Write(Id, Id_Array[static_cast<size_t>(iconchangcounter)]);
    SetFlag(countryIcon, Entry(CountryIcon_Array, iconchangcounter, "CountryIcon_Array"));
    iconchangcounter += 1;
    Show(Child(Connecting, 0), true);
  }
  // One draw picks id, icon and flag together, so the three lists must be in the same order.
  int a = Random::Range(0, 13);
  if (a < static_cast<int>(Id_Array.size())) Write(Id, Id_Array[static_cast<size_t>(a)]);
  if (Icon) {
    Icon->sprite = Entry(Icons_Array, a, "Icons_Array");
    Icon->SetEnabled(true);
  }
  // Kept for the rest of the challenge: SetIconImageForScene below and SubmitPanelActive later use
  // it to show the same rival, so it must be set before them.
  valurofrr = a;
  SetFlag(countryIcon, Entry(CountryIcon_Array, a, "CountryIcon_Array"));
  Show(Child(Connecting, 1), false);
  Show(Child(Connecting, 2), true);
  Show(Child(Connecting, 0), false);
  // The background is drawn apart from the rival, and entry 0 is never chosen.
  int b = Random::Range(1, 13);
  if (OtherBackbgImage) {
    OtherBackbgImage->sprite = Entry(OtherBackbg, b, "OtherBackbg");
    OtherBackbgImage->SetEnabled(true);
  }
  Show(Startbtn, true);
  SetIconImageForScene();
  if (MultiDescriptionPanel* p = MultiDescriptionPanel::instance()) p->BarFillingToshow();
  TaskPlay();
}

void DressUp::SetIconImageForScene() {
  Show(SceneOtherIcon, true);
  SetSprite(SceneOtherIcon, Entry(Icon_ArrayRound, valurofrr, "Icon_ArrayRound"));
  SetFlag(SceneFlagIcon, Entry(CountryIcon_Array, valurofrr, "CountryIcon_Array"));
  // The animation runs until OpponentCountdown finds the opponent ready.
  if (Animator* a = AnimatorOf(LoadingAnim)) a->SetEnabled(true);
}

// ---- the opponent's dressing time ---------------------------------------------------------------

void DressUp::TimeMechanismOfOpponent() {
  // With 40 the opponent is ready on the 41st one-second step, with 59 on the 60th.
  oppotime = Random::Range(40, 59);
  StartRoutine(OpponentCountdown());
}

// Ready oppotime + 1 steps after it starts, unless an early submission shortens oppotime.
Routine DressUp::OpponentCountdown() {
  while (true) {
    co_await Seconds(1);
    if (Othercheck) co_return;
    if (oppotime <= 0) {
      // From now on SubmitPanelActive goes straight to the comparison instead of opening the
      // waiting panel. If the player is already waiting, MultiUpdate acts as soon as oppotime is 0
      // and stops this routine, normally before this step.
      Othercheck = true;
      if (Animator* a = AnimatorOf(LoadingAnim)) a->SetEnabled(false);
      Show(LoadingAnim, false);
      Show(Child(SceneOtherIcon, 2), true);
      if (Animator* a = AnimatorOf(WaitLoading)) a->SetEnabled(false);
      Show(WaitLoading, false);
      Show(WaitTick, true);
      co_return;
    }
    oppotime -= 1;
  }
}

// ---- the opponent's outfit ----------------------------------------------------------------------

void DressUp::OtherCharacterGettingReady() {
  TaskPlay();
  if (!IsMulti()) return;
  Show(OtherCharacter, true);
  // Each branch fills one of the three dress slots and hides the other two, so garments from an
  // earlier call do not show through.
  switch (Random::Range(0, 2)) {
    case 0:  // lehenga
      // Only the first 20 dresses are used; with fewer, -1 makes Fill warn and leave the slot
      // alone.
      Fill(OtherDress, DressesAssign, DressesAssign.size() >= 20 ? Random::Range(0, 19) : -1, "DressesAssign");
      Show(otherShortFrok, false);
      Show(OtherShortDress, false);
      Fill(OtherLehngaDopta, LehngaDopatas, Draw(LehngaDopatas, 0), "LehngaDopatas");
      Show(OtherSariiDopta, false);
      break;
    case 1:  // sari
      Fill(otherShortFrok, MexiAssign, Draw(MexiAssign, 1), "MexiAssign");
      Show(OtherDress, false);
      Show(OtherShortDress, false);
      Fill(OtherSariiDopta, SariDopatas, Draw(SariDopatas, 0), "SariDopatas");
      Show(OtherLehngaDopta, false);
      break;
    default:  // short dress; the dupattas stay as they are
      Fill(OtherShortDress, ShortFrokAssign, Draw(ShortFrokAssign, 1), "ShortFrokAssign");
      Show(otherShortFrok, false);
      Show(OtherDress, false);
      break;
  }
  Fill(OtherShoes, ShoesAssign, Draw(ShoesAssign, 1), "ShoesAssign");
  Fill(OtherNeclace, NeclaceAssign, Draw(NeclaceAssign, 1), "NeclaceAssign");
  Fill(OtherEarings, EaringAssign, Draw(EaringAssign, 1), "EaringAssign");
  Fill(OtherBraclet, BracletAssign, Draw(BracletAssign, 1), "BracletAssign");
  Fill(OtherCrown, CrownAssign, Draw(CrownAssign, 1), "CrownAssign");
  // Drawn from the first seven bags only, however long the list is.
  Fill(OtherBag, BagsAssign, BagsAssign.size() >= 7 ? Random::Range(0, 6) : -1, "BagsAssign");

  // One skin tone for the body and every hand part.
  int m = Draw(SkinToneAssign, 1);
  // The same m indexes the skin and both hand lists, so their order must match. The sprite files
  // count from 1: m = 0 loads hands/ch1 and frontRight/1. With fewer than two tones the block is
  // skipped without a warning and the figure keeps its present skin.
  if (m >= 0) {
    SetSprite(OtherSkinTone, Entry(SkinToneAssign, m, "SkinToneAssign"));
    SetSprite(OtherHandRightFront2, Entry(HandRightParts, m, "HandRightParts"));
    SetSprite(OtherHandLeftFront2, Entry(HandLeftParts, m, "HandLeftParts"));
    Show(OtherSkinTone, true);
    Resources& res = Engine::Current().resources;
    const std::string n = std::to_string(m + 1);
    SetSprite(OtherRightHand, res.LoadSprite("hands/ch" + n));
    SetSprite(OtherLeftHand, res.LoadSprite("handleft/ch" + n));
    SetSprite(OtherHandRightFront, res.LoadSprite("frontRight/" + n));
    SetSprite(OtherHandLeftFront, res.LoadSprite("frontLeft/" + n));
  }
  // Each slot from here on has its own draw, so the pieces are not matched to one another, and the
  // last item of each list is left out.
  Fill(OtherBlushOn, BlushAssign, Draw(BlushAssign, 1), "BlushAssign");
  Fill(OtherEyeShade, EyeshadeAssign, Draw(EyeshadeAssign, 1), "EyeshadeAssign");
  Fill(OtherLips, LipsAssign, Draw(LipsAssign, 1), "LipsAssign");
  Fill(OtherWigs, HairsAssign, Draw(HairsAssign, 1), "HairsAssign");
  // Slot and list names do not always agree here; the pairing in these calls decides what is shown
  // where.
  Fill(OtherGlasses, GlovesAssign, Draw(GlovesAssign, 1), "GlovesAssign");
  Fill(OtherBindiya, BouquetsAssign, Draw(BouquetsAssign, 1), "BouquetsAssign");
  Fill(OtherNosePin, TopAssign, Draw(TopAssign, 1), "TopAssign");
  Fill(OtherManglsutr, MaglsutrRange, Draw(MaglsutrRange, 1), "MaglsutrRange");
}

}  // namespace vel::game
