// The challenge scene builder.
//   helpers · opponent lists · dressing view (clock, rival's portrait) ·
//   description cards · opponent's figure · submission board · challenge panels
// Portrait layout in design units (1080 x 1920, y up, origin at the centre).
#include "content/dressup/multi_scene.h"

#include "content/dressup/dressup_scene.h"
#include "content/dressup/companion_layer.h"
#include "content/events/event_scenes.h"
#include "content/navigation/nav_kit.h"
#include "content/scene_kit.h"
#include "game/analytics/analytics_buttons.h"
#include "game/ads/rewarded.h"
#include "game/dressup/dress_up.h"
#include "game/dressup/multi_panels.h"
#include "game/dressup/result_panels.h"
#include "game/progress/description_panels.h"

namespace vel::content {

using game::DressUp;

namespace {

const Color kWhite{1, 1, 1, 1};
const Color kInk{0.36f, 0.09f, 0.3f, 1};
const Color kPink = Color::FromBytes(251, 48, 170);
const Color kDim{0.08f, 0.02f, 0.1f, 0.6f};
// The tag art darkened: white labels on it read over any background.
const Color kLabelPlate{0.55f, 0.55f, 0.55f, 1};
constexpr Vec2 kFrame{600, 1200};
constexpr Vec2 kScreen{1080, 1920};
// Both axes shrink alike: the 600 x 1200 frame comes out at about 442 x 884 units.
constexpr float kFigureScale = 0.737f;

// ---- helpers -----------------------------------------------------------------------------------

Animator* Animate(GameObject* g, std::vector<AnimState> states, std::string defaultState, bool enabled) {
  // Every call makes a controller of its own, so changing one object's states leaves the others
  // alone. With enabled false the states are in place, but the animator has to be switched on
  // before anything moves.
  auto c = std::make_shared<AnimatorController>();
  c->states = std::move(states);
  c->defaultState = std::move(defaultState);
  auto* a = g->AddComponent<Animator>();
  a->controller = c;
  a->SetEnabled(enabled);
  return a;
}

// A turning spinner, idle until its animator is enabled.
void Spinner(GameObject* g) {
  // One turn takes 1.2 seconds and ends at -360 degrees, the same angle as the start, so the loop
  // has no visible jump.
  Animate(g, {AnimLoop("Spin", 1.2f, {{"", AnimProperty::RotationZ, {{0, 0}, {1.2f, -360}}}})}, "Spin", false);
}

// Carries what the build steps share. The scene, the table and the parts are held by reference, so
// a builder must not outlive the call that made it. The steps talk to each other mainly through
// the controller's fields: one step stores a widget there and a later one reads it back.
struct ChallengeBuilder {
  Scene& s;
  const ChallengeTable& t;
  DressUpSceneParts& parts;
  SceneKit kit;
  DressUp* d;

  Sprite* Sp(const std::string& path) { return Engine::Current().resources.LoadSprite(path); }

  // Keeps the order and adds one entry per path, so index i of the result belongs to path i of the
  // table.
  std::vector<Sprite*> Sprites(const std::vector<std::string>& paths) {
    std::vector<Sprite*> v;
    for (const auto& p : paths) v.push_back(Sp(p));
    return v;
  }

  // Wraps the kit's label to set colour and weight in one call; without them the text is plain and
  // in ink.
  Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vec2 pos, Vec2 size, int font,
              Color color = kInk, bool bold = false) {
    Text* l = kit.Label(parent, name, text, pos, size, font);
    l->color = color;
    l->bold = bold;
    return l;
  }

  // For decoration: with raycastTarget off the picture lets taps through to the button or card it
  // lies on. Anything that must block taps is made with kit.Image instead.
  GameObject* Picture(GameObject* parent, const std::string& name, const std::string& sprite, Vec2 pos, Vec2 size) {
    GameObject* g = kit.Image(parent, name, sprite, pos, size);
    g->GetComponent<Image>()->raycastTarget = false;
    return g;
  }

  // A hidden full-screen dim that takes the taps, with a card on it.
  GameObject* Panel(const std::string& name, Vec2 size, const std::string& title, GameObject** card) {
    // The root covers the whole screen and is what gets shown or hidden; the card goes back
    // through the out parameter for the caller to fill. The title sits 120 units below the card's
    // top edge: on a card 780 high that is y 270.
    GameObject* root = kit.Image(parts.panels, name, "", {0, 0}, kScreen, kDim);
    GameObject* c = kit.Image(root, "Card", "ui/panel", {0, 40}, size);
    if (!title.empty()) Label(c, "Title", title, {0, size.y / 2 - 120}, {size.x - 140, 110}, 66, kPink, true);
    root->SetActive(false);
    *card = c;
    return root;
  }

  GameObject* Pill(GameObject* parent, const std::string& name, const std::string& text, Vec2 pos,
                   Vec2 size = {360, 120}) {
    return nav::TextButton(kit, parent, name, "ui/button", pos, size, text, 50);
  }

  // A clock display "mm:ss" on a pill.
  GameObject* Clock(GameObject* parent, const std::string& name, Vec2 pos, const char* minName, const char* secName,
                    Text*& min, Text*& sec) {
    // Hands the two number labels back through the reference parameters, so whoever keeps the time
    // can rewrite them. Until then the clock reads 01:60. The colon at x 32 is halfway between the
    // minutes at -8 and the seconds at 72.
    GameObject* clock = kit.Image(parent, name, "ui/button", pos, {250, 96});
    clock->GetComponent<Image>()->color = Color::FromBytes(122, 75, 194);
    Picture(clock, "ClockIcon", "ui/clock", {-88, 0}, {78, 78});
    min = Label(clock, minName, "01", {-8, 0}, {80, 76}, 52, kWhite, true);
    Label(clock, "Colon", ":", {32, 4}, {26, 76}, 52, kWhite, true);
    sec = Label(clock, secName, "60", {72, 0}, {80, 76}, 52, kWhite, true);
    return clock;
  }

  void Build();
  void Lists();
  void DressingView();
  void Description();
  GameObject* OpponentFigure(GameObject* parent, Vec2 at);
  void Submission();
  void Panels();
  void Rules();
};

// ---- opponent lists ---------------------------------------------------------------------------------

void ChallengeBuilder::Lists() {
  // All lists are copied in the table's order, so an index means the same entry here and in the
  // table.
  d->Id_Array = t.opponentIds;
  d->MyId_Array = t.myIds;
  d->Icons_Array = Sprites(t.portraits);
  d->Icon_ArrayRound = Sprites(t.roundPortraits);
  d->CountryIcon_Array = Sprites(t.flags);
  d->OtherBackbg = Sprites(t.backdrops);
  // Every display of the player's picture has its own list, all in the profile's order.
  d->MyProfilePhotos = Sprites(t.profilePictures);
  d->MyIcon_ArrayRound = Sprites(t.profilePictures);
  // This check reports and goes on: the lists are already assigned, and a short one stays short.
  // Longer lists pass. The profile pictures are not part of it.
  if (t.opponentIds.size() < 14 || t.portraits.size() < 14 || t.roundPortraits.size() < 14 || t.flags.size() < 14 ||
      t.backdrops.size() < 14 || t.myIds.size() < 15)
    Debug::LogError("Challenge: " + t.wardrobe.sceneName + ": the opponent lists need 14 entries and the ids 15");
}

// ---- dressing view: the clock and the rival beside the character ---------------------------------------

void ChallengeBuilder::DressingView() {
  GameObject* canvas = parts.canvas;
  d->TimerObj = Clock(canvas, "TimerObj", {-15, 860}, "Min", "sec", d->Min, d->sec);
  // Same place and size as the clock, so the two would cover each other; the badge starts hidden
  // and whoever shows it has to hide the clock.
  GameObject* badge = kit.Image(canvas, "PracticeBadge", "ui/button", {-15, 860}, {250, 96});
  badge->GetComponent<Image>()->color = Color::FromBytes(122, 75, 194);
  badge->GetComponent<Image>()->raycastTarget = false;
  Label(badge, "Text", "Practice", {0, 0}, {220, 76}, 44, kWhite, true);
  badge->SetActive(false);
  d->PracticeBadge = badge;

  // The plate, emblem, check mark and spinner are children of this picture, so switching it on or
  // off takes them along. The check mark starts hidden on its own account and has to be shown
  // separately.
  GameObject* rival = kit.Image(canvas, "SceneOtherIcon", "", {410, 640}, {170, 170});
  rival->GetComponent<Image>()->raycastTarget = false;
  // On a plate of its own: the scene's background may be as dark as the ink.
  GameObject* plate = Picture(rival, "RivalPlate", "ui/tag", {0, -112}, {220, 66});
  plate->GetComponent<Image>()->color = kLabelPlate;
  Label(plate, "RivalLabel", "Rival", {0, 2}, {170, 50}, 36, kWhite, true);
  Picture(rival, "VsBadge", "ui/vs", {-62, 62}, {64, 64});
  Picture(rival, "ReadyMark", "ui/check", {62, -62}, {74, 74})->SetActive(false);
  GameObject* spinner = Picture(rival, "LoadingAnim", "ui/clock", {62, 62}, {70, 70});
  // The spinner's object is active but its animator is off, so it stands still until the
  // controller's LoadingAnim has its animator enabled.
  Spinner(spinner);
  rival->SetActive(false);
  d->SceneOtherIcon = rival;
  d->LoadingAnim = spinner;
  // No blank box while there is no flag: shown once one is set.
  d->SceneFlagIcon = Picture(canvas, "SceneFlagIcon", "", {410, 455}, {96, 60});
  d->SceneFlagIcon->GetComponent<Image>()->SetEnabled(false);
}

// ---- description: the two cards, the bars and the search ---------------------------------------------

void ChallengeBuilder::Description() {
  GameObject* card = parts.descriptionCard;
  // The card has to be attached to its panel already, because the panel is reached through it and
  // gets the MultiDescriptionPanel component below.
  GameObject* panel = card->parent();
  Picture(card, "Ribbon", "ui/tag", {0, 560}, {560, 140});
  Label(card, "Title", "Challenge!", {0, 562}, {480, 100}, 66, kWhite, true);
  Label(card, "Hint", "Dress up before the clock runs out and beat your rival in dress, make-up and jewels.",
        {0, 300}, {860, 110}, 36);

  // A holder for the search state: "Looking" shows from the start, "Found" and the spinner are
  // hidden. Changing the message means hiding one label and showing the other, as both stand at
  // the same spot.
  GameObject* connecting = kit.Object(card, "Connecting", {0, 420}, {800, 90});
  connecting->AddComponent<Text>();
  GameObject* searching = Picture(connecting, "Searching", "ui/clock", {-330, 0}, {80, 80});
  Spinner(searching);
  // Unlike the other spinners this one has its animator switched on at once, so it needs no more
  // than SetActive to turn.
  searching->GetComponent<Animator>()->SetEnabled(true);
  searching->SetActive(false);
  Label(connecting, "Looking", "Looking for a rival...", {20, 0}, {620, 80}, 48, kInk, true);
  Label(connecting, "Found", "Rival found!", {20, 0}, {620, 80}, 52, kPink, true)->gameObject()->SetActive(false);
  d->Connecting = connecting;

  // Added before the cards so that each part can be stored in it as soon as it is made.
  auto* m = panel->AddComponent<game::MultiDescriptionPanel>();

  // The player's card slides in from the left, the rival's from the right; their
  // plates and bars follow from the same side.
  GameObject* mine = kit.Image(card, "MyPanel", "ui/panel_small", {-900, -116}, {400, 600});
  mine->GetComponent<Image>()->color = Color::FromBytes(255, 232, 246);
  GameObject* face = kit.Object(mine, "Face", {0, 110}, {300, 300});
  Picture(face, "PhotoFrame", "ui/item_frame", {0, 0}, {280, 280});
  // Two pictures at one spot: the default below, the player's own above it, switched off until
  // there is one. The default is the first profile picture; the test for an empty list keeps index
  // 0 from being read when there is none.
  d->MyDefaultPhoto = Picture(face, "MyDefaultPhoto", t.profilePictures.empty() ? "" : t.profilePictures[0], {0, 0},
                              {240, 240})->GetComponent<Image>();
  d->MyPhoto = Picture(face, "MyPhoto", "", {0, 0}, {240, 240})->GetComponent<Image>();
  d->MyPhoto->SetEnabled(false);
  Label(face, "You", "You", {0, -172}, {200, 50}, 40, kPink, true);
  // A child of the sliding card, so the offsets add up: -900 and -700 put it at -1600. When the
  // card has come in, the plate is still 700 units to its left and needs a move of its own.
  GameObject* plate = Picture(mine, "MyIdPlate", "ui/tag", {-700, -173}, {350, 92});
  plate->GetComponent<Image>()->color = kLabelPlate;
  d->MyId = Label(plate, "MyId", "", {0, 2}, {300, 70}, 36, kWhite, true);
  GameObject* myBar = kit.Object(mine, "MyBarHolder", {-700, -258}, {340, 60});
  // This bar belongs to the description panel. The controller's own MyBar is another one, made in
  // Submission; the same goes for OtherBar.
  m->MyBar = nav::FillBar(kit, myBar, "MyBar", {0, 0}, {320, 40});
  m->MyPanel = mine;

  GameObject* other = kit.Image(card, "OtherPanel", "ui/panel_small", {900, -118}, {400, 600});
  other->GetComponent<Image>()->color = Color::FromBytes(236, 232, 255);
  GameObject* ofc = kit.Object(other, "Face", {0, 0}, {400, 600});
  // The rival's backdrop (a whole 1080x1920 scene) covers the card inside its
  // dashed border and is clipped there.
  GameObject* backFrame = kit.Object(ofc, "OtherBackbgFrame", {0, 5}, {350, 500});
  backFrame->AddComponent<RectMask>();
  // Keeps the 1080 x 1920 shape at a width of 350, which makes it about 622 high. The frame shows
  // 500 of that, so some 61 units are cut at the top and at the bottom.
  GameObject* back = Picture(backFrame, "OtherBackbgImage", "", {0, 0}, {350, 350 * 1920.f / 1080});
  back->GetComponent<Image>()->SetEnabled(false);
  // The controller and the panel share this one Image, so a change made through either is seen by
  // both.
  d->OtherBackbgImage = m->OtherBackbgImage = back->GetComponent<Image>();
  Picture(ofc, "Unknown", "ui/question", {0, 110}, {150, 150});
  // Made after the question mark and larger than it, 240 against 150, at the same centre: once
  // switched on, an opaque portrait covers the mark without its having to be hidden.
  GameObject* icon = Picture(ofc, "Icon", "", {0, 110}, {240, 240});
  icon->GetComponent<Image>()->SetEnabled(false);
  d->Icon = icon->GetComponent<Image>();
  d->countryIcon = Picture(ofc, "countryIcon", "", {120, 0}, {100, 62})->GetComponent<Image>();
  d->countryIcon->SetEnabled(false);  // shown with the first flag of the search
  GameObject* rivalPlate = Picture(ofc, "RivalPlate", "ui/tag", {0, -62}, {220, 66});
  rivalPlate->GetComponent<Image>()->color = kLabelPlate;
  Label(rivalPlate, "RivalLabel", "Rival", {0, 2}, {170, 50}, 38, kWhite, true);
  GameObject* oplate = Picture(other, "IdPlate", "ui/tag", {700, -171}, {350, 92});
  oplate->GetComponent<Image>()->color = kLabelPlate;
  d->Id = Label(oplate, "Id", "", {0, 2}, {300, 70}, 36, kWhite, true);
  GameObject* otherBar = kit.Object(other, "OtherBarHolder", {700, -252}, {340, 60});
  m->OtherBar = nav::FillBar(kit, otherBar, "OtherBar", {0, 0}, {320, 40});
  m->OtherPanel = other;

  // The badge drops in from above the card, shown only inside it: never cut by the
  // screen's edge, whatever the card's pop-in scale.
  GameObject* vrsDrop = kit.Object(card, "VrsDrop", {0, 0}, card->transform.size);
  vrsDrop->AddComponent<RectMask>();
  m->Vrs = Picture(vrsDrop, "Vrs", "ui/vs", {0, 1000}, {220, 220});
  GameObject* start = Pill(card, "Startbtn", "Start", {0, -540}, {380, 130});
  // Start stays hidden until the controller shows it through Startbtn.
  kit.Bind(start, d, "DescriptionCross");
  start->SetActive(false);
  d->Startbtn = start;
  // Beside the start control, shown with it: the same rival without the clock.
  GameObject* practice = nav::TextButton(kit, start, "PracticeBtn", "ui/button", {335, 0}, {250, 100}, "Practice", 38);
  practice->GetComponent<Image>()->color = Color::FromBytes(122, 75, 194);
  kit.Bind(practice, d, "StartPractice");
  d->PracticeButton = practice;
}

// ---- the opponent's figure: one slot per item kind, layered like the player's ------------------------------

GameObject* ChallengeBuilder::OpponentFigure(GameObject* parent, Vec2 at) {
  GameObject* fig = kit.Object(parent, "OtherCharacter", at, kFrame);
  // The scale sits on the figure's root, so the slots below can all use the full, unscaled frame.
  fig->transform.localScale = {kFigureScale, kFigureScale, 1};
  // Each slot fills the same frame at the same place, so art drawn to that frame lines up with no
  // offsets per item. Slots are layered in the order they are made, later ones on top: moving a
  // line below changes what covers what. Unless told otherwise a slot is empty and hidden.
  auto slot = [&](const char* name, const std::string& sprite = {}, bool shown = false) {
    GameObject* g = Picture(fig, name, sprite, {0, 0}, kFrame);
    g->SetActive(shown);
    return g;
  };
  const auto& w = t.wardrobe;
  // Gives an empty path for an empty list, since front() must not be called on one.
  auto first = [](const std::vector<std::string>& v) { return v.empty() ? std::string() : v.front(); };
  d->OtherLehngaDopta = slot("OtherLehngaDopta");
  d->OtherSariiDopta = slot("OtherSariiDopta");
  // The skin, hands, hair, eyes and lips start out shown, so the figure is a whole person before
  // any item is put on.
  d->OtherSkinTone = slot("OtherSkinTone", w[Category::SkinTone].empty() ? "" : w[Category::SkinTone][0].sprite, true);
  d->OtherNosePin = slot("OtherNosePin");  // shows a top, under the main garment
  d->OtherDress = slot("OtherDress");
  d->otherShortFrok = slot("otherShortFrok");  // shows the sari
  d->OtherShortDress = slot("OtherShortDress");
  d->OtherManglsutr = slot("OtherManglsutr");
  d->OtherNeclace = slot("OtherNeclace");
  d->OtherRightHand = slot("OtherRightHand", "hands/ch1", true);
  d->OtherLeftHand = slot("OtherLeftHand", "handleft/ch1", true);
  d->OtherGlasses = slot("OtherGlasses");  // shows gloves
  d->OtherBraclet = slot("OtherBraclet");
  d->OtherHandRightFront2 = slot("OtherHandRightFront2", first(w.handRightParts), true);
  d->OtherHandLeftFront2 = slot("OtherHandLeftFront2", first(w.handLeftParts), true);
  d->OtherHandRightFront = slot("OtherHandRightFront", "frontRight/1", true);
  d->OtherHandLeftFront = slot("OtherHandLeftFront", "frontLeft/1", true);
  // The glove slot lies below the front hand layers, so the fingers get a slot of their own made
  // after them. Attach ties the two slots together, with a folder prefix for each.
  CompanionLayer::Attach(d->OtherGlasses, slot("OtherGloveFingers"), "gloves/", "glovefingers/");
  d->OtherBag = slot("OtherBag");
  d->OtherBindiya = slot("OtherBindiya");  // shows a bouquet
  d->OtherShoes = slot("OtherShoes");
  d->OtherWigs = slot("OtherWigs", "hair/own", true);
  d->OtherEarings = slot("OtherEarings");
  d->OtherCrown = slot("OtherCrown");
  // Not stored in the controller: it stays as the base under the eye shade slot, which starts with
  // the same picture.
  slot("OtherEyes", "face/eye_default", true);
  d->OtherEyeShade = slot("OtherEyeShade", "face/eye_default", true);
  d->OtherLips = slot("OtherLips", "face/lips_default", true);
  d->OtherBlushOn = slot("OtherBlushOn");
  // Hides the figure as a whole; each slot keeps its own shown or hidden state for when the root
  // is activated.
  fig->SetActive(false);
  return fig;
}

// ---- submission board: portraits, bars, stars, the two figures, tags, board, banners ---------------------

void ChallengeBuilder::Submission() {
  // The numbers in the comments below are the children's indexes in this panel, and the order is
  // also the layering. A new child put in the middle would shift every later one, so add it at the
  // end or check whoever counts on the index.
  GameObject* panel = kit.Object(parts.panels, "SubmittingPanel", {0, 0}, kScreen);
  // 0: the background, with the photo controls shown at the end
  GameObject* bg = kit.Image(panel, "SubmitBg", t.wardrobe.background, {0, 0}, kScreen);
  // The photo controls are children of the background, so they do not take an index among the
  // panel's children.
  GameObject* cam = nav::RoundButton(kit, bg, "ResultCamera", "ui/camera", {-430, -830}, 130);
  kit.Bind(cam, d, "PicTake");
  cam->SetActive(false);
  GameObject* share = nav::RoundButton(kit, bg, "ResultShare", "ui/share", {430, -830}, 130);
  kit.Bind(share, d, "ShareScreen");
  share->SetActive(false);
  // 1, 2: where the player's copy and the rival's figure stand
  kit.Object(panel, "MySide", {-154, -150}, kFrame);
  GameObject* otherSide = kit.Object(panel, "OtherSide", {253, -150}, kFrame);
  // The offset adds to the side's own position: 253 + 20 and -150 + 14 place the figure's centre
  // at (273, -136) on the panel.
  d->OtherCharacter = OpponentFigure(otherSide, {20, 14});

  // 3: header with both portraits, the versus emblem and the style scores
  GameObject* header = kit.Image(panel, "Header", "ui/panel_small", {0, 690}, {1060, 470});
  header->GetComponent<Image>()->color = {1, 1, 1, 0.94f};
  GameObject* myIcon = Picture(header, "MyIcon", "", {-380, 70}, {180, 180});
  myIcon->GetComponent<Image>()->SetEnabled(false);
  d->MyIcon = myIcon->GetComponent<Image>();
  d->OtherIcon = Picture(header, "OtherIcon", "", {380, 70}, {180, 180})->GetComponent<Image>();
  Label(header, "MyName", "You", {-380, -55}, {240, 50}, 40, kPink, true);
  Label(header, "OtherName", "Rival", {380, -55}, {240, 50}, 40, kPink, true);
  GameObject* vrs = Picture(header, "Vrs", "ui/vs", {0, 70}, {190, 190});
  // Swells to 1.3 and is back at 1 after 0.8 seconds, while a full turn brings it to its starting
  // angle: the emblem ends exactly as it began and can be played again.
  Animate(vrs, {AnimOnce("VrsBack", 0.8f, {{"", AnimProperty::ScaleXY, {{0, 1}, {0.3f, 1.3f}, {0.8f, 1}}},
                                            {"", AnimProperty::RotationZ, {{0, 0}, {0.8f, 360}}}})},
          "", true);
  d->Vrs = vrs;
  d->MyScore = Label(header, "MyScore", "0", {-180, 70}, {140, 120}, 96, kPink, true);
  d->OtherScore = Label(header, "OtherScore", "0", {180, 70}, {140, 120}, 96, kPink, true);

  // 4: the two score bars
  GameObject* bars = kit.Object(panel, "Bars", {0, 545}, {1080, 60});
  // Two bars 420 wide, centred 270 to either side, leave 120 units free in the middle.
  d->MyBar = nav::FillBar(kit, bars, "MyBar", {-270, 0}, {420, 40});
  d->OtherBar = nav::FillBar(kit, bars, "OtherBar", {270, 0}, {420, 40});

  // 5, 6: a star slot per category; its first child is the star the winner gets
  auto stars = [&](const char* name, float x) {
    // Three slots at x -110, 0 and 110. The group and each inner star are hidden separately, so
    // showing the group gives three empty slots and a won star has to be switched on by itself.
    GameObject* g = kit.Object(panel, name, {x, 405}, {360, 100});
    for (int k = 0; k < 3; ++k) {
      GameObject* slot = Picture(g, "Slot" + std::to_string(k + 1), "ui/star_empty", {-110.f + 110.f * k, 0}, {96, 96});
      Picture(slot, "Star", "ui/star", {0, 0}, {96, 96})->SetActive(false);
    }
    g->SetActive(false);
    return g;
  };
  d->YourStars = stars("YourStars", -270);
  d->OtherStars = stars("OtherStars", 270);

  // 7: the category tags rise from below, one at a time
  GameObject* tags = kit.Object(panel, "Tags", {0, -380}, {1080, 200});
  // The order is the index into ResultsTag: 0 dress, 1 make-up, 2 jewellery.
  const char* names[] = {"Dress", "Make-up", "Jewellery"};
  for (int k = 0; k < 3; ++k) {
    // The holder's -380 and the tag's -1300 add up to -1680, well below the screen's lower edge at
    // -960. A tag that is activated is therefore still out of sight until it is moved up.
    GameObject* tag = Picture(tags, std::string("ResultsTag") + std::to_string(k + 1), "ui/tag", {0, -1300}, {460, 124});
    Label(tag, "Label", names[k], {0, 2}, {400, 90}, 58, kWhite, true);
    Animate(tag, {AnimLoop("TagGlow", 1.2f, {{"", AnimProperty::ScaleXY, {{0, 1}, {0.6f, 1.08f}, {1.2f, 1}}}})},
            "TagGlow", false);
    tag->SetActive(false);
    d->ResultsTag.push_back(tag);
  }

  // 8: the board flips open, shows the category's two scores and calls back at its end
  GameObject* board = kit.Image(panel, "Board", "ui/board", {0, -600}, {820, 460});
  Label(board, "Title", "Judges' scores", {0, 150}, {700, 80}, 50, kPink, true);
  Label(board, "YouLabel", "You", {-200, 60}, {240, 60}, 44, kInk, true);
  Label(board, "RivalLabel", "Rival", {200, 60}, {240, 60}, 44, kInk, true);
  Picture(board, "YouFrame", "ui/item_frame", {-200, -75}, {170, 170});
  Picture(board, "RivalFrame", "ui/item_frame", {200, -75}, {170, 170});
  // Placed over the rival's score frame, at the same (200, -75).
  GameObject* sparkles = kit.Object(board, "Sparkles", {200, -75}, {300, 300});
  auto* p = sparkles->AddComponent<ParticleSystem>();
  p->sprites = {Sp("fx/sparkle"), Sp("ui/star")};
  p->count = 30;
  sparkles->SetActive(false);
  GameObject* types = kit.Object(board, "ScoreTypes", {0, 0}, {820, 460});
  // The three labels of a side lie on top of each other, at x -200 for the player and 200 for the
  // rival. Show one category's pair at a time and hide the last, or the numbers overlap.
  auto score = [&](const char* name, float x) {
    Text* l = Label(types, name, "0", {x, -75}, {150, 130}, 100, kPink, true);
    l->gameObject()->SetActive(false);
    return l;
  };
  d->DressScoreYou = score("DressScoreYou", -200);
  d->MakeUpScoreYou = score("MakeUpScoreYou", -200);
  d->JewllaryScoreYou = score("JewllaryScoreYou", -200);
  d->DressScoreOther = score("DressScoreOther", 200);
  d->MakeUpScoreOther = score("MakeUpScoreOther", 200);
  d->JewllaryScoreOther = score("JewllaryScoreOther", 200);
  d->ScoreTypes = types;
  // Opens from height 0, overshoots to 1.08 at 0.5 seconds and settles at 1. The AfterFlip event
  // sits on the last key, at 0.8 seconds, when the board has its full size; if the clip's length
  // changes, the event's time has to change with it.
  Animate(board,
          {AnimOnce("BoardFlip", 0.8f, {{"", AnimProperty::ScaleY, {{0, 0}, {0.5f, 1.08f}, {0.8f, 1}}}},
                    {{0.8f, "AfterFlip", {}}})},
          "BoardFlip", true);
  board->AddComponent<game::BoardScore>();
  board->SetActive(false);
  d->Board = board;

  // 9: the winner banners over each side
  GameObject* banners = kit.Object(panel, "Banners", {0, 0}, kScreen);
  // Picture and words are siblings, both returned through the references, so showing or hiding a
  // banner means switching both objects.
  auto banner = [&](const char* img, const char* text, const char* words, float x, GameObject*& image,
                    GameObject*& label) {
    image = Picture(banners, img, "ui/winner", {x, 300}, {420, 134});
    image->SetActive(false);
    label = Label(banners, text, words, {x, 306}, {340, 80}, 50, kWhite, true)->gameObject();
    label->SetActive(false);
  };
  banner("YouWinningImg", "WinerTextMy", "You win!", -214, d->YouWinningImg, d->WinerTextMy);
  // The rival's banner uses x 273, the centre of the rival's figure (253 + 20).
  banner("OtherWinnerImg", "WinerTextOther", "Rival wins", 273, d->OtherWinnerImg, d->WinerTextOther);

  // 10: over the winner once she stands alone
  GameObject* ribbon = Picture(panel, "WinnerRibbon", "ui/winner", {0, 330}, {560, 180});
  Label(ribbon, "Text", "Winner!", {0, 6}, {460, 100}, 64, kWhite, true);
  ribbon->SetActive(false);

  // 11: on to the coins
  GameObject* next = Pill(panel, "NextbtnMultiEvent", "Next", {0, -830}, {380, 130});
  kit.Bind(next, d, "NextbtnClicked");
  next->SetActive(false);
  d->NextbtnMultiEvent = next;

  panel->SetActive(false);
  d->SubmittingPanel = panel;
}

// ---- challenge panels ------------------------------------------------------------------------------------

void ChallengeBuilder::Panels() {
  // One variable for all the panels: each Panel call points it at the new card, and the failure
  // helper below does so too. Widgets for a card must be added before the next panel is made.
  GameObject* card = nullptr;

  GameObject* wait = Panel("PanelForWait", {820, 780}, "Almost there...", &card);
  Label(card, "Text", "Your rival is putting on the last touches.", {0, 210}, {700, 70}, 36);
  GameObject* waitIcon = Picture(card, "WaitOtherIcon", "", {0, 50}, {220, 220});
  // The portrait is hidden as an object, the flag below through its Image component; each has to
  // be brought back the way it was put away.
  waitIcon->SetActive(false);
  d->WaitOtherIcon = waitIcon;
  d->WaitOtherFlag = Picture(card, "WaitOtherFlag", "", {135, -40}, {110, 69});
  d->WaitOtherFlag->GetComponent<Image>()->SetEnabled(false);  // until the rival's flag is set
  GameObject* loading = Picture(card, "WaitLoading", "ui/clock", {-135, 140}, {90, 90});
  Spinner(loading);
  d->WaitLoading = loading;
  // Takes the spinner's place at (-135, 140), so the spinner should go when the tick comes.
  d->WaitTick = Picture(card, "WaitTick", "ui/check", {-135, 140}, {100, 100});
  d->WaitTick->SetActive(false);
  Clock(card, "WaitClock", {0, -200}, "WaitMin", "WaitSec", d->WaitMin, d->WaitSec);
  d->PanelForWait = wait;

  GameObject* ask = Panel("WantToSubmitPanelBeforeTime", {860, 720}, "Submit now?", &card);
  Label(card, "Text", "Your rival is still dressing. Submit your look now, or keep styling?", {0, 60}, {720, 200}, 40);
  kit.Bind(Pill(card, "RestyleBtn", "Restyle", {-190, -200}, {330, 120}), d, "RestyleClicked");
  GameObject* confirm = Pill(card, "SubmitNowBtn", "Submit", {190, -200}, {330, 120});
  // Two listeners on one button: one hides this pop-up, the other passes the submission to the
  // controller. The Restyle button has the controller's handler alone, so nothing here closes the
  // pop-up for it.
  kit.Bind(confirm, nav::Switch(confirm, ask), "Hide");
  kit.Bind(confirm, d, "SubmitPanelActive");
  d->WantToSubmitPanelBeforeTime = ask;

  GameObject* undressed = Panel("UndressedPanel", {820, 660}, "Nothing to wear!", &card);
  Label(card, "Text", "Put on a dress, a sari, a short dress or a top before you submit.", {0, 50}, {680, 180}, 40);
  GameObject* ok = Pill(card, "UndressedOk", "OK", {0, -190}, {300, 120});
  kit.Bind(ok, nav::Switch(ok, undressed), "Hide");
  kit.Bind(ok, d, "OkaybtnOfFailed");
  d->UndressedPanel = undressed;

  // Both failure panels share this layout and its two handlers; they differ in name, title and
  // text.
  auto failure = [&](const char* name, const char* title, const char* text) {
    GameObject* f = Panel(name, {820, 720}, title, &card);
    Picture(card, "Clock", "ui/clock", {0, 140}, {130, 130});
    Label(card, "Text", text, {0, -20}, {680, 150}, 40);
    kit.Bind(nav::RoundButton(kit, card, "Home", "ui/home", {-200, -220}, 130), d, "MainSelectionGo");
    kit.Bind(Pill(card, "Retry", "Try again", {110, -220}, {340, 120}), d, "Next");
    return f;
  };
  GameObject* failedMulti = failure("FailedPanelOfMulti", "Time's up!", "Your rival wins this round. Be quicker next time!");
  auto* fp = failedMulti->AddComponent<game::FailedPanel>();
  // These are copies of the pointers as they stand now, so the submit question above and the clock
  // from DressingView must exist by this point, or the panel would hold nulls.
  fp->WantToExitPanel = d->WantToSubmitPanelBeforeTime;
  fp->TimerPanel = d->TimerObj;
  d->FailedPanelOfMulti = failedMulti;
  d->FailedPopUpAfterTime =
      failure("FailedPopUpAfterTime", "Out of time", "The clock ran out before your model was dressed.");

  // Time's up: ten seconds to submit, buy 20 s or watch a video for them.
  GameObject* up = Panel("TimesUpPanel", {860, 1000}, "Time's up!", &card);
  Picture(card, "Clock", "ui/clock", {0, 250}, {150, 150});
  Text* count = Label(card, "Countdown", "10", {0, 100}, {300, 150}, 120, kPink, true);
  Label(card, "Text", "Submit your look now, or get 20 more seconds.", {0, -20}, {740, 80}, 38);
  kit.Bind(Pill(card, "TimesUpSubmit", "Submit", {0, -160}, {440, 130}), d, "SubmitPanelActive");
  GameObject* buy = Pill(card, "GetMoreTimes", "+20 s", {-200, -340}, {360, 130});
  Picture(buy, "Coin", "ui/coin", {-130, 0}, {64, 64});
  // Display text: changing it does not change what GetMoreTimes charges.
  Label(buy, "Price", "300", {110, -2}, {110, 60}, 34, kWhite, true);
  // The button already has a centred label, found here by its name. It moves a little to the left
  // and up to make room for the coin on one side and the price on the other.
  if (Transform* l = buy->transform.Find("Label")) l->localPosition = {-10, 4, 0};
  kit.Bind(buy, d, "GetMoreTimes");
  GameObject* video = Pill(card, "GetTimeByVideo", "+20 s", {200, -340}, {360, 130});
  Picture(video, "VideoIcon", "ui/video", {-130, 0}, {70, 70});
  // The rewarded listener: a watched video gives the 20 s, anything else nothing.
  auto* listener = video->AddComponent<game::RewardVideoAdCaller_Vek>();
  // GetTimeByVideo hangs on the success list and not on the button. A tap plays the sound and asks
  // for the video; the time is granted when the listener reports success. Binding it to the button
  // directly would give the time for the tap alone.
  kit.BindList(listener->OnWatchVideoSuccess, video->name, d, "GetTimeByVideo");
  auto* offer = video->AddComponent<game::SendAnalyticsDetails>();
  offer->SceneName = "DressUp";
  offer->ReasonForCallingAd = "Extra Time";
  kit.Bind(video, d, "SoundsPlay");
  kit.Bind(video, listener, "CallRewardedVideo");
  auto* panel = up->AddComponent<game::TimesUpPanel>();
  // The panel is wired to the countdown label, to the failure panel made above and to the
  // controller's SemiFinalGrid. The last is copied as it is now, so it has to be set before this
  // step runs.
  panel->sec = count;
  panel->FailedPanel = failedMulti;
  panel->WantToModifyPanel = d->SemiFinalGrid;
  d->TimesUpPanel = up;
}

// The rules pop-up behind the question button: the game runs at a hundredth of its
// speed while it is read.
void ChallengeBuilder::Rules() {
  GameObject* root = kit.Image(parts.panels, "RulesPopup", "", {0, 0}, kScreen, kDim);
  GameObject* card = kit.Image(root, "Card", "ui/panel", {0, 40}, {880, 960});
  // The card starts at scale 0, so activating the root shows just the dim until the card is scaled
  // up.
  card->transform.localScale = {0, 0, 1};
  Label(card, "Title", "How to win", {0, 340}, {700, 110}, 66, kPink, true);
  Label(card, "Text",
        "Your rival dresses too. When you submit, the judges score dress, make-up and jewels. A complete look "
        "(dress, shoes, jewels, bag, crown, skin, blush, lips, eye shade and hair) always wins. Win or lose, you "
        "earn coins.",
        {0, 20}, {740, 480}, 38);
  GameObject* got = Pill(card, "Levebtn", "Got it", {0, -340}, {340, 120});
  auto* pop = root->AddComponent<game::DesciptionPanelOpen>();
  pop->Levebtn = got;
  // Closing takes both listeners: DisablePop on the pop-up component and Hide on the root. Escape
  // goes through the same button, so it runs both as well; deactivating the root directly would
  // skip DisablePop.
  kit.Bind(got, pop, "DisablePop");
  kit.Bind(got, nav::Switch(got, root), "Hide");
  kit.ClosedByEscape(root, got);
  root->SetActive(false);

  if (Transform* info = parts.canvas->transform.Find("InfoBtn")) {
    auto* b = info->gameObject()->GetComponent<Button>();
    // The button comes from the shared scene with listeners of its own. They are all dropped so
    // that a tap opens these rules instead, which is why the tap sound is bound again. If there is
    // no such button, the pop-up is built but not linked to anything here.
    b->onClick.RemoveAllListeners();
    kit.Bind(info->gameObject(), d, "SoundsPlay");
    kit.Bind(info->gameObject(), nav::Switch(info->gameObject(), root), "Show");
  }
}

// The order matters: Panels copies the clock that DressingView stored in the controller.
// Submission also comes before Panels and Rules, so the pop-ups are layered above the judging view
// on the shared canvas.
void ChallengeBuilder::Build() {
  Lists();
  DressingView();
  Description();
  Submission();
  Panels();
  Rules();
  d->CompletionSound = kit.Sound(d->gameObject(), "CompletionSound", "star");
  // The congratulation panel shows the challenge's own best score.
  if (Transform* best = d->Congo ? d->Congo->transform.Find("Card/Content/BestScore") : nullptr)
    if (auto* score = best->gameObject()->GetComponent<game::ScoringScene>()) score->SceneName = "Multi-VelmiraScore";
  // The path is looked up by child names, and the note is made only if both the panel and the path
  // exist; otherwise PracticeNote is left as it was.
  if (Transform* content = d->Congo ? d->Congo->transform.Find("Card/Content") : nullptr) {
    GameObject* note = kit.Image(content->gameObject(), "PracticeNote", "ui/panel_small", {190, 60}, {420, 420});
    note->GetComponent<Image>()->raycastTarget = false;
    Label(note, "Text", "Practice game: no coins, statistics, title or achievements were counted.", {0, 0},
          {360, 360}, 38, kInk, true);
    // Starts hidden, as a normal challenge does count; the controller holds it for practice games.
    note->SetActive(false);
    d->PracticeNote = note;
  }
}

}  // namespace

void BuildChallengeScene(Scene& s, const ChallengeTable& t) {
  // The shared builder goes first because it makes the controller, the canvases and the item
  // buttons that all the later steps work on.
  DressUpSceneParts parts = BuildDressUpScene(s, t.wardrobe);
  AddEventLocks(s, parts, t.wardrobe);
  // The values follow the order in which ChallengeBuilder declares its members, so reordering
  // those means changing this line too.
  ChallengeBuilder b{s, t, parts, SceneKit(s), parts.controller};
  b.Build();
  // Called last, when the challenge's own buttons are in the scene as well.
  TrackDressUpDesignEvents(s);
}

void BuildMultiVelmiraScene(Scene& s) { BuildChallengeScene(s, MultiVelmiraTable()); }

}  // namespace vel::content
