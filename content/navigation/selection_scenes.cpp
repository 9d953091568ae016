/*
 * Builds the free list and the challenge list from one events table with a single routine, where a
 * flag picks the texts, scenes, unlock keys and which lists of the selection component get filled.
 * That component is created first because the buttons, cards and pop-ups made later are bound to
 * it or stored in it. Cards start locked except the first free one, and a tap on a locked card
 * lands on its cover, which opens the locked pop-up.
 */
#include "content/analytics/design_tracking.h"
#include "content/events/event_table.h"
#include "content/navigation/nav_kit.h"
#include "content/navigation/navigation_scenes.h"
#include "content/settings.h"
#include "game/navigation/rating.h"
#include "game/navigation/scene_glue.h"
#include "game/navigation/selection_scene.h"
#include "game/state/keys.h"
#include "game/state/scene_names.h"

namespace vel::content {

namespace {

// Where the strip rests once it has slid in, and how far below it starts.
constexpr Vec3 kStripHome{3.5022f, -1690.276f, 0};
constexpr float kSlideFrom = 1900;
// Distance between neighbouring columns; cards are 500 wide, so it leaves a gap of 50. Strip
// width, ribbon width, sparkle spacing and card positions all derive from it.
constexpr float kPage = 550;

// One card in the form both modes share: `scene` becomes the argument of the card's EventName
// click, and `key` goes into the list of level names.
struct Card {
  int number;
  std::string title, card, scene, key;
};

void BuildSelection(Scene& s, bool freeMode) {
  SceneKit kit(s);
  GameObject* canvas = nav::MenuCanvas(kit, freeMode ? "bag/24" : "bag/2");
  GameObject* ctl = s.CreateObject("SelectionScene");
  auto* sel = ctl->AddComponent<game::SelectionScene>();
  sel->links = Settings().links;
  sel->SoundsArray = nav::ClickSounds(kit, ctl);

  kit.Bind(kit.Button(canvas, "Home", "ui/home", {-420, 830}, {150, 150}), sel, "Home");
  sel->CoinsAre = nav::CoinCounter(kit, canvas, {320, 840});
  vel::Text* title = kit.Label(canvas, "Title", freeMode ? "Events" : "Challenge Events", {0, 620}, {900, 140}, 84);
  title->color = nav::kWhite;
  title->bold = true;
  vel::Text* sub = kit.Label(canvas, "Subtitle", freeMode ? "Confirm a look to open the next event" : "Beat a rival in every event",
                             {0, 520}, {900, 80}, 44);
  sub->color = nav::kWhite;

  std::vector<Card> cards;
  for (const EventEntry& e : Events()) {
    // Free cards keep the event's own scene and key. Challenge cards swap the scene, and card 1
    // swaps its key too; from card 2 on they reuse the free event's key.
    if (freeMode) cards.push_back({e.number, e.title, e.card, e.scene, e.key});
    // Every challenge is played in the one multi scene; each opens with its free event.
    else cards.push_back({e.number, e.title, e.card, game::scenes::MultiVelmira,
                          e.number == 1 ? game::keys::MultiVelmira : e.key});
  }

  // The strip: a scroll view whose content slides up into place. It holds two cards a
  // column; the sparkle ribbon beneath, which bounds how far it can be dragged, ends
  // half a page past the last column.
  const int columns = (static_cast<int>(cards.size()) + 1) / 2;
  const float stripWidth = kPage * static_cast<float>(columns) + 100;
  // With 7 cards there are (7 + 1) / 2 = 4 columns, so the strip is 2300 wide and the ribbon 3300.
  // Centred on the content, the ribbon ends at x 1650: the last column at 1375 plus 275. A single
  // column gives a ribbon of zero width and no sparkles.
  const float ribbonWidth = 2 * kPage * static_cast<float>(columns - 1);
  GameObject* view = kit.Object(canvas, "Scroll View", {0, -kStripHome.y}, {1080, 1200});
  auto* scroll = view->AddComponent<ScrollView>();
  scroll->horizontal = true;
  scroll->vertical = false;
  scroll->SetEnabled(false);
  // The view's y cancels the content's resting y, so the strip comes to rest in the middle of the
  // canvas. Starting 1900 lower puts its top edge at -1350, below the canvas bottom at -960.
  GameObject* content = kit.Object(view, "Content", {kStripHome.x, kStripHome.y - kSlideFrom}, {stripWidth, 1100});
  scroll->content = content;
  sel->Content = content;

  GameObject* ribbon = kit.Object(content, "Content2", {0, -480}, {ribbonWidth, 120});
  const float sparkleStep = kPage / 2;
  // Sparkles stand 275 apart; the 137 is about half a step and centres each in its slot.
  for (int i = 0; i < static_cast<int>(ribbonWidth / sparkleStep); ++i) {
    GameObject* sp = kit.Image(ribbon, "Sparkle" + std::to_string(i + 1), i % 3 ? "fx/sparkle" : "ui/star",
                               {-ribbonWidth / 2 + sparkleStep * static_cast<float>(i) + 137.f, (i % 2) ? 30.f : -30.f},
                               {70, 70});
    sp->GetComponent<vel::Image>()->raycastTarget = false;
  }

  GameObject* strip = kit.Object(content, "Content1", {0, 0}, {stripWidth, 1000});
  // Half pop-up: what a locked card says.
  GameObject* body = nullptr;
  GameObject* lockedPopup = nav::Popup(kit, canvas, "LockedPopup", {860, 560}, "Locked", &body);
  // What opens a card: a look confirmed in the event before it (free), the challenge
  // itself and then the free event (challenge; the list words it as it stands).
  vel::Text* lt = kit.Label(body, "Text", freeMode ? "Confirm a look in the event before this one to open it."
                                                   : "Open this event in free mode first.",
                            {0, -20}, {720, 200}, 44);
  lt->color = nav::kInk;
  sel->LockedText = lt;
  // The cross is placed from the panel size, so this must match the size given to Popup. Content
  // for this panel has to be added before the next Popup call, which points `body` at another
  // panel.
  GameObject* crossHalf = nav::CloseCross(kit, body, "Crosshalf", {860, 560});
  kit.Bind(crossHalf, sel, "Crosshalf");
  kit.ClosedByEscape(lockedPopup, crossHalf);

  // These references choose the lists once for the whole loop. Each card adds one entry to all
  // three, so an index means the same card in each.
  auto& buttons = freeMode ? sel->FreeModeEvents_ButtonArray : sel->ChallengeModeEvents_ButtonArray;
  auto& locks = freeMode ? sel->FreeModeEvents_Array : sel->ChallengeModeEvents_Array;
  auto& names = freeMode ? sel->FreeMode_LevelsName : sel->Challenge_LevelsName;
  for (size_t i = 0; i < cards.size(); ++i) {
    const Card& c = cards[i];
    // Cards fill a column from the top before moving right: i = 0 is at (-275, 250), i = 1 at
    // (-275, -230) and i = 5 at (825, -230).
    Vec2 at{-kPage / 2 + kPage * static_cast<float>(i / 2), i % 2 ? -230.f : 250.f};
    std::string n = "Event" + std::to_string(c.number);
    GameObject* b = kit.Button(strip, n, c.card, at, {500, 300});
    vel::Text* t = kit.Label(b, "Name", c.title, {0, -120}, {480, 60}, 40);
    t->color = nav::kWhite;
    t->bold = true;
    kit.Bind(b, sel, "EventSelection", c.number);
    kit.Bind(b, sel, "EventName", c.scene);
    // The lock is a child of the card with the same size and its own button, so while shown it
    // covers the card and takes the tap. Its icon ignores taps so that they reach the lock.
    GameObject* lock = kit.Button(b, n + "Lock", "", {0, 0}, {500, 300});
    lock->GetComponent<vel::Image>()->color = {0.15f, 0.05f, 0.2f, 0.6f};
    kit.Image(lock, "Icon", "ui/lock", {0, 20}, {130, 130})->GetComponent<vel::Image>()->raycastTarget = false;
    kit.Bind(lock, sel, "SoundsPlay");
    kit.Bind(lock, nav::Switch(lock, lockedPopup), "Show");
    // The first free event is open from the start; everything else waits for its key.
    bool open = freeMode && c.number == 1;
    // Button and lock are set as opposites and must stay so: a card is either live or covered. In
    // the challenge list not even card 1 starts open.
    b->GetComponent<vel::Button>()->SetEnabled(open);
    lock->SetActive(!open);
    buttons.push_back(b->GetComponent<vel::Button>());
    locks.push_back(lock);
    names.push_back(c.key);
  }

  kit.Bind(kit.Button(canvas, "LeftBtn", "ui/back", {-470, 10}, {120, 120}), sel,
           "LeftClick");
  kit.Bind(kit.Button(canvas, "RightBtn", "ui/next", {470, 10}, {120, 120}), sel, "RightClick");

  if (freeMode) {
    kit.Bind(nav::TextButton(kit, canvas, "ChallengeBtn", "ui/button", {0, -700}, {620, 150}, "Challenge events", 50), sel,
             "MultiSelection");
  } else {
    GameObject* back = nav::TextButton(kit, canvas, "FreeEventsBtn", "ui/button", {0, -700}, {620, 150}, "Free events", 50);
    kit.Bind(back, sel, "SoundsPlay");
    kit.Bind(back, back->AddComponent<game::SceneOpener>(), "OpenScene",
             std::string(game::scenes::SelectionFreeMode));
  }
  GameObject* info = nav::RoundButton(kit, canvas, "InfoBtn", "ui/question", {-300, -860}, 130);
  GameObject* rate = nav::RoundButton(kit, canvas, "RateBtn", "ui/star", {300, -860}, 130);
  kit.Bind(rate, sel, "YesRateApp");

  // Pop-up 0: how the events open.
  GameObject* infoPopup = nav::Popup(kit, canvas, "InfoPopup", {900, 820}, "How to play", &body);
  vel::Text* it = kit.Label(body, "Text",
                            "Dress up for each event before the clock runs out. Finish a look to open the next "
                            "event, and spend your coins on locked items.",
                            {0, -20}, {760, 420}, 42);
  it->color = nav::kInk;
  GameObject* crossFull = nav::CloseCross(kit, body, "CrossFull", {900, 820});
  kit.Bind(crossFull, sel, "CrossFull");
  kit.ClosedByEscape(infoPopup, crossFull);
  kit.Bind(info, sel, "SoundsPlay");
  kit.Bind(info, nav::Switch(info, infoPopup), "Show");

  // Pop-up 2: the rating pop-up of every third visit.
  GameObject* ratePopup = nav::Popup(kit, canvas, "RatePopup", {880, 700}, "Love Velmira?", &body);
  vel::Text* rt = kit.Label(body, "Text", "Tell us with five stars!", {0, 40}, {760, 120}, 46);
  rt->color = nav::kInk;
  auto* popup = ctl->AddComponent<game::PopupHandler_Vek>();
  popup->rateUsPopUp = ratePopup;
  popup->SetEnabled(false);
  GameObject* rateNow = nav::TextButton(kit, body, "RateNow", "ui/button", {0, -160}, {460, 130}, "Rate now", 52);
  kit.Bind(rateNow, popup, "RateUs");
  kit.Bind(rateNow, sel, "CrossRate");
  kit.Bind(nav::CloseCross(kit, body, "CrossRate", {880, 700}), sel, "CrossRate");
  // Positions count: 0 is the info pop-up, 1 the locked one, 2 the rating one. Add a new pop-up at
  // the end to keep these indexes.
  sel->PopUps = {infoPopup, lockedPopup, ratePopup};

  if (freeMode) {
    sel->congoUnlockPanel = nav::ChallengeUnlockedPanel(kit, canvas);
  }
  TrackDesignEvents(s, {"LockedPopup", "InfoPopup", "RatePopup", "CongoUnlockPanel"});
}

}  // namespace

void BuildSelectionFreeModeScene(Scene& s) { BuildSelection(s, true); }
void BuildSelectionMultiEventsScene(Scene& s) { BuildSelection(s, false); }

}  // namespace vel::content
