// The dress-up scene builder.
//   animations · character · top bar · item grids · tab bar ·
//   review controls · panels · emoji · sounds and effects
// Portrait layout in design units (1080 x 1920, y up): the character large in the
// middle, coins and home at the top, the item grid and the two-row tab bar along
// the bottom, pop-up panels centred on a canvas of their own.
#include "content/dressup/dressup_scene.h"

#include "content/dressup/companion_layer.h"
#include "content/dressup/look_controls.h"
#include "content/navigation/nav_kit.h"
#include "content/scene_kit.h"
#include "game/dressup/dress_up.h"
#include "game/ads/rewarded.h"
#include "game/dressup/result_panels.h"
#include "game/navigation/scene_glue.h"
#include "game/photo/general_script.h"
#include "game/photo/take_img.h"
#include "game/progress/achievements.h"
#include "game/progress/description_panels.h"
#include "game/progress/emojie_handler.h"
#include "game/ui_effects/ui_effects.h"

namespace vel::content {

using game::DressUp;

namespace {

const Color kWhite{1, 1, 1, 1};
const Color kPink = Color::FromBytes(251, 48, 170);
const Color kDim{0.08f, 0.02f, 0.1f, 0.6f};
// Every character layer uses this one frame at the same origin, so the pictures line up by how
// they are drawn inside it, not by positions set here.
constexpr Vec2 kFrame{600, 1200};
constexpr Vec2 kScreen{1080, 1920};
// Cells 170 wide set 190 apart leave a gap of 20, and a 142 thumbnail leaves a margin of 14 on
// each side of its cell.
constexpr float kCell = 170, kCellStep = 190, kThumb = 142;

// ---- animations ------------------------------------------------------------------------

AnimTrack Track(AnimProperty p, std::vector<AnimKey> keys) { return AnimTrack{"", p, std::move(keys)}; }

// Each call makes a controller of its own, so states are not shared between objects. With an empty
// defaultState no starting state is named, and a clip has to be asked for by its name.
Animator* Animate(GameObject* g, std::vector<AnimState> states, std::string defaultState = {}) {
  auto c = std::make_shared<AnimatorController>();
  c->states = std::move(states);
  c->defaultState = std::move(defaultState);
  auto* a = g->AddComponent<Animator>();
  a->controller = c;
  return a;
}

// Zoom onto the face (the face sits 410 units above the frame's centre), back from it,
// and the settle of the whole figure.
void CharacterZoom(GameObject* character, float y) {
  // At scale 1.8 the face moves from 410 to 738 above the frame's centre. Lowering the frame by
  // 740 cancels that, so with y = 170 the face ends near 168, where the middle of the figure was.
  const float faceY = y - 740, s = 1.8f;
  // The zoom back mirrors the zoom in, so the two join without a jump. The settle starts at 1.1
  // and y - 40 for the same reason as above: 410 * 1.1 - 40 = 411, so the face stays almost still
  // while the body shrinks.
  Animate(character, {
      AnimOnce("CharFaceZoom", 0.5f,
               {Track(AnimProperty::ScaleXY, {{0, 1}, {0.5f, s}}),
                Track(AnimProperty::PositionY, {{0, y}, {0.5f, faceY}})}),
      AnimOnce("CharFaceZoomBack", 0.5f,
               {Track(AnimProperty::ScaleXY, {{0, s}, {0.5f, 1}}),
                Track(AnimProperty::PositionY, {{0, faceY}, {0.5f, y}})}),
      AnimOnce("CharacterZoomOut", 0.4f,
               {Track(AnimProperty::ScaleXY, {{0, 1.1f}, {0.4f, 1}}),
                Track(AnimProperty::PositionY, {{0, y - 40}, {0.4f, y}})}),
  });
}

// A garment fades in; dresses and saris end with the event that shows their back piece.
void WearAnimation(GameObject* layer, const char* state, float length, const char* endEvent) {
  AnimState s = AnimOnce(state, length, {Track(AnimProperty::Alpha, {{0, 0}, {length, 1}})});
  // The event sits on the clip's last key, so it comes when the garment is fully opaque. A null
  // endEvent leaves the clip without one, as for ShortFroks.
  if (endEvent) s.events.push_back({length, endEvent, {}});
  Animate(layer, {s});
}

// ---- small builders ----------------------------------------------------------------------

struct Builder {
  // Held by reference, as is the table: both must outlive the builder, which lives only for one
  // BuildDressUpScene call.
  Scene& s;
  const WardrobeTable& t;
  SceneKit kit;
  // The controller that the build steps fill: they store the objects they make in its fields and
  // bind the buttons to its methods by name.
  DressUp* d;
  // Collects what the caller gets back. The steps also read it among themselves, so panels must be
  // set before the effects are built.
  DressUpSceneParts parts;

  // An empty path gives null without asking the resources. Callers that push the result into a
  // list still add an entry, so the indexes stay matched to the items.
  Sprite* Sp(const std::string& path) { return path.empty() ? nullptr : Engine::Current().resources.LoadSprite(path); }

  // Layers stack in the order they are created, later ones on top, so moving a call to this
  // changes what covers what. They take no taps, which leaves the figure from blocking anything
  // behind it.
  GameObject* Layer(GameObject* parent, const std::string& name, const std::string& sprite, bool shown) {
    GameObject* g = kit.Image(parent, name, sprite, {0, 0}, kFrame);
    g->GetComponent<Image>()->raycastTarget = false;
    g->SetActive(shown);
    return g;
  }

  Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vec2 pos, Vec2 size, int font,
              Color color = {0.25f, 0.1f, 0.3f, 1}) {
    Text* l = kit.Label(parent, name, text, pos, size, font);
    l->color = color;
    return l;
  }

  // A screen-wide backdrop that doubles as the panel's root: the card is made as its child, so
  // switching this one object shows or hides the whole panel. It starts hidden.
  GameObject* Dim(GameObject* parent, const std::string& name) {
    GameObject* g = kit.Image(parent, name, "", {0, 0}, kScreen, kDim);
    g->SetActive(false);
    return g;
  }

  GameObject* PillButton(GameObject* parent, const std::string& name, const std::string& text, Vec2 pos,
                         Vec2 size = {300, 110}) {
    GameObject* b = kit.Button(parent, name, "ui/button", pos, size);
    // The text box is 30 narrower and 20 lower than the button, so the default 300 x 110 leaves
    // 270 x 90 for the words.
    Label(b, "Label", text, {0, 0}, {size.x - 30, size.y - 20}, 48, kWhite)->bold = true;
    return b;
  }

  GameObject* RoundButton(GameObject* parent, const std::string& name, const std::string& icon, Vec2 pos,
                          float size = 150) {
    return kit.Button(parent, name, icon, pos, {size, size});
  }

  void Build();
  void Character(GameObject* canvas);
  void TopBar(GameObject* canvas);
  void Grids(GameObject* canvas);
  GameObject* Grid(Category c, GameObject* scroller);
  void TabBar(GameObject* canvas, const std::array<GameObject*, kCategories>& grids);
  void Review(GameObject* canvas);
  void Panels();
  void Emoji();
  void SoundsAndEffects(GameObject* root);
};

// ---- character ----------------------------------------------------------------------------

void Builder::Character(GameObject* canvas) {
  // The zoom clips write absolute positions, so they must be given the same y the figure is placed
  // at; otherwise the first clip played would shift it for good.
  const float y = 170;
  GameObject* character = kit.Object(canvas, "character", {0, y}, kFrame);
  CharacterZoom(character, y);
  // Three nested objects carry the animations: the zoom on character, the score pulse on
  // MainCharacter and the entrance on MyChar. Each writes its own scale and the nesting multiplies
  // them, so one clip does not overwrite another.
  GameObject* mainCharacter = kit.Object(character, "MainCharacter", {0, 0}, kFrame);
  Animate(mainCharacter,
          {AnimOnce("CharacterAnimScore", 1.2f, {Track(AnimProperty::ScaleXY, {{0, 1}, {0.6f, 1.06f}, {1.2f, 1}})})});
  GameObject* my = kit.Object(mainCharacter, "MyChar", {0, 0}, kFrame);
  Animate(my, {AnimOnce("FullCharShow", 0.8f, {Track(AnimProperty::ScaleXY, {{0, 0.94f}, {0.4f, 1.04f}, {0.8f, 1}})})});
  d->character = character;
  d->MainCharacter = mainCharacter;
  // Two fields name the same object, so a change made through one is seen through the other.
  d->MainObj = d->MyChar = my;

  const auto& skins = t[Category::SkinTone];
  // The model starts in the first skin tone of the table; with no tones the Char layer is still
  // made, only without a picture.
  const std::string tone1 = skins.empty() ? "" : skins.front().sprite;
  auto first = [](const std::vector<std::string>& v) { return v.empty() ? std::string() : v.front(); };

  // Children 0..5: back pieces (the four dress panels grouped), so that the garment
  // layers with wear animations are children 9, 10 and 11.
  d->LehngaDopata = Layer(my, "LehngaDopata", "back/lehnga_dopata", false);
  d->SariDopata = Layer(my, "SariDopata", "back/sari_dopata", false);
  d->Dpta8Part = Layer(my, "Dpta8Part", "back/dpta8", false);
  d->Dpta9Part = Layer(my, "Dpta9Part", "back/dpta9", false);
  // The group takes a single slot, child 4. Four separate panels here would push Dress from index
  // 9 to 12.
  GameObject* dressBacks = kit.Object(my, "DressBackParts", {0, 0}, kFrame);
  d->DressPart5 = Layer(dressBacks, "DressPart5", "back/dress5", false);
  d->DressPart7 = Layer(dressBacks, "DressPart7", "back/dress7", false);
  d->DressPart10 = Layer(dressBacks, "DressPart10", "back/dress10", false);
  d->DressPart13 = Layer(dressBacks, "DressPart13", "back/dress13", false);
  d->Sari14part = Layer(my, "Sari14part", "back/sari14", false);
  d->Char = Layer(my, "Char", tone1, true);
  d->DefaultDress = Layer(my, "DefaultDress", "default/dress", true);
  d->DefaultBlouse = Layer(my, "DefaultBlouse", "default/blouse", true);
  // Char, DefaultDress and DefaultBlouse take 6, 7 and 8, so these three land on 9, 10 and 11. A
  // layer added anywhere above them would shift those numbers.
  d->Dress = Layer(my, "Dress", "", false);
  d->Mexi = Layer(my, "Mexi", "", false);
  d->ShortFroks = Layer(my, "ShortFroks", "", false);
  WearAnimation(d->Dress, "LehngaAnim", 0.8f, "LehngeCall");
  WearAnimation(d->Mexi, "SariAnim", 0.8f, "SariCall");
  WearAnimation(d->ShortFroks, "SuitAnim", 0.6f, nullptr);
  // Only the two layers whose clips end with an event get this component; ShortFroks has no event
  // and goes without.
  d->Dress->AddComponent<game::DressAnimCall>();
  d->Mexi->AddComponent<game::DressAnimCall>();
  d->Top = Layer(my, "Top", "", false);
  d->Maglsutr = Layer(my, "Maglsutr", "", false);
  d->Mala = Layer(my, "Mala", "", false);
  d->Necklace = Layer(my, "Necklace", "", false);
  // The bare hands are shown from the start and lie under Gloves and Braclet, so a glove covers
  // them.
  d->RightHand = Layer(my, "RightHand", "hands/ch1", true);
  d->LeftHand = Layer(my, "LeftHand", "handleft/ch1", true);
  d->Gloves = Layer(my, "Gloves", "", false);
  d->Braclet = Layer(my, "Braclet", "", false);
  // These come after the gloves and bracelets and so are drawn over them. An empty parts list
  // gives a layer with no picture.
  d->HandRightPart = Layer(my, "HandRightPart", first(t.handRightParts), true);
  d->HandLeftPart = Layer(my, "HandLeftPart", first(t.handLeftParts), true);
  d->HandRightFront = Layer(my, "HandRightFront", "frontRight/1", true);
  d->HandLeftFront = Layer(my, "HandLeftFront", "frontLeft/1", true);
  // The fingers layer is created inside this call, which places it above the hand fronts and below
  // Bag. It starts hidden, and the companion shows it once the glove picture has a matching one.
  CompanionLayer::Attach(d->Gloves, Layer(my, "GloveFingers", "", false), "gloves/", "glovefingers/");
  d->Bag = Layer(my, "Bag", "", false);
  d->Bouquet = Layer(my, "Bouquet", "", false);
  d->Shoes = Layer(my, "Shoes", "", false);
  d->OldHair = Layer(my, "OldHair", "hair/own", true);
  d->HairNew = Layer(my, "HairNew", "", false);
  d->Earings = Layer(my, "Earings", "", false);
  d->Crown = Layer(my, "Crown", "", false);
  Layer(my, "Eyes", "face/eye_default", true);  // eye shades are lids only: the eyes stay
  // The same pictures that eyeShade and Lips begin with are kept on the controller as the
  // bare-face defaults; change them together with the layers below.
  d->DefaultEye = Sp("face/eye_default");
  d->DefaultLips = Sp("face/lips_default");
  d->eyeShade = Layer(my, "eyeShade", "face/eye_default", true);
  d->Lips = Layer(my, "Lips", "face/lips_default", true);
  d->Blush = Layer(my, "Blush", "", false);

  // A child of the canvas, not of the character, so the face zoom neither scales nor moves it.
  GameObject* flying = kit.Image(canvas, "Flying", "fx/heart", {400, 600}, {90, 90});
  flying->GetComponent<Image>()->raycastTarget = false;
  // The loop begins and ends at 600, so it repeats without a jump. Fly is also named as the
  // default state, unlike the other clips here, which name none.
  Animate(flying, {AnimLoop("Fly", 2.4f, {Track(AnimProperty::PositionY, {{0, 600}, {1.2f, 640}, {2.4f, 600}})})},
          "Fly");
  d->Flying = flying;
}

// ---- top bar -----------------------------------------------------------------------------

void Builder::TopBar(GameObject* canvas) {
  GameObject* coins = kit.Image(canvas, "CoinsPanel", "ui/coins_bar", {-330, 860}, {360, 100});
  d->CoinsAre = Label(coins, "CoinsAre", "00", {20, 0}, {200, 80}, 50, kWhite);
  d->CoinsAre->bold = true;
  GameObject* fx = kit.Object(coins, "CoinsParticle", {-150, 0}, {60, 60});
  auto* p = fx->AddComponent<ParticleSystem>();
  // One sprite is enough here: the bursts made in SoundsAndEffects fill the same list with
  // several.
  p->sprites = {Sp("ui/coin")};
  p->count = 24;
  p->speed = 420;
  p->startSize = 44;
  // Hiding the panel takes its text and particles with it. The home button is hidden separately
  // below, while InfoBtn stays visible.
  coins->SetActive(false);
  d->CoinsPanel = coins;

  GameObject* home = RoundButton(canvas, "Homebtn", "ui/home", {450, 860}, 120);
  kit.Bind(home, d, "HomeWithLookAsked");
  home->SetActive(false);
  d->Homebtn = home;
  kit.Bind(RoundButton(canvas, "InfoBtn", "ui/question", {315, 860}, 110), d, "SimpleDescriptionOpen");
}

// ---- item grids -----------------------------------------------------------------------------

GameObject* Builder::Grid(Category c, GameObject* scroller) {
  // The category's row supplies the names, the handler names and the pointers to the controller's
  // lists, so this one function serves every category without a switch.
  const CategoryRow& cat = CategoryOf(c);
  const auto& items = t[c];
  // White with zero alpha: the grid spans its whole row but paints nothing over the shared
  // GridBack.
  GameObject* grid = kit.Image(scroller, std::string(cat.name) + "Grid", "", {0, 0}, {1080, 240}, {1, 1, 1, 0});
  GameObject* content = kit.Object(grid, "Content", {0, 0}, {1080, 240});
  auto* sv = grid->AddComponent<ScrollView>();
  sv->content = content;
  // The row moves sideways only; its content is as high as the grid, so there is nothing to scroll
  // vertically.
  sv->horizontal = true;
  sv->vertical = false;
  grid->AddComponent<RectMask>();  // cells scrolled out of the row are neither drawn nor tappable
  // The centre of the first cell: -540 + 20 + 85 = -435, which puts its left edge 20 in from the
  // edge of the screen.
  const float x0 = -540 + 20 + kCell / 2;

  // The take-off cell holds slot 0, so items start one step to the right: item 1 is at -435 + 190
  // = -245.
  GameObject* remove = kit.Object(content, std::string(cat.name) + "Remove", {x0, 0}, {kCell, kCell});
  remove->AddComponent<Button>();
  kit.Image(remove, "Frame", "ui/item_frame", {0, 0}, {kCell, kCell});
  kit.Image(remove, "Icon", "ui/close", {0, 0}, {90, 90})->GetComponent<Image>()->raycastTarget = false;
  kit.Bind(remove, d, cat.remove);

  // References to the controller's own lists, reached through the row's member pointers, so the
  // pushes below fill the controller directly.
  std::vector<Sprite*>& sprites = d->*cat.sprites;
  std::vector<Image*>& glows = d->*cat.glows;
  // Needed before the indexing below. After the first category the size is already right and the
  // call changes nothing, so locks stored earlier are kept.
  d->ItemLocks.resize(kCategories);
  for (size_t i = 0; i < items.size(); ++i) {
    const WardrobeItem& item = items[i];
    // Handlers and cell names count from 1 while the lists count from 0: num 3 belongs to
    // sprites[2].
    const int num = static_cast<int>(i) + 1;
    // Sprites, glows, locks and itemButtons each get one entry per item, in table order, so one
    // index serves them all. Skipping an item in one list would misalign every item after it.
    sprites.push_back(Sp(item.sprite));
    GameObject* cell = kit.Object(content, std::string(cat.name) + "_" + std::to_string(num),
                                  {x0 + kCellStep * static_cast<float>(num), 0}, {kCell, kCell});
    auto* button = cell->AddComponent<Button>();
    // The glow is 16 larger than the frame drawn over it, so when lit it shows as a rim 8 wide.
    GameObject* glow = kit.Image(cell, "Glow", "ui/item_glow", {0, 0}, {kCell + 16, kCell + 16});
    // Only the image component is switched off, not the object: the frame is its child and has to
    // stay visible on unselected items.
    glow->GetComponent<Image>()->SetEnabled(false);
    kit.Image(glow, "Frame", "ui/item_frame", {0, 0}, {kCell, kCell});
    glows.push_back(glow->GetComponent<Image>());
    // The item's own tile picture, framed on what it draws (tools/art makes one per item).
    kit.Image(cell, "Icon", ThumbnailOf(item.sprite), {0, 0}, {kThumb, kThumb})
        ->GetComponent<Image>()->raycastTarget = false;
    kit.Bind(cell, d, cat.wear, num);
    // Pushed for free items too, as an empty string, so that the lock index still matches the
    // item.
    d->ItemLocks[static_cast<size_t>(c)].push_back(item.lock);
    parts.itemButtons[static_cast<size_t>(c)].push_back(cell);
    if (!item.lock.empty()) {
      // A locked item's own button is off and a lock button covers the cell, so a tap does not put
      // the item on. Both objects are needed to undo this, which is why they go out together with
      // the price.
      button->SetEnabled(false);
      // The overlay's object name is the item's lock string, so the lock can be told from the
      // object alone.
      GameObject* overlay = kit.Button(cell, item.lock, "ui/lock", {0, 0}, {kCell, kCell});
      Label(overlay, "Price", std::to_string(item.price), {0, -55}, {130, 44}, 34, kWhite)->bold = true;
      parts.locked[static_cast<size_t>(c)].push_back({cell, overlay, item.price});
    }
  }
  // The hand parts go with the skin tones and are loaded here so that they are filled once, not
  // once per category.
  if (c == Category::SkinTone) {
    for (const auto& p : t.handRightParts) d->HandRightParts.push_back(Sp(p));
    for (const auto& p : t.handLeftParts) d->HandLeftParts.push_back(Sp(p));
  }
  grid->SetActive(false);
  return grid;
}

// Builds the shared item row and one grid per category in it, all hidden and all in the same
// place, then hands them to TabBar, which ties each one to its tab.
void Builder::Grids(GameObject* canvas) {
  // With its centre at -560 and a height of 240 the row spans -680 to -440, just above the tab
  // bar, whose top is at -700.
  GameObject* scroller = kit.Object(canvas, "Scroller", {0, -560}, {1080, 240});
  // Opaque, as the tab bar: the zoomed character must not show through either.
  kit.Image(scroller, "GridBack", "ui/panel_small", {0, 0}, {1080, 250});
  std::array<GameObject*, kCategories> grids{};
  // The loop number is cast to a Category, so the enum has to run from 0 without gaps. The grids
  // are stored under the same number, which is how TabBar finds them.
  for (int c = 0; c < kCategories; ++c) grids[static_cast<size_t>(c)] = Grid(static_cast<Category>(c), scroller);
  scroller->SetActive(false);
  d->Scroller = scroller;
  for (const auto& p : t.lehngaDopatas) d->LehngaDopatas.push_back(Sp(p));
  for (const auto& p : t.sariDopatas) d->SariDopatas.push_back(Sp(p));
  // Comes after the loop because the tabs copy pointers out of grids; an entry not yet filled
  // would be stored as null.
  TabBar(canvas, grids);
}

// ---- tab bar ----------------------------------------------------------------------------------

void Builder::TabBar(GameObject* canvas, const std::array<GameObject*, kCategories>& grids) {
  // A height of 260 around -830 reaches down to -960, the bottom edge of the 1920 screen.
  GameObject* bar = kit.Object(canvas, "MainGrid", {0, -830}, {1080, 260});
  kit.Image(bar, "BarBack", "", {0, 0}, {1080, 260}, Color::FromBytes(92, 28, 96));
  // The two halves have buttons of their own (no toggle): garments, and make-up with jewels.
  const Color halfColour = Color::FromBytes(122, 75, 194);
  GameObject* dressHalf = RoundButton(bar, "DressHalfBtn", "ui/tab", {-465, 60}, 120);
  dressHalf->GetComponent<Image>()->color = halfColour;
  kit.Image(dressHalf, "Icon", "ui/tab_icon/1", {0, 0}, {84, 84})->GetComponent<Image>()->raycastTarget = false;
  kit.Bind(dressHalf, d, "DressItemBtnClicked");
  GameObject* makeUpHalf = RoundButton(bar, "MakeUpHalfBtn", "ui/tab", {-465, -60}, 120);
  makeUpHalf->GetComponent<Image>()->color = halfColour;
  kit.Image(makeUpHalf, "Icon", "ui/tab_icon/24", {0, 0}, {84, 84})->GetComponent<Image>()->raycastTarget = false;
  kit.Bind(makeUpHalf, d, "AccessoriesBtnClicked");

  GameObject* dressItem = kit.Object(bar, "DressItem", {0, 0}, {1080, 260});
  GameObject* makeUpItems = kit.Object(bar, "MakeUpItems", {0, 0}, {1080, 260});
  // Jewels sit inside the make-up half, so hiding MakeUpItems hides them as well, whatever their
  // own state.
  GameObject* accessories = kit.Object(makeUpItems, "AccessoriesItem", {0, 0}, {1080, 260});
  d->DressItem = dressItem;
  d->MakeUpItems = makeUpItems;
  d->AccessoriesItem = accessories;

  int count = 0;
  // The lists are sized by the highest tab number, not by the number of tabs, so numbers may have
  // gaps. Tabs 0, 1 and 5 give six slots, and 2 to 4 keep their null or -1. With no tabs the lists
  // are empty.
  for (const auto& tab : t.tabs) count = std::max(count, tab.number + 1);
  d->MainGridGlows.assign(static_cast<size_t>(count), nullptr);
  d->AllSubScrollers.assign(static_cast<size_t>(count), nullptr);
  d->TabCategory.assign(static_cast<size_t>(count), -1);
  d->TabPins.assign(static_cast<size_t>(count), nullptr);
  // A pin in the tab's corner: random looks leave a pinned category alone.
  auto pin = [&](GameObject* tab, int number, int category) {
    GameObject* p = kit.Button(tab, "Pin", "ui/star", {46, 34}, {46, 46});
    // Pins start faint, at 45% opacity. The image is stored in TabPins below so that the
    // controller can reach it by tab number.
    p->GetComponent<Image>()->color = {1, 1, 1, 0.45f};
    kit.Bind(p, d, "PinTab", number);
    // Written only here, so a tab without a pin keeps category -1 and a null pin. The Mangalsutra
    // tab is such a case.
    d->TabCategory[static_cast<size_t>(number)] = category;
    d->TabPins[static_cast<size_t>(number)] = p->GetComponent<Image>();
  };
  int placed[2] = {0, 0};
  for (const auto& tab : t.tabs) {
    // One counter per half. Jewels and make-up have different parents but share the counter, so
    // their tabs never get the same place.
    int& idx = placed[static_cast<int>(tab.half)];
    // Six to a row: index 0 is at (-310, 60), 5 at (440, 60) and 6 at (-310, -60). There are two
    // rows, so a half holds twelve tabs; index 12 would fall on the place of index 6.
    Vec2 pos{-310 + 150.f * static_cast<float>(idx % 6), idx < 6 ? 60.f : -60.f};
    ++idx;
    // The role is tested first because tab.grid is used only for Grid tabs; the other roles never
    // reach the category lookup.
    bool jewel = tab.role == TabRole::Grid && CategoryOf(tab.grid).shelf == Shelf::Accessories;
    GameObject* parent = tab.half == Half::Dress ? dressItem : jewel ? accessories : makeUpItems;
    GameObject* b = kit.Button(parent, "Tab" + std::to_string(tab.number), "ui/tab", pos, {130, 110});
    kit.Image(b, "Icon", tab.icon, {0, 0}, {84, 84}, Color::FromBytes(152, 152, 152))
        ->GetComponent<Image>()->raycastTarget = false;
    // Set for every role, while AllSubScrollers is filled only for Grid tabs. Code that walks both
    // lists by tab number has to expect null in the second.
    d->MainGridGlows[static_cast<size_t>(tab.number)] = b->GetComponent<Image>();
    switch (tab.role) {
      case TabRole::Grid:
        kit.Bind(b, d, "MainSelectionButton", tab.number);
        d->AllSubScrollers[static_cast<size_t>(tab.number)] = grids[static_cast<size_t>(tab.grid)];
        pin(b, tab.number, static_cast<int>(tab.grid));
        break;
      case TabRole::Background:
        kit.Bind(b, d, "BgChanger");
        // The background has no Category, so its own constant takes the place of one and lets the
        // tab be pinned like the rest.
        pin(b, tab.number, DressUp::kBackgroundTab);
        break;
      case TabRole::Mangalsutra: kit.Bind(b, d, "MagalsutrChange"); break;
    }
  }
  // The garment half is the one shown first.
  makeUpItems->SetActive(false);

  // The look is done: leave the dressing screen and confirm it.
  GameObject* ok = RoundButton(bar, "OkButton", "ui/check", {440, 500}, 140);
  // The button hangs on the bar, so it appears and goes with it. Its position is relative: -830 +
  // 500 = -330, clear of the item row that ends at -440. Both handlers below run from the one tap.
  kit.Bind(ok, d, "DoneMyChar");
  kit.Bind(ok, d, "OkBtnClickCameraOn");
  bar->SetActive(false);
  d->MainGrid = bar;
}

// ---- review controls ------------------------------------------------------------------------

void Builder::Review(GameObject* canvas) {
  GameObject* g = kit.Object(canvas, "SemiFinalGrid", {0, -800}, {1080, 200});
  // All the review buttons are children of this one object, so the controller shows or hides them
  // together through SemiFinalGrid.
  kit.Bind(RoundButton(g, "BackBtn", "ui/back", {-390, 0}), d, "BackBtnClicked");
  kit.Bind(RoundButton(g, "CameraBtn", "ui/camera", {-200, 0}), d, "GoForSS");
  kit.Bind(RoundButton(g, "ShareBtn", "ui/share", {-10, 0}), d, "ShareScreen");
  kit.Bind(PillButton(g, "PhotoModeBtn", "Photo mode", {-200, 170}, {320, 100}), d, "PhotoModeOpen");
  // A challenge look is submitted against the opponent instead of scored alone.
  const bool multi = t.sceneName.find("Multi") != std::string::npos;
  // Caption and handler follow from the same test on the scene name. Panels repeats that test for
  // the description and the achievement, so a challenge scene's name must contain Multi with this
  // exact spelling.
  kit.Bind(PillButton(g, "DoneButton", multi ? "Submit" : "Done", {300, 0}, {320, 130}), d,
           multi ? "Submitbtnclick" : "DoneBtn");
  // An arrow above Done shows where the look is handed in.
  vel::Text* arrow = kit.Label(g, "DoneArrow", "▼", {300, 140}, {100, 90}, 80);
  arrow->color = Color::FromBytes(251, 48, 170);
  arrow->gameObject()->AddComponent<game::DownArrowEffect>();
  g->SetActive(false);
  d->SemiFinalGrid = g;
}

// ---- panels ------------------------------------------------------------------------------------

void Builder::Panels() {
  GameObject* panels = kit.Canvas("Panels", 10);
  // Set at once, since Build passes it to the look controls and SoundsAndEffects hangs the
  // particles on it.
  parts.panels = panels;

  // Description: opens with the scene and closes by itself in free mode.
  GameObject* desc = Dim(panels, "DescriptionPanel");
  // Undoes the hidden start that Dim gives, since this panel opens with the scene.
  desc->SetActive(true);
  if (t.sceneName.find("Multi") != std::string::npos) {
    // The challenge description (cards, bars, search) is filled in by the challenge builder.
    GameObject* card = kit.Image(desc, "Card", "ui/panel", {0, 40}, {980, 1320});
    // The card starts at zero scale, so the active panel shows only its dimmed backdrop until
    // something grows the card. The caller gets the card through descriptionCard.
    card->transform.localScale = {0, 0, 1};
    parts.descriptionCard = card;
  } else {
    GameObject* card = kit.Image(desc, "Card", "ui/panel", {0, 60}, {700, 860});
    card->transform.localScale = {0, 0, 1};
    kit.Image(card, "Ribbon", "ui/tag", {0, 330}, {420, 120});
    // Within the ribbon's band, clear of its tails.
    Label(card, "Title", t.title, {0, 334}, {330, 80}, 60, kWhite)->bold = true;
    kit.Image(card, "Star", "ui/star", {0, 150}, {150, 150});
    Label(card, "Description", t.description, {0, -120}, {580, 380}, 40);
    GameObject* play = PillButton(card, "Levebtn", "Play", {0, -340}, {300, 110});
    kit.Bind(play, d, "DescriptionCross");
    // Escape is tied to the Play button, so both ways out go through DescriptionCross.
    kit.ClosedByEscape(desc, play);
    desc->AddComponent<game::DescriptionFreeMode>()->Levebtn = play;
    parts.descriptionCard = card;
  }
  d->DescriptionPanel = desc;

  GameObject* simple = Dim(panels, "SimpleDescription");
  GameObject* sc = kit.Image(simple, "Card", "ui/panel_small", {0, 100}, {700, 520});
  // Zero scale again: activating the panel is not enough to make the card visible, it has to be
  // scaled up too.
  sc->transform.localScale = {0, 0, 1};
  Label(sc, "Title", "How to play", {0, 170}, {560, 80}, 52, kPink)->bold = true;
  Label(sc, "Text",
        "Pick a tab, then tap an item to put it on. A dress, a sari, a short dress or a top, a jewel and some "
        "make-up make a complete look. Press the tick when you are ready.",
        {0, -40}, {600, 300}, 34);
  GameObject* closeSimple = RoundButton(sc, "CloseSimple", "ui/close", {310, 220}, 100);
  kit.Bind(closeSimple, d, "SimpleDescriptionCross");
  kit.ClosedByEscape(simple, closeSimple);
  d->SimpleDescription = simple;

  // Photo preview (the photo component fills and opens it).
  GameObject* photo = Dim(panels, "PanelForImage");
  // Created before the card and so drawn behind it: the white covers the screen around the
  // picture, not the picture.
  kit.Image(photo, "Flash", "", {0, 0}, kScreen, {1, 1, 1, 0.9f});
  GameObject* pc = kit.Image(photo, "Card", "ui/panel", {0, 60}, {820, 1240});
  d->CaptureImage = kit.Image(pc, "CaptureImage", "", {0, 80}, {600, 900})->GetComponent<Image>();
  // A sticker to play with on the picture: dragged about, it bounces home.
  kit.Image(pc, "Sticker", "fx/heart", {250, 450}, {110, 110})->AddComponent<game::QuilloDrag>();
  kit.Bind(RoundButton(pc, "ShareAutoBtn", "ui/share", {-200, -500}, 140), d, "ShareAutoImage");
  // The gallery shot pictures the look itself: the preview steps aside for it.
  auto* gallery = d->gameObject()->AddComponent<game::TakeImg>();  // stays active while the panel hides
  // What has to be out of the shot. The component itself sits on the controller's object, so
  // hiding the panel does not switch it off halfway.
  gallery->ToFlase = {photo};
  kit.Bind(RoundButton(pc, "SaveBtn", "ui/save", {0, -500}, 140), gallery, "CaptureScreenshot");
  GameObject* crossShot = RoundButton(pc, "CrossShotBtn", "ui/close", {200, -500}, 140);
  kit.Bind(crossShot, d, "CrossScreenShot");
  kit.ClosedByEscape(photo, crossShot);
  // Both fields name this one panel, so hiding it through either hides it for both.
  d->PanelForImage = d->PanelForCapture = photo;

  // Congratulation: card > content > character holder (the copy lands there).
  GameObject* congo = Dim(panels, "Congo");
  GameObject* cc = kit.Image(congo, "Card", "ui/panel", {0, 40}, {900, 1180});
  GameObject* content = kit.Object(cc, "Content", {0, 0}, {900, 1180});
  // As large as the model's own frame, so a copied figure keeps its layout. The offset of -210
  // leaves the right side to the coins, style and best score.
  kit.Object(content, "CharHolder", {-210, -10}, kFrame);
  GameObject* winner = kit.Image(content, "Winner", "ui/winner", {0, 520}, {520, 200});
  // The rank title the game earned, on the banner.
  d->TagText = Label(winner, "TagText", "", {0, 12}, {400, 110}, 64, kWhite);
  d->TagText->bold = true;
  d->TagText->glossed = true;
  Label(content, "Title", "Gorgeous look!", {0, 400}, {700, 90}, 62, kPink)->bold = true;
  kit.Image(content, "CoinIcon", "ui/coin", {110, 160}, {80, 80});
  // The reward component further down is given this same text, so the doubled amount appears where
  // the earned coins stood.
  d->EarningCoins = Label(content, "EarningCoins", "0", {250, 160}, {180, 90}, 64);
  Label(content, "StyleLabel", "Style", {220, 20}, {260, 60}, 40);
  d->StyleScoreTxt = Label(content, "StyleScoreTxt", "0", {190, -60}, {120, 100}, 80, kPink);
  Label(content, "StyleMax", "/ 9", {290, -70}, {120, 70}, 44);
  Label(content, "BestLabel", "Best", {160, -190}, {160, 60}, 40);
  // The component and the text it writes to share one object; the text is added afterwards and
  // handed over through Score.
  auto* best = kit.Object(content, "BestScore", {280, -190}, {100, 60})->AddComponent<game::ScoringScene>();
  best->Score = best->gameObject()->AddComponent<Text>();
  best->Score->fontSize = 44;
  best->Score->color = {0.25f, 0.1f, 0.3f, 1};
  best->SceneName = "BrisoletDressScore";
  GameObject* cont = kit.Object(content, "Continue", {0, -460}, {800, 140});
  // The buttons start at zero scale and are handed to the Congo component below, so they cannot be
  // seen when the panel first opens.
  cont->transform.localScale = {0, 0, 1};
  kit.Bind(RoundButton(cont, "HomeBtnCongo", "ui/home", {-220, 0}, 130), d, "MainSelectionGoForAds");
  GameObject* next = PillButton(cont, "NextBtnCongo", "Play again", {110, 0}, {360, 130});
  // Bound in both modes. Outside Multi scenes the same tap also calls LevelUp, so the button then
  // carries two handlers.
  kit.Bind(next, d, "Next");
  // A won free game left through Next counts towards its achievement.
  if (t.sceneName.find("Multi") == std::string::npos)
    kit.Bind(next, next->AddComponent<game::AchivementButton>(), "LevelUp");
  AddWhyButton(kit, d, content, {300, -330});
  // A rewarded video doubles this game's coins, once.
  GameObject* twice = PillButton(content, "DoubleReward", "   2x coins", {60, -320}, {290, 110});
  // The icon covers the left end of the button, which is what the leading spaces in the caption
  // make room for.
  kit.Image(twice, "VideoIcon", "ui/video", {-100, 0}, {60, 60})->GetComponent<Image>()->raycastTarget = false;
  auto* video = twice->AddComponent<game::RewardVideoAdCaller_Vek>();
  video->RewardInteger = 1;
  auto* reward = twice->AddComponent<game::AddCoinsAsReward>();
  reward->txt = d->EarningCoins;
  auto* hide = twice->AddComponent<game::PanelSwitch>();
  // These two hang on the video's success list, not on the button. The tap itself only plays a
  // sound and asks for the video, so without a success no coins are doubled and the button stays.
  kit.BindList(video->OnWatchVideoSuccess, twice->name, reward, "DoubleREward");
  // Hiding the button after the reward is what limits the doubling to one use per game.
  kit.BindList(video->OnWatchVideoSuccess, twice->name, hide, "Hide");
  kit.Bind(twice, d, "SoundsPlay");
  kit.Bind(twice, video, "CallRewardedVideo");
  congo->AddComponent<game::Congo>()->Continue = cont;
  d->Congo = congo;

  GameObject* failed = Dim(panels, "FailedPanel");
  GameObject* fc = kit.Image(failed, "Card", "ui/panel_small", {0, 60}, {820, 720});
  Label(fc, "Title", "Oh no!", {0, 250}, {600, 90}, 64, kPink)->bold = true;
  Label(fc, "Text", "Your model has nothing to wear. Put on a dress, a sari, a short dress or a top next time.",
        {0, 90}, {660, 180}, 36);
  kit.Image(fc, "CoinIcon", "ui/coin", {-60, -50}, {70, 70});
  d->Score1Text = Label(fc, "Score1Text", "0", {40, -50}, {140, 80}, 56);
  kit.Bind(RoundButton(fc, "HomeBtnFailed", "ui/home", {-200, -220}, 130), d, "MainSelectionGo");
  // Try again here and Play again on the other panel share the Next handler, so a change to it
  // affects both endings.
  kit.Bind(PillButton(fc, "RetryBtn", "Try again", {110, -220}, {340, 120}), d, "Next");
  AddWhyButton(kit, d, fc, {270, -50});
  failed->AddComponent<game::FailedPanel>();
  d->FailedPanel = failed;

  // Photo mode's bar along the bottom; its stickers go on a layer of the dressing canvas.
  GameObject* bar = kit.Object(panels, "PhotoModeBar", {0, -800}, {1080, 200});
  kit.Bind(PillButton(bar, "PhotoBgBtn", "Background", {-380, 0}, {270, 110}), d, "PhotoModeBackground");
  kit.Bind(PillButton(bar, "PhotoStickerBtn", "Sticker", {-110, 0}, {240, 110}), d, "PhotoModeSticker");
  // The gallery shot leaves the bar out of the picture and brings it back after.
  auto* photoSave = d->gameObject()->AddComponent<game::TakeImg>();
  // A second TakeImg on the controller's object, with its own list: the preview's save hides the
  // photo panel, this one hides the bar. Look them up through these bindings, since the type alone
  // does not tell them apart.
  photoSave->ToFlase = {bar};
  kit.Bind(RoundButton(bar, "PhotoSaveBtn", "ui/save", {80, 0}, 120), photoSave, "CaptureScreenshot");
  kit.Bind(RoundButton(bar, "PhotoShareBtn", "ui/share", {235, 0}, 120), d, "PhotoModeShare");
  GameObject* photoClose = RoundButton(bar, "PhotoModeCloseBtn", "ui/close", {400, 0}, 120);
  kit.Bind(photoClose, d, "PhotoModeClose");
  kit.ClosedByEscape(bar, photoClose);
  // The bar is a plain object without a dimmed backdrop, so it is hidden here by hand and leaves
  // the picture uncovered when open.
  bar->SetActive(false);
  d->PhotoModeBar = bar;
  d->StickerSprites = {Sp("ui/star"), Sp("ui/winner"), Sp("fx/sparkle")};

  // Asked before home takes a look that was never scored away.
  GameObject* leave = Dim(panels, "LeaveLookPanel");
  GameObject* lc = kit.Image(leave, "Card", "ui/panel_small", {0, 60}, {820, 620});
  Label(lc, "Title", "Leave this look?", {0, 200}, {700, 90}, 60, kPink)->bold = true;
  Label(lc, "Text", "It has not been scored, and it will not be kept.", {0, 60}, {660, 120}, 38);
  // The same handler as the home button on the congratulation panel: once confirmed, leaving takes
  // the same route.
  kit.Bind(PillButton(lc, "LeaveLookYes", "Leave", {-170, -170}, {280, 120}), d, "MainSelectionGoForAds");
  GameObject* stay = PillButton(lc, "LeaveLookNo", "Stay", {170, -170}, {280, 120});
  // The switch is put on the Stay button but aimed at the panel, so Hide closes the question and
  // changes nothing else.
  kit.Bind(stay, nav::Switch(stay, leave), "Hide");
  // Escape counts as Stay, so a stray key press does not throw the look away.
  kit.ClosedByEscape(leave, stay);
  leave->SetActive(false);
  d->LeaveLookPanel = leave;
}

// ---- emoji reactions ------------------------------------------------------------------------------

void Builder::Emoji() {
  GameObject* canvas = kit.Canvas("EmojiCanvas", 20);
  // Only marks a point, up and to the right of the middle; the handler gets it below with a bound
  // of 220 around it.
  GameObject* centre = kit.Object(canvas, "EmojiCenter", {170, 560}, {10, 10});
  GameObject* player = kit.Image(canvas, "EmojiPlayer", "", {0, 0}, {128, 128});
  player->GetComponent<Image>()->raycastTarget = false;
  // The same 0.2 as minTargetScale below, so the first showing starts from the smallest size
  // without a jump.
  player->transform.localScale = {0.2f, 0.2f, 1};
  auto* gif = player->AddComponent<game::PlayGif>();
  gif->rectTransform = player;
  gif->image = player->GetComponent<Image>();
  gif->scalingSpeed = 2;
  gif->animationSpeed = 8;
  gif->maxTargetScale = 1;
  gif->minTargetScale = 0.2f;
  player->SetActive(false);

  // The handler has an object of its own, which stays active while the player picture is hidden.
  auto* h = s.CreateObject("EmojieHandler")->AddComponent<game::EmojieHandler>();
  // Builds two reactions from the four pictures of a mood: one plays 1, 2, 3, 4 and the other 4,
  // 3, 2, 1. Each mood therefore needs files numbered 1 to 4.
  auto frames = [&](const std::string& mood) {
    game::Emoji e;
    for (int f = 1; f <= 4; ++f) e.sprites.push_back(Sp("emoji/" + mood + "/" + std::to_string(f)));
    // Built from reverse iterators over the first list, so it must come after the loop has filled
    // it. Only the pointers are copied; both reactions use the same sprites.
    game::Emoji back{{e.sprites.rbegin(), e.sprites.rend()}};
    return std::vector<game::Emoji>{e, back};
  };
  h->happyEmojies = frames("happy");
  h->sadEmojies = frames("sad");
  h->angryEmojies = frames("angry");
  h->centerPoint = centre;
  h->boundsFromCenter = 220;
  h->canvas = canvas;
  h->emojiPlayer = player;
  h->playgif = gif;
  h->emojiCount = 1;
}

// ---- sounds and effects -----------------------------------------------------------------------------

void Builder::SoundsAndEffects(GameObject* root) {
  GameObject* sounds = kit.Object(root, "Sounds");
  // Object and clip share a name numbered from 1, so click1 to click4 land at indexes 0 to 3 of
  // the list.
  auto many = [&](const char* name, int n, std::vector<AudioSource*>& out) {
    for (int i = 1; i <= n; ++i) out.push_back(kit.Sound(sounds, name + std::to_string(i), name + std::to_string(i)));
  };
  many("click", 4, d->SoundsArray);
  many("item", 6, d->TaskArray);
  many("appreciation", 10, d->Appreciation);
  d->CelebrationSound = kit.Sound(sounds, "CelebrationSound", "celebration");
  d->ConfettiSound = kit.Sound(sounds, "ConfettiSound", "confetti");
  d->Camerasound = kit.Sound(sounds, "Camerasound", "camera");
  d->CloseSound = kit.Sound(sounds, "CloseSound", "close");
  // Both music tracks loop and are marked as music, which the other sounds here are not.
  d->SelectionMusic = kit.Sound(sounds, "SelectionMusic", "music_menu");
  d->SelectionMusic->loop = true;
  d->SelectionMusic->music = true;
  d->GameMusic = kit.Sound(sounds, "GameMusic", "music_game");
  d->GameMusic->loop = true;
  d->GameMusic->music = true;
  // Only the game track starts by itself; the selection music has to be started.
  d->GameMusic->playOnAwake = true;

  // Hangs on the panels canvas, so Panels must have run first. All the bursts share this one spot,
  // 300 above the middle.
  GameObject* fx = kit.Object(parts.panels, "Effects", {0, 300}, {600, 600});
  auto burst = [&](const char* name, std::vector<std::string> sprites, int count) {
    auto* p = kit.Object(fx, name, {0, 0}, {600, 600})->AddComponent<ParticleSystem>();
    for (auto& sp : sprites) p->sprites.push_back(Sp(sp));
    p->count = count;
    return p;
  };
  // The order fixes the indexes: 0 confetti, 1 sparkle, 2 heart. The larger confetti below is a
  // system of its own outside this list.
  d->TaskParticles = {
      burst("ConfettiBurst", NumberedNames("fx/confetti/", 6), 60),
      burst("SparkleBurst", {"fx/sparkle"}, 30),
      burst("HeartBurst", {"fx/heart"}, 24),
  };
  d->confettiParticle = burst("Confetti", NumberedNames("fx/confetti/", 6), 80);
}

// The order does two jobs. On the main canvas it sets the stacking: background, character, item
// row with tabs, top bar, review buttons. It also makes fields ready in time: Grids leads to
// MainGrid being set and Panels sets parts.panels, both needed further down.
void Builder::Build() {
  GameObject* canvas = kit.Canvas("Canvas", 0);
  parts.canvas = canvas;
  d->Bg = kit.Image(canvas, "Bg", t.background, {0, 0}, kScreen);
  d->Bg->GetComponent<Image>()->raycastTarget = false;
  Character(canvas);
  Grids(canvas);
  TopBar(canvas);
  Review(canvas);
  Panels();
  // Takes MainGrid by value, so calling it before Grids would pass null.
  BuildLookControls(kit, d, d->MainGrid, parts.panels);
  Emoji();
  GameObject* root = d->gameObject();
  SoundsAndEffects(root);
  s.CreateObject("GeneralScript")->AddComponent<game::GeneralScript>();
  d->NextLevel = t.nextLevel;
  // Photo mode's stickers: the last layer of the dressing canvas, above the model.
  d->PhotoStickers = kit.Object(canvas, "PhotoStickers", {0, 0}, kScreen);
  // Hidden until photo mode needs it. The layer covers the whole screen, so a sticker can be
  // placed anywhere and not just on the model.
  d->PhotoStickers->SetActive(false);
}

}  // namespace

// Creates the controller's object, runs the builder once and returns the parts. The objects belong
// to the scene; the result only points to them, so it must not be used after the scene is gone.
DressUpSceneParts BuildDressUpScene(Scene& s, const WardrobeTable& t) {
  GameObject* root = s.CreateObject("DressUp");
  // The values follow the order of the Builder's fields, so reordering those fields means changing
  // this line too. The controller is added here, before any button is bound to it.
  Builder b{s, t, SceneKit(s), root->AddComponent<DressUp>(), {}};
  b.parts.controller = b.d;
  b.Build();
  return b.parts;
}


}  // namespace vel::content
