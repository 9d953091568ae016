// Wardrobe and dressing rules of DressUp.
//   helpers · main garments · single-slot categories · skin tone · cycles ·
//   back layers · plain-all · tab bar and halves · sounds
#include "game/dressup/dress_up.h"
#include "game/progress/emojie_handler.h"
#include "game/state/game_manager.h"

namespace vel::game {

namespace {
// Tabs show selection by colour alone: a selected tab is tinted with a white icon, and a plain one
// is white with a grey icon.
const Color kTabSelected = Color::FromBytes(251, 48, 170, 255);
const Color kTabPlain = Color::FromBytes(255, 255, 255, 255);
const Color kIconSelected = Color::FromBytes(255, 255, 255, 255);
const Color kIconPlain = Color::FromBytes(152, 152, 152, 255);

// Gives nullptr for a null component, an object without children or a first child without an
// Image, so callers need only one check.
Image* FirstChildImage(Component* c) {
  GameObject* g = c ? c->gameObject() : nullptr;
  return g && g->childCount() > 0 ? g->GetChild(0)->GetComponent<Image>() : nullptr;
}

void SetSprite(GameObject* layer, Sprite* s) {
  if (!layer) return;
  if (auto* img = layer->GetComponent<Image>()) img->sprite = s;
}

// Item numbers start at 1. In a list of three, 1 gives index 0 and 3 gives index 2, while 0 and 4
// give nullptr.
Sprite* At(const std::vector<Sprite*>& list, int num) {
  return num >= 1 && num <= static_cast<int>(list.size()) ? list[static_cast<size_t>(num - 1)] : nullptr;
}

// A wrong item number is a fault of the scene data: it is logged and the tap ignored.
bool InRange(const std::vector<Sprite*>& list, int num, const char* what) {
  if (num >= 1 && num <= static_cast<int>(list.size())) return true;
  Debug::LogWarning(std::string("DressUp: no ") + what + " " + std::to_string(num));
  return false;
}
}  // namespace

// ---- helpers ------------------------------------------------------------------------

void DressUp::Plain(std::vector<Image*>& glows) {
  // A glow and the frame in its first child are opposites: exactly one of them is to be enabled.
  // Highlight flips the same pair the other way, so a change to one needs the matching change in
  // the other.
  for (Image* g : glows) {
    if (!g) continue;
    g->SetEnabled(false);
    if (Image* frame = FirstChildImage(g)) frame->SetEnabled(true);
  }
}

void DressUp::Highlight(std::vector<Image*>& glows, int num) {
  // Unlike InRange this stays silent, so a glow list shorter than its sprite list lets the item be
  // worn without a highlight. Other glows are not cleared here; callers run Plain first.
  if (num < 1 || num > static_cast<int>(glows.size())) return;
  Image* g = glows[static_cast<size_t>(num - 1)];
  if (!g) return;
  g->SetEnabled(true);
  if (Image* frame = FirstChildImage(g)) frame->SetEnabled(false);
}

// With `show` false the layer keeps its present visibility and only its picture changes. The
// result is false, with nothing touched, when the number has no sprite.
bool DressUp::PutOn(GameObject* layer, const std::vector<Sprite*>& sprites, int num, const char* what, bool show) {
  if (!InRange(sprites, num, what)) return false;
  if (show) Show(layer, true);
  SetSprite(layer, At(sprites, num));
  return true;
}

// The common path of a wear tap for single-slot categories. `flag` may be null for a category that
// keeps no worn state.
void DressUp::Wear(std::vector<Image*>& glows, GameObject* layer, const std::vector<Sprite*>& sprites, int num,
                   bool* flag, const char* what, bool show) {
  LookStep();
  // Checked before Plain, since a refused number would otherwise clear the highlight of the item
  // that is still worn. LookStep has already run by then, even for a refused tap.
  if (!InRange(sprites, num, what)) return;
  Plain(glows);
  Highlight(glows, num);
  PutOn(layer, sprites, num, what, show);
  TaskPlay();
  if (flag) *flag = true;
  Happy();
}

void DressUp::TakeOff(GameObject* layer, bool* flag, std::vector<Image*>& glows) {
  LookStep();
  // The layer is only hidden and keeps its last sprite; the next Wear sets a new one.
  Show(layer, false);
  if (flag) *flag = false;
  SoundsPlay();
  Plain(glows);
}

// Removal for layers that must stay visible: the bare sprite replaces the worn one. Unlike in
// TakeOff, `flag` is written without a null check, so a category without a flag can't use this.
void DressUp::Repaint(GameObject* layer, Sprite* bare, bool* flag, std::vector<Image*>& glows) {
  LookStep();
  SetSprite(layer, bare);
  *flag = false;
  SoundsPlay();
  Plain(glows);
}

// `keep` is only spared from hiding, not shown. The wear methods show it afterwards through PutOn.
void DressUp::HideRivalsAndDefault(GameObject* keep) {
  Show(DefaultDress, false);
  Show(DefaultBlouse, false);
  for (GameObject* g : {Dress, Mexi, ShortFroks})
    if (g != keep) Show(g, false);
}

void DressUp::ShowDefaultOutfit() {
  Show(DefaultBlouse, true);
  Show(DefaultDress, true);
}

// Called after PutOn has made the layer active. A layer without an Animator simply appears without
// its animation.
void DressUp::PlayWear(GameObject* layer, const std::string& state) {
  if (quietLook_) return;  // a look put on at once shows at once
  Animator* a = layer ? layer->GetComponent<Animator>() : nullptr;
  if (!a) return;
  // Rebinding first returns the animator to its starting pose, so a second garment on the same
  // layer does not begin from where the last animation stopped.
  a->Rebind();
  a->Play(state);
}

void DressUp::Happy() {
  if (quietLook_) return;
  if (EmojieHandler* e = EmojieHandler::instance()) e->HappyMood();
}

// ---- main garments: each hides the other two and the default outfit --------------------
// Hidden garments keep their worn flags; only a garment's own removal clears it.

void DressUp::DressChange(int num) {
  LookStep();
  // The number is checked before anything is hidden, so a bad one leaves the present outfit whole.
  if (!InRange(DressesAssign, num, "dress")) return;
  // DressPartOnAfterWearing later picks the back layer by this number, so it must be the dress now
  // being put on.
  DressNo = num;
  // Back parts of an earlier garment go first; the new dress gets its own only when
  // DressPartOnAfterWearing is called.
  RemoveAllBacks();
  HideRivalsAndDefault(Dress);
  FalseOtherDress();
  Highlight(DressGlow, num);
  PutOn(Dress, DressesAssign, num, "dress");
  TaskPlay();
  PlayWear(Dress, "LehngaAnim");
  DressTrue = true;
  Happy();
}

void DressUp::DeleteDress() {
  LookStep();
  Show(Dress, false);
  RemoveAllBacks();
  // The default blouse and dress return because every main garment hides them when it is put on.
  ShowDefaultOutfit();
  DressTrue = false;
  SoundsPlay();
  FalseOtherDress();
}

void DressUp::MexiChange(int num) {
  LookStep();
  if (!InRange(MexiAssign, num, "sari")) return;
  // Kept for SariPartAfterWearing, as DressNo is for dresses. Short dresses store no number, since
  // neither of the two back-layer methods looks at them.
  SariNo = num;
  HideRivalsAndDefault(Mexi);
  FalseOtherMexi();
  Highlight(MexiGlow, num);
  PutOn(Mexi, MexiAssign, num, "sari");
  TaskPlay();
  PlayWear(Mexi, "SariAnim");
  RemoveAllBacks();
  MexiTrue = true;
  Happy();
}

void DressUp::DeleteMexi() {
  LookStep();
  Show(Mexi, false);
  ShowDefaultOutfit();
  MexiTrue = false;
  SoundsPlay();
  FalseOtherMexi();
  RemoveAllBacks();
}

void DressUp::ShortDressesChange(int num) {
  LookStep();
  if (!InRange(ShortFrokAssign, num, "short dress")) return;
  HideRivalsAndDefault(ShortFroks);
  FalseOtherShortFrok();
  Highlight(ShortFrokGlow, num);
  PutOn(ShortFroks, ShortFrokAssign, num, "short dress");
  RemoveAllBacks();
  TaskPlay();
  PlayWear(ShortFroks, "SuitAnim");
  ShortFrokTrue = true;
  Happy();
}

void DressUp::DeleteShortDresses() {
  LookStep();
  Show(ShortFroks, false);
  ShowDefaultOutfit();
  ShortFrokTrue = false;
  SoundsPlay();
  FalseOtherShortFrok();
  // Back layers are separate objects, so hiding the garment alone would leave any that are showing
  // behind the default outfit.
  RemoveAllBacks();
}

// ---- single-slot categories -----------------------------------------------------------

void DressUp::TopChange(int num) { Wear(TopGlow, Top, TopAssign, num, &Toptrue, "top"); }
void DressUp::DeleteTop() { TakeOff(Top, &Toptrue, TopGlow); }
void DressUp::GlovesChange(int num) { Wear(GloveGlow, Gloves, GlovesAssign, num, nullptr, "gloves"); }
void DressUp::DeleteGloves() { TakeOff(Gloves, nullptr, GloveGlow); }
// The shrug draws on the same layer and from the same list as MagalsutrChange. Choosing one
// therefore replaces the other's picture, and DeleteShrug hides whichever is showing.
void DressUp::ShrugChange(int num) { Wear(ShrugGlow, Maglsutr, MaglsutrRange, num, nullptr, "shrug"); }
void DressUp::DeleteShrug() { TakeOff(Maglsutr, nullptr, ShrugGlow); }
// The highlights of this category are held in SkirtGlow, so FalseOtherMala clears that list too.
void DressUp::MalaChange(int num) { Wear(SkirtGlow, Mala, Malas, num, nullptr, "mala"); }
void DressUp::DeleteMala() { TakeOff(Mala, nullptr, SkirtGlow); }
void DressUp::NecklaceChange(int num) { Wear(NecklaceGlow, Necklace, NeclaceAssign, num, &NeclaceCheck, "necklace"); }
void DressUp::DeleteNeclace() { TakeOff(Necklace, &NeclaceCheck, NecklaceGlow); }
void DressUp::BracletChange(int num) { Wear(BracletGlow, Braclet, BracletAssign, num, &BracletCheck, "bracelet"); }
void DressUp::DeleteBraclet() { TakeOff(Braclet, &BracletCheck, BracletGlow); }
void DressUp::EaringChange(int num) { Wear(EaringsGlow, Earings, EaringAssign, num, &EaringCheck, "earrings"); }
void DressUp::DeleteEaring() { TakeOff(Earings, &EaringCheck, EaringsGlow); }
void DressUp::CrownChange(int num) { Wear(CrownGlow, Crown, CrownAssign, num, &CrownCheck, "crown"); }
void DressUp::DeleteCROWN() { TakeOff(Crown, &CrownCheck, CrownGlow); }
void DressUp::ShoesChange(int num) { Wear(ShoesGlow, Shoes, ShoesAssign, num, &ShoesCheck, "shoes"); }
void DressUp::DeleteShoes() { TakeOff(Shoes, &ShoesCheck, ShoesGlow); }
void DressUp::BagsChange(int num) { Wear(BagsGlow, Bag, BagsAssign, num, &BagCheck, "bag"); }
void DressUp::DeleteBags() { TakeOff(Bag, &BagCheck, BagsGlow); }
void DressUp::BouqeutChange(int num) { Wear(Bouquetglow, Bouquet, BouquetsAssign, num, nullptr, "bouquet"); }
void DressUp::DeleteBpuquet() { TakeOff(Bouquet, nullptr, Bouquetglow); }
void DressUp::BlushChange(int num) { Wear(BlushGlow, Blush, BlushAssign, num, &BlushCheck, "blush"); }
void DressUp::DeleteBlush() { TakeOff(Blush, &BlushCheck, BlushGlow); }

void DressUp::HairChange(int num) {
  LookStep();
  // Wear makes this check as well but returns nothing. Without it here, a refused number would
  // still hide OldHair below and could leave the character without hair.
  if (!InRange(HairsAssign, num, "wig")) return;
  Wear(HairsGlow, HairNew, HairsAssign, num, &Wigcheck, "wig");
  Show(OldHair, false);
}

void DressUp::Deletewig() {
  LookStep();
  Show(OldHair, true);
  // TakeOff hides the new hair and clears Wigcheck; OldHair was hidden by HairChange and so has to
  // be brought back separately, above.
  TakeOff(HairNew, &Wigcheck, HairsGlow);
}

// Eye shade and lips are never hidden: wearing changes the picture only, and
// removing puts the bare face back.
void DressUp::EyeChange(int num) { Wear(EyeShadeGlow, eyeShade, EyeshadeAssign, num, &EyeShadecheck, "eye shade", false); }
void DressUp::DeleteEyeShade() { Repaint(eyeShade, DefaultEye, &EyeShadecheck, EyeShadeGlow); }
void DressUp::LipsStickChange(int num) { Wear(LipsGlow, Lips, LipsAssign, num, &LipsCheck, "lipstick", false); }
void DressUp::DeleteLips() { Repaint(Lips, DefaultLips, &LipsCheck, LipsGlow); }

// ---- skin tone: the body and the six hand images follow it ------------------------------

void DressUp::ApplySkin(int num) {
  Resources& res = Engine::Current().resources;
  const std::string n = std::to_string(num);
  SetSprite(Char, At(SkinToneAssign, num));
  // Four of the hand pictures are loaded by name rather than taken from a list: tone 2 loads
  // "hands/ch2", "handleft/ch2", "frontRight/2" and "frontLeft/2".
  SetSprite(RightHand, res.LoadSprite("hands/ch" + n));
  SetSprite(LeftHand, res.LoadSprite("handleft/ch" + n));
  SetSprite(HandRightFront, res.LoadSprite("frontRight/" + n));
  SetSprite(HandLeftFront, res.LoadSprite("frontLeft/" + n));
  SetSprite(HandRightPart, At(HandRightParts, num));
  SetSprite(HandLeftPart, At(HandLeftParts, num));
}

void DressUp::SkinToneChange(int num) {
  LookStep();
  // All three lists are checked before the first change, so body and hands can't end up in
  // different tones because one list is shorter.
  if (!InRange(SkinToneAssign, num, "skin tone") || !InRange(HandRightParts, num, "right hand part") ||
      !InRange(HandLeftParts, num, "left hand part"))
    return;
  FalseOtherSkin();
  Highlight(SkinToneGlow, num);
  TaskPlay();
  SkinCheck = true;
  ApplySkin(num);
  Happy();
}

void DressUp::DeleteSkin() {
  LookStep();
  // There is no bare skin sprite; removal means going back to tone 1. SkinCheck therefore tells
  // whether a tone was chosen, not which one shows: tapping tone 1 sets it, removal clears it.
  ApplySkin(1);
  SkinCheck = false;
  SoundsPlay();
  FalseOtherSkin();
}

// ---- cycles: background (1..24) and mangalsutra (1..10) ---------------------------------

void DressUp::BgChanger() {
  LookStep();
  SoundsPlay();
  TaskPlay();
  // The tab is marked directly instead of through MainSelectionButton, so the open item grid and
  // the scroller stay as they are.
  UnselectTabs();
  SelectTab(15);
  // The cycle wraps at its end: 23 goes to 24, and 24 goes to 1.
  ShowBackground(BGcounter == 24 ? 1 : BGcounter + 1);
}

void DressUp::ShowBackground(int n) {
  BGcounter = n;
  // GameManager gets the number too, so the choice can be read outside this object.
  GameManager::Instance().BgCounter = BGcounter;
  Sprite* s = Engine::Current().resources.LoadSprite("bag/" + std::to_string(BGcounter));
  SetSprite(Bg, s);
  // In multi mode the first child of the submitting panel must show the same background, so both
  // are set from the one loaded sprite.
  if (IsMulti() && SubmittingPanel && SubmittingPanel->childCount() > 0) SetSprite(SubmittingPanel->GetChild(0), s);
}

void DressUp::MagalsutrChange() {
  LookStep();
  TaskPlay();
  UnselectTabs();
  SelectTab(19);
  Show(Maglsutr, true);
  manglNo += 1;
  // The step comes first and the wrap after it: 9 becomes 10, while 10 becomes 11 and then 1.
  if (manglNo == 11) manglNo = 1;
  // The cycle length is fixed, not taken from the list. With a shorter list the missing numbers
  // are logged and the previous picture stays until the counter comes round.
  if (InRange(MaglsutrRange, manglNo, "mangalsutra")) SetSprite(Maglsutr, At(MaglsutrRange, manglNo));
}

// ---- back layers ----------------------------------------------------------------------

void DressUp::RemoveAllBacks() {
  // A new back part has to be added to this list as well, or it would stay visible after a change
  // of garment.
  for (GameObject* g : {LehngaDopata, Dpta8Part, Dpta9Part, SariDopata, DressPart10, DressPart13, DressPart7,
                        Sari14part, DressPart5})
    Show(g, false);
}

void DressUp::DressPartOnAfterWearing() {
  // Only these four dresses have a back layer. Nothing is hidden here: going from dress 5 to dress
  // 7 relies on DressChange having called RemoveAllBacks, or both parts would show.
  switch (DressNo) {
    case 5: Show(DressPart5, true); break;
    case 7: Show(DressPart7, true); break;
    case 10: Show(DressPart10, true); break;
    case 13: Show(DressPart13, true); break;
    default: break;
  }
}

void DressUp::SariPartAfterWearing() {
  // Sari 14 is the only one with a back part; for the others this call does nothing.
  if (SariNo == 14) Show(Sari14part, true);
}

// ---- plain-all per category -----------------------------------------------------------

void DressUp::FalseOtherDress() { Plain(DressGlow); }
void DressUp::FalseOtherMexi() { Plain(MexiGlow); }
void DressUp::FalseOtherShortFrok() { Plain(ShortFrokGlow); }
void DressUp::FalseOtherTop() { Plain(TopGlow); }
void DressUp::FalseOtherGloves() { Plain(GloveGlow); }
void DressUp::FalseOtherShrug() { Plain(ShrugGlow); }
void DressUp::FalseOtherMala() { Plain(SkirtGlow); }
void DressUp::FalseOtherHair() { Plain(HairsGlow); }
void DressUp::FalseOtherNeclace() { Plain(NecklaceGlow); }
void DressUp::FalseOtherBraclet() { Plain(BracletGlow); }
void DressUp::FalseOtherEarings() { Plain(EaringsGlow); }
void DressUp::FalseOtherCrown() { Plain(CrownGlow); }
void DressUp::FalseOthershoes() { Plain(ShoesGlow); }
void DressUp::FalseOtherBags() { Plain(BagsGlow); }
void DressUp::FalseOtherBouquets() { Plain(Bouquetglow); }
void DressUp::FalseOtherSkin() { Plain(SkinToneGlow); }
void DressUp::FalseOtherBlush() { Plain(BlushGlow); }
void DressUp::FalseOthereye() { Plain(EyeShadeGlow); }
void DressUp::FalseOtherLips() { Plain(LipsGlow); }

// ---- tab bar and the two halves ---------------------------------------------------------

void DressUp::UnselectTabs() {
  // Empty slots are skipped, so a tab index keeps its meaning even where the scene leaves a gap.
  for (Image* tab : MainGridGlows) {
    if (!tab) continue;
    tab->color = kTabPlain;
    if (Image* icon = FirstChildImage(tab)) icon->color = kIconPlain;
  }
}

void DressUp::SelectTab(int num) {
  // Tab indexes start at 0, unlike item numbers. An index outside the list or an empty slot is
  // ignored. Earlier tabs are not cleared here, which is why UnselectTabs runs before this.
  if (num < 0 || num >= static_cast<int>(MainGridGlows.size()) || !MainGridGlows[static_cast<size_t>(num)]) return;
  Image* tab = MainGridGlows[static_cast<size_t>(num)];
  tab->color = kTabSelected;
  if (Image* icon = FirstChildImage(tab)) icon->color = kIconSelected;
}

void DressUp::FalseOtherMainScroller() {
  UnselectTabs();
  // Every grid is closed, so that MainSelectionButton can open one without knowing which was open
  // before.
  for (GameObject* grid : AllSubScrollers) Show(grid, false);
}

void DressUp::MainSelectionButton(int num) {
  SoundsPlay();
  FalseOtherMainScroller();
  SelectTab(num);
  Show(Scroller, true);
  // The grid list is checked apart from the tab list: a tab without a grid of its own is still
  // selected, but leaves all grids closed.
  if (num >= 0 && num < static_cast<int>(AllSubScrollers.size())) Show(AllSubScrollers[static_cast<size_t>(num)], true);
  CallAdAfterFive();
}

void DressUp::PlayCharacter(const std::string& state) {
  Animator* a = character ? character->GetComponent<Animator>() : nullptr;
  if (!a) return;
  // Enabled on each call, so that the state plays even if the animator was switched off in
  // between.
  a->SetEnabled(true);
  a->Play(state);
}

void DressUp::SwitchMaingrid() {
  // The count before the tap chooses the half. At 0 the make-up half opens and the count stays 1;
  // at 1 the dress half opens and the count is put back to 0, so taps alternate.
  int was = SwitchCount++;
  if (was == 0) {
    SoundsPlay();
    Show(MakeUpItems, true);
    Show(DressItem, false);
    PlayCharacter("CharFaceZoom");
    Makeupcheck = true;
    DressGridCheck = false;
    MainSelectionButton(7);
  } else if (was == 1) {
    SoundsPlay();
    Show(DressItem, true);
    Show(MakeUpItems, false);
    PlayCharacter("CharFaceZoomBack");
    MainSelectionButton(17);
    Makeupcheck = false;
    DressGridCheck = true;
    // Without this reset the count would stay at 2, and later taps would match neither branch.
    SwitchCount = 0;
  }
}

// The dedicated half buttons leave the switch ready to toggle to the other half, and
// zoom only when the half actually changes (the zoom states start from the other end).
void DressUp::AccessoriesBtnClicked() {
  // Read before DressGridCheck is overwritten below; read later, it would always say that nothing
  // changed. A second tap on the same button finds it false and skips the zoom.
  bool change = DressGridCheck;
  SoundsPlay();
  Show(MakeUpItems, true);
  MainSelectionButton(7);
  Makeupcheck = true;
  DressGridCheck = false;
  Show(DressItem, false);
  if (change) PlayCharacter("CharFaceZoom");
  // With 1 here the next SwitchMaingrid takes its second branch and opens the dress half.
  SwitchCount = 1;
}

void DressUp::DressItemBtnClicked() {
  // The mirror of AccessoriesBtnClicked: the zoom back is played only when the dress half was not
  // already the current one.
  bool change = !DressGridCheck;
  SoundsPlay();
  Show(MakeUpItems, false);
  Show(DressItem, true);
  if (change) PlayCharacter("CharFaceZoomBack");
  Makeupcheck = false;
  DressGridCheck = true;
  MainSelectionButton(17);
  // With 0 here the next SwitchMaingrid opens the make-up half.
  SwitchCount = 0;
}

void DressUp::MakeUpItemBtnClicked() {
  SoundsPlay();
  Show(MakeUpItems, true);
  Show(AccessoriesItem, false);
  PlayCharacter("CharFaceZoom");
}

// ---- sounds -----------------------------------------------------------------------------

void DressUp::PlayOneOf(const std::vector<AudioSource*>& list, int first) {
  // While a look is put on in one go, each piece passes through its wear method; this check keeps
  // them from all sounding at once.
  if (DressUp* d = instance(); d && d->quietLook_) return;
  // `first` is an upper limit, not a required length: a limit of 5 with three sources draws among
  // the three. An empty list returns before the draw, which would otherwise get the range 0 to -1.
  int n = std::min(first, static_cast<int>(list.size()));
  if (n <= 0) return;
  if (AudioSource* s = list[static_cast<size_t>(Random::Range(0, n - 1))]) s->Play();
}

void DressUp::SoundsPlay() { PlayOneOf(SoundsArray, 4); }
void DressUp::TaskPlay() { PlayOneOf(TaskArray, 5); }

}  // namespace vel::game
