// The player's looks in a dress-up scene.
//   state and steps · undo, redo, reset · putting a look on · saved looks ·
//   random looks and pins · look codes · the "Why?" breakdown
// A step is the whole state of the character (its layers' shown flags and pictures,
// the worn flags, numbers and highlights); the state before a change is recorded when
// the change begins, so one tap is one step however many operations it runs.
#include "game/dressup/worn_rows.h"

#include <algorithm>

#include "engine/parse.h"
#include "game/navigation/common.h"
#include "game/state/game_manager.h"
#include "platform/storage/saved_looks.h"

namespace vel::game {

namespace {
// CaptureLookState writes the flags in this order and RestoreLookState reads them back by
// position. A flag left out of the table would keep its value through undo, redo and reset.
constexpr bool DressUp::*kFlags[] = {
    &DressUp::DressTrue,    &DressUp::MexiTrue,  &DressUp::ShortFrokTrue, &DressUp::Toptrue,
    &DressUp::Wigcheck,     &DressUp::NeclaceCheck, &DressUp::BracletCheck, &DressUp::EaringCheck,
    &DressUp::CrownCheck,   &DressUp::ShoesCheck, &DressUp::BagCheck,     &DressUp::SkinCheck,
    &DressUp::BlushCheck,   &DressUp::EyeShadecheck, &DressUp::LipsCheck};

Image* ImageOf(GameObject* g) { return g ? g->GetComponent<Image>() : nullptr; }
Sprite* SpriteOf(GameObject* g) {
  Image* i = ImageOf(g);
  return i ? i->sprite : nullptr;
}

// 1-based place of `s` in `list`; 0 when it is not there.
int NumberOf(const std::vector<Sprite*>& list, Sprite* s) {
  if (!s) return 0;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == s) return static_cast<int>(i) + 1;
  return 0;
}

// Gives the 1-based place of the first glow that is enabled, or 0 when none is; empty entries are
// passed over but still count as places.
int Highlighted(const std::vector<Image*>& glows) {
  for (size_t i = 0; i < glows.size(); ++i)
    if (glows[i] && glows[i]->enabled()) return static_cast<int>(i) + 1;
  return 0;
}

// Switches off the animators of the object and of everything below it. The object itself must not
// be null.
void StopAnimators(GameObject* g) {
  if (auto* a = g->GetComponent<Animator>()) a->SetEnabled(false);
  for (int k = 0; k < g->childCount(); ++k) StopAnimators(g->GetChild(k));
}

// Text of nothing but blanks has no first character to find and gives an empty string. Otherwise,
// for two spaces, "ab" and a newline, a is 2 and b is 3, so two characters are kept.
std::string Trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}
}  // namespace

// ---- state and steps ----------------------------------------------------------------------

DressUp::LookState DressUp::CaptureLookState() const {
  // Layers are recorded depth first, each child before its own children. No names are stored:
  // position in the list is all that ties an entry to its object, so RestoreLookState must walk in
  // the same way.
  LookState s;
  const GameObject* backs[] = {LehngaDopata, SariDopata, Dpta8Part, Dpta9Part, DressPart5,
                               DressPart7,   DressPart10, DressPart13, Sari14part};
  // Back pieces follow the garment (their wear animations show them): not a step.
  auto walk = [&](auto&& self, GameObject* g) -> void {
    for (int k = 0; k < g->childCount(); ++k) {
      GameObject* c = g->GetChild(k);
      // Skips the whole branch under a back piece, not just the piece itself.
      if (std::find(std::begin(backs), std::end(backs), c) != std::end(backs)) continue;
      s.layers.emplace_back(c->activeSelf(), SpriteOf(c));
      self(self, c);
    }
  };
  if (MyChar) walk(walk, MyChar);
  for (auto f : kFlags) s.flags.push_back(this->*f);
  s.DressNo = DressNo, s.SariNo = SariNo, s.manglNo = manglNo, s.BGcounter = BGcounter;
  // The picture is kept beside the number because a background numbered 0 can only be restored
  // from its picture.
  s.bg = SpriteOf(Bg);
  for (const WornRow& r : kWornRows) s.glows.push_back(Highlighted(this->*r.glows));
  return s;
}

// Repeats the walk of CaptureLookState and hands out the entries in order. Adding or removing
// layers under MyChar between capture and restore would shift every later entry onto the wrong
// object.
void DressUp::RestoreLookState(const LookState& s, bool withBackground) {
  size_t at = 0;
  auto walk = [&](auto&& self, GameObject* g) -> void {
    for (int k = 0; k < g->childCount() && at < s.layers.size(); ++k) {
      GameObject* c = g->GetChild(k);
      // This must name the same pieces as the list in CaptureLookState; one piece skipped on only
      // one side would put the entries out of step.
      if (c == LehngaDopata || c == SariDopata || c == Dpta8Part || c == Dpta9Part || c == DressPart5 ||
          c == DressPart7 || c == DressPart10 || c == DressPart13 || c == Sari14part)
        continue;
      c->SetActive(s.layers[at].first);
      if (Image* i = ImageOf(c)) i->sprite = s.layers[at].second;
      ++at;
      self(self, c);
    }
  };
  if (MyChar) walk(walk, MyChar);
  for (size_t i = 0; i < std::size(kFlags) && i < s.flags.size(); ++i) this->*kFlags[i] = s.flags[i];
  DressNo = s.DressNo, SariNo = s.SariNo, manglNo = s.manglNo;
  for (size_t c = 0; c < std::size(kWornRows) && c < s.glows.size(); ++c) {
    // The whole row is cleared before the recorded number is lit, so the glow of the look being
    // replaced does not linger.
    Plain(this->*kWornRows[c].glows);
    Highlight(this->*kWornRows[c].glows, s.glows[c]);
  }
  if (withBackground) SetLookBackground(s.BGcounter, s.bg);
  // Comes last because back pieces are not in the state and are worked out from the garment layers
  // just restored.
  ShowBackPieces();
}

// A positive number picks one of the numbered backgrounds. Zero stands for the picture passed in
// as own, which the caller must supply.
void DressUp::SetLookBackground(int n, Sprite* own) {
  if (n > 0) {
    ShowBackground(n);
  } else {
    BGcounter = 0;
    if (Image* i = ImageOf(Bg)) i->sprite = own;
  }
}

// The back pieces of the garment shown, as its wear animation's end would show them.
void DressUp::ShowBackPieces() {
  // All back pieces go first, so those of the previous garment cannot stay behind the new one.
  RemoveAllBacks();
  if (Dress && Dress->activeSelf()) DressPartOnAfterWearing();
  if (Mexi && Mexi->activeSelf()) SariPartAfterWearing();
}

// True once the look is submitted, scoring is pending or the comparison has begun. It also logs
// the refusal, so callers can simply return.
bool DressUp::LookFrozen() const {
  if (!(SubmitTrue || ScoringPending() || ComparisonStarted)) return false;
  Debug::Log("Looks: the look has been handed in; it stays as it is");
  return true;
}

// The first call also stores start_, the look that ResetLook and PutOnQuietly go back to, so it
// has to run before the first change. While quietLook_ is set nothing is recorded, which keeps
// temporary dressing out of the history.
void DressUp::LookStep() {
  if (quietLook_) return;
  if (!started_) {
    start_ = CaptureLookState();
    started_ = true;
  }
  history_.Commit(CaptureLookState());
}

// ---- undo, redo, reset ------------------------------------------------------------------------

void DressUp::Undo() {
  if (LookFrozen()) return;
  // A change is recorded by the state before it, so the present look may not be in the history
  // yet. Committing it first gives Undo something to step back from and Redo something to return
  // to.
  LookStep();
  if (const LookState* s = history_.Undo()) RestoreLookState(*s);
  else Debug::Log("Looks: nothing to undo");
}

void DressUp::Redo() {
  if (LookFrozen()) return;
  LookStep();
  if (const LookState* s = history_.Redo()) RestoreLookState(*s);
  else Debug::Log("Looks: nothing to redo");
}

// The background is the setting, not the outfit: it stays.
void DressUp::ResetLook() {
  if (LookFrozen()) return;
  // Records the look about to be replaced, so the reset can be undone, and makes sure start_
  // exists before it is used below.
  LookStep();
  RestoreLookState(start_, false);
  LookStep();
}

// ---- putting a look on ------------------------------------------------------------------------

Look DressUp::CurrentLook() const {
  // Reads the numbers back from what the character shows: a worn layer's picture is looked up in
  // its row's list, so the third picture gives 3. A piece that is not worn, or whose picture is
  // not in the list, gives 0.
  Look look;
  for (size_t c = 0; c < std::size(kWornRows); ++c) {
    const WornRow& r = kWornRows[c];
    GameObject* layer = this->*r.layer;
    // Some rows are judged by their worn flag, the others by whether their layer is active.
    bool worn = r.byFlag ? this->*r.flag : layer && layer->activeSelf();
    look.items[c] = worn ? NumberOf(this->*r.sprites, SpriteOf(layer)) : 0;
  }
  look.background = BGcounter;
  return look;
}

// Items count from 1 and the lock keys from 0, so item 3 is governed by locks[2]. A piece without
// a key is free; one with a key is owned only when its preference is exactly 1. Numbers outside
// the row's list are never owned.
bool DressUp::Owns(int category, int item) const {
  if (category < 0 || category >= kLookCategories || item < 1) return false;
  if (item > static_cast<int>((this->*kWornRows[category].sprites).size())) return false;
  if (static_cast<size_t>(category) >= ItemLocks.size()) return true;
  const auto& locks = ItemLocks[static_cast<size_t>(category)];
  if (static_cast<size_t>(item) > locks.size() || locks[static_cast<size_t>(item - 1)].empty()) return true;
  return PlayerPrefs::GetInt(locks[static_cast<size_t>(item - 1)]) == 1;
}

// Builds a look on the character without recording steps and returns the names of the locked
// pieces it left off. start_ must already be set: WearLook sees to it through LookStep, and
// RefreshLookSlots sets it itself.
std::vector<std::string> DressUp::PutOnQuietly(const Look& look) {
  std::vector<std::string> locked;
  quietLook_ = true;
  // Starting from the opening look clears away whatever the new look does not mention. The
  // background is left alone here and set near the end.
  RestoreLookState(start_, false);
  auto wear = [&](size_t c) {
    int n = look.items[c];
    if (n <= 0) return;
    if (!Owns(static_cast<int>(c), n)) {
      // Becomes the piece's name and number, which WearLook shows to the player.
      locked.push_back(std::string(kWornRows[c].piece) + " " + std::to_string(n));
      return;
    }
    const WornRow& row = kWornRows[c];
    (this->*row.wear)(n);
  };
  // The main garment last: wearing one hides the others.
  for (size_t c = kMainGarments; c < std::size(kWornRows); ++c) wear(c);
  for (size_t c = 0; c < kMainGarments; ++c) wear(c);
  // For a look with background 0, the picture the scene started with is put back.
  SetLookBackground(look.background, start_.bg);
  ShowBackPieces();  // quiet wears play no animation
  quietLook_ = false;
  return locked;
}

// Recording before and after makes the whole outfit one step, so a single undo returns to the look
// worn before. Locked pieces do not stop the rest from being put on; they are listed in one
// message.
std::vector<std::string> DressUp::WearLook(const Look& look) {
  LookStep();
  std::vector<std::string> locked = PutOnQuietly(look);
  LookStep();
  if (!locked.empty()) {
    std::string pieces;
    for (const auto& p : locked) pieces += (pieces.empty() ? "" : ", ") + p;
    std::string text = "Locked, left off: " + pieces;
    Debug::Log("Looks: " + text);
    ShowToast(text, true);
  }
  return locked;
}

// ---- saved looks -------------------------------------------------------------------------------

namespace {
// Slots are numbered from 1, and a number outside the range is logged and refused.
bool SlotInRange(int slot) {
  if (slot >= 1 && slot <= DressUp::kLookSlots) return true;
  Debug::LogWarning("Looks: no slot " + std::to_string(slot) + " (1 to " + std::to_string(DressUp::kLookSlots) + ")");
  return false;
}

SavedLooks& Store() { return Engine::Current().Service<SavedLooks>(); }
std::string SceneKey() { return SceneManagement().activeSceneName(); }
}  // namespace

// A scene that is not found, or whose index exceeds kLookMaxScene, gets 0, so all such scenes
// share that index in their codes.
int DressUp::SceneIndex() const {
  int i = Engine::Current().scenes.BuildIndexOf(SceneKey());
  return i < 0 || i > kLookMaxScene ? 0 : i;
}

// Stores the look as a code under the scene's name, so each scene has its own set of slots. There
// is no LookFrozen check: saving changes nothing on the character, so a submitted look can still
// be kept.
void DressUp::SaveLook(int slot) {
  if (!SlotInRange(slot)) return;
  LookStep();
  std::string code = LookCode(CurrentLook(), SceneIndex());
  if (!Store().Put(SceneKey(), slot, code)) ShowToast("The look could not be stored: it is kept until you leave", true);
  Debug::Log("Looks: slot " + std::to_string(slot) + " holds " + code);
  ShowToast("Look saved in slot " + std::to_string(slot), false);
  RefreshLookSlots();
}

void DressUp::LoadLook(int slot) {
  if (!SlotInRange(slot) || LookFrozen()) return;
  auto looks = Store().List(SceneKey());
  auto it = looks.find(slot);
  if (it == looks.end()) {
    ShowToast("Slot " + std::to_string(slot) + " is empty", false);
    return;
  }
  // A stored code takes the same road as a pasted one, with the same checks, and can be undone
  // like any other look.
  ApplyLookCode(it->second);
}

// Empties the slot only; what the character is wearing does not change.
void DressUp::DeleteLook(int slot) {
  if (!SlotInRange(slot)) return;
  Store().Remove(SceneKey(), slot);
  Debug::Log("Looks: slot " + std::to_string(slot) + " emptied");
  RefreshLookSlots();
}

void DressUp::MyLooksOpen() {
  SoundsPlay();
  // Shown before the refresh, because RefreshLookSlots returns early while the panel is hidden.
  Show(MyLooksPanel, true);
  RefreshLookSlots();
}

void DressUp::MyLooksClose() {
  SoundsPlay();
  Show(MyLooksPanel, false);
}

// Each saved look is drawn as a small copy of the character wearing it: the look is
// put on for the copy and the character's own state put back in the same moment.
void DressUp::RefreshLookSlots() {
  // Drawing dresses the real character once for every readable slot, so the work is skipped when
  // there are no slots or the panel is closed.
  if (!MyChar || LookSlots.empty() || (MyLooksPanel && !MyLooksPanel->activeSelf())) return;
  auto looks = Store().List(SceneKey());
  const LookState own = CaptureLookState();
  const int carried = GameManager::Instance().BgCounter;  // the pictures must not move it
  // PutOnQuietly starts from start_, which is not set if the player opens the panel before any
  // step was recorded.
  if (!started_) {
    start_ = own;
    started_ = true;
  }
  for (size_t i = 0; i < LookSlots.size(); ++i) {
    GameObject* slot = LookSlots[i];
    Transform* at = slot ? slot->transform.Find("Figure") : nullptr;
    GameObject* figure = at ? at->gameObject() : nullptr;
    if (!figure) continue;
    // Goes from the last child to the first, so the remaining indices stay valid if a child leaves
    // the list as it is destroyed.
    for (int k = figure->childCount() - 1; k >= 0; --k) GameObject::Destroy(figure->GetChild(k));
    auto it = looks.find(static_cast<int>(i) + 1);
    Look look;
    // Slot i holds the look saved under i + 1. A code that cannot be read for this scene is drawn
    // as an empty slot.
    bool shown = it != looks.end() && ReadLookCode(it->second, SceneIndex(), look) == LookCodeError::None;
    if (Transform* empty = slot->transform.Find("Empty")) empty->gameObject()->SetActive(!shown);
    if (!shown) continue;
    // Locked pieces are left off the picture too; the returned list is not needed here.
    PutOnQuietly(look);
    GameObject* copy = GameObject::Instantiate(MyChar, figure);
    if (!copy) continue;
    // Running animators could change the layers of the copy, which has to keep the look it was
    // made with.
    StopAnimators(copy);
    // Fits the copy to the figure by height: a figure 300 high and a character 1200 high give a
    // scale of 0.25. The lower limit of 1 prevents a division by zero.
    float k = figure->transform.size.y / std::max(1.f, MyChar->transform.size.y);
    copy->transform.localScale = {k, k, 1};
    copy->transform.localPosition = {0, 0, 0};
    copy->transform.localEulerZ = 0;
  }
  // PutOnQuietly clears the flag at its end, so it has to be raised again to keep the restore out
  // of the history.
  quietLook_ = true;
  RestoreLookState(own);
  quietLook_ = false;
  GameManager::Instance().BgCounter = carried;
}

// ---- random looks and pins ---------------------------------------------------------------------

bool DressUp::Pinned(int category) const {
  // The background has no category number of its own, so its pin sits in one extra place after the
  // categories. Before the first pin the list is empty and everything counts as free.
  size_t at = category == kBackgroundTab ? static_cast<size_t>(kLookCategories) : static_cast<size_t>(category);
  return at < pins_.size() && pins_[at];
}

void DressUp::PinTab(int tab) {
  // A tab outside the table is treated like one without a category, and both are refused below.
  int c = tab >= 0 && tab < static_cast<int>(TabCategory.size()) ? TabCategory[static_cast<size_t>(tab)] : -1;
  if (c == -1) {
    Debug::LogWarning("Looks: tab " + std::to_string(tab) + " has nothing to pin");
    return;
  }
  // Makes room for all categories plus the background on first use. Later calls find the size
  // already right and leave the pins as they are.
  pins_.resize(kLookCategories + 1, false);
  size_t at = c == kBackgroundTab ? static_cast<size_t>(kLookCategories) : static_cast<size_t>(c);
  pins_[at] = !pins_[at];
  SoundsPlay();
  Debug::Log("Looks: tab " + std::to_string(tab) + (pins_[at] ? " pinned" : " unpinned"));
  ShowPins();
}

void DressUp::ShowPins() {
  for (size_t t = 0; t < TabPins.size() && t < TabCategory.size(); ++t)
    if (Image* pin = TabPins[t]) {
      // The -1 test comes first, so a tab with nothing to pin is drawn in the unpinned colour.
      bool on = TabCategory[t] != -1 && Pinned(TabCategory[t]);
      pin->color = on ? Color::FromBytes(251, 48, 170, 255) : Color{1, 1, 1, 0.45f};
    }
}

// Every category the pins leave free gets a piece the player owns: one main garment,
// a jewel of each kind, make-up and hair always; a top and the extras (gloves,
// shrug, mala, crown, shoes, bag, bouquet) half the time; a background.
void DressUp::RandomLook() {
  if (LookFrozen()) return;
  // Starting from the look being worn is what makes pins work: a pinned category is never written
  // to and keeps its number, even when that is 0.
  Look look = CurrentLook();
  auto owned = [&](int c) {
    std::vector<int> out;
    for (int n = 1; n <= static_cast<int>((this->*kWornRows[c].sprites).size()); ++n)
      if (Owns(c, n)) out.push_back(n);
    return out;
  };
  auto pick = [&](int c) {
    std::vector<int> from = owned(c);
    // The upper bound is inclusive, hence the minus one: with pieces 2, 5 and 7 owned, the draw is
    // 0 to 2. Owning nothing gives 0, so the category stays bare.
    return from.empty() ? 0 : from[static_cast<size_t>(Random::Range(0, static_cast<int>(from.size()) - 1))];
  };
  // The main garment: a pinned one that is worn stays and keeps the others off.
  bool keepGarment = false;
  std::vector<int> kinds;
  for (int c = 0; c < kMainGarments; ++c) {
    // A pinned garment category that is empty stays empty but does not block the others; only a
    // pinned one that is worn does. A free category takes part if the player owns something in it.
    if (Pinned(c)) keepGarment = keepGarment || look.items[static_cast<size_t>(c)] > 0;
    else if (!owned(c).empty()) kinds.push_back(c);
  }
  for (int c = 0; c < kMainGarments; ++c)
    if (!Pinned(c)) look.items[static_cast<size_t>(c)] = 0;
  if (!keepGarment && !kinds.empty()) {
    // The kind is drawn first and the piece second, so a kind with two pieces is as likely as one
    // with twenty.
    int c = kinds[static_cast<size_t>(Random::Range(0, static_cast<int>(kinds.size()) - 1))];
    look.items[static_cast<size_t>(c)] = pick(c);
  }
  for (int c = kMainGarments; c < kLookCategories; ++c) {
    if (Pinned(c)) continue;
    static constexpr int kSometimes[] = {3, 4, 5, 6, 11, 12, 13, 14};  // top and the extras
    bool sometimes = std::find(std::begin(kSometimes), std::end(kSometimes), c) != std::end(kSometimes);
    look.items[static_cast<size_t>(c)] = sometimes && Random::Range(0, 1) == 0 ? 0 : pick(c);
  }
  // Drawn from 1 upwards, so a random look always has a numbered background unless the background
  // is pinned.
  if (!Pinned(kBackgroundTab)) look.background = Random::Range(1, kLookBackgrounds);
  TaskPlay();
  WearLook(look);
  // The code is read back from the character after dressing, so it describes what was actually put
  // on.
  Debug::Log("Looks: random look " + LookCode(CurrentLook(), SceneIndex()));
}

// ---- look codes ---------------------------------------------------------------------------------

void DressUp::CopyLookCode() {
  std::string code = LookCode(CurrentLook(), SceneIndex());
  Engine::Current().device->SetClipboardText(code);
  Debug::Log("Look code: " + code);
  ShowToast("Look code copied: " + code, false);
}

// The text is trimmed, decoded and checked against this scene before anything is touched, so a
// refused code leaves the character as it was.
void DressUp::ApplyLookCode(const std::string& text) {
  if (LookFrozen()) return;
  std::string code = Trimmed(text);
  Look look;
  LookCodeError e = ReadLookCode(code, SceneIndex(), look);
  if (e == LookCodeError::None) {
    // A sound code names pieces this scene has, and one main garment at most.
    int garments = 0;
    for (size_t c = 0; c < std::size(kWornRows); ++c) {
      // In a scene with 12 pieces in a row, a code asking for number 13 there is refused.
      if (look.items[c] > static_cast<int>((this->*kWornRows[c].sprites).size())) e = LookCodeError::Damaged;
      if (c < kMainGarments && look.items[c] > 0) ++garments;
    }
    // Wearing one main garment hides the others, so a code with two could not be shown as written.
    if (garments > 1) e = LookCodeError::Damaged;
  }
  if (e != LookCodeError::None) {
    // The refused text may be anything that was on the clipboard, so it goes through Printable
    // before it reaches the log.
    Debug::Log("Looks: code " + Printable(code) + " refused");
    ShowToast(LookCodeRefusal(e), true);
    return;
  }
  SoundsPlay();
  WearLook(look);
  Debug::Log("Looks: code " + code + " put on");
}

void DressUp::PasteLookCode() { ApplyLookCode(Engine::Current().device->ClipboardText()); }

// ---- the "Why?" breakdown ----------------------------------------------------------------------

void DressUp::WhyOpen() {
  // A scene may have fewer text lines than are written here; the extra ones are dropped.
  auto line = [&](size_t i, const std::string& text) {
    if (i < WhyLines.size() && WhyLines[i]) WhyLines[i]->text = text;
  };
  if (IsMulti()) {
    // The title follows winingtrue alone, so it names the rival even while the last line still
    // says that nothing has been judged.
    if (WhyTitle) WhyTitle->text = winingtrue ? "Why you won" : "Why the rival won";
    auto both = [](const char* what, int mine, int theirs) {
      return std::string(what) + ": you " + std::to_string(mine) + ", rival " + std::to_string(theirs);
    };
    line(0, both("Dress", MyDressScore, OtherDressScore));
    line(1, both("Make-up", MyMakeUpScore, OtherMakeUpScore));
    line(2, both("Jewellery", MyJewlryScore, OtherJewlryScore));
    switch (decidedBy) {
      case ChallengeDecision::FullOutfit: line(3, "Decided by: your full outfit, every piece worn"); break;
      case ChallengeDecision::TimeUp: line(3, "Decided by: the clock, it ran out before a full outfit"); break;
      case ChallengeDecision::Draw: line(3, "Decided by: the judges' draw (7 in 9 for you)"); break;
      case ChallengeDecision::None: line(3, "Not judged yet"); break;
    }
  } else {
    // What the scoring saw; before any scoring, the flags as they are.
    const LookJudgement j = SubmitTrue ? judged_ : Judge();
    // The cases run from the strictest down: complete, then dressed with some group missing, then
    // no garment at all.
    if (WhyTitle) WhyTitle->text = j.complete() ? "A complete look" : j.dressed ? "A partial look" : "Not dressed";
    line(0, j.dressed ? "Garment: covered" : "Garment: missing (put on a dress, a sari, a short dress or a top)");
    line(1, j.jewel ? "Jewellery: covered" : "Jewellery: missing (add a necklace, earrings or a bracelet)");
    line(2, j.face ? "Face and make-up: covered"
                   : "Face and make-up: missing (add a skin tone, blush, eye shade, lipstick or a wig)");
    line(3, j.complete() ? "Every group is covered: style 8 or 9"
            : j.dressed  ? "Cover every group for a complete look (style 8 or 9)"
                         : "Without a garment the look cannot be scored");
  }
  SoundsPlay();
  Show(WhyPanel, true);
}

void DressUp::WhyClose() {
  SoundsPlay();
  Show(WhyPanel, false);
}

}  // namespace vel::game
