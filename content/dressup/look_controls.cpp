/*
 * Builds plain widgets and ties each button to a DressUp handler by the handler's name, so what a
 * tap does lives in the controller. BuildLookControls makes the column first, then the two panels,
 * which stay hidden and are handed over through the controller's fields. The lists it fills,
 * LookSlots and WhyLines, are in display order. AddWhyButton stands apart because result panels
 * are built elsewhere.
 */
#include "content/dressup/look_controls.h"

#include "game/dressup/dress_up.h"

namespace vel::content {

namespace {
const Color kWhite{1, 1, 1, 1};
const Color kInk{0.25f, 0.1f, 0.3f, 1};
const Color kPink = Color::FromBytes(251, 48, 170);
const Color kPlum = Color::FromBytes(122, 75, 194);

GameObject* Pill(SceneKit& kit, GameObject* parent, const std::string& name, const std::string& text, Vec2 pos,
                 Vec2 size, int font = 40) {
  GameObject* b = kit.Button(parent, name, "ui/button", pos, size);
  // The label is inset by 24 x 16 units: a 130 x 66 pill leaves 106 x 50 for its text.
  Text* l = kit.Label(b, "Label", text, {0, 0}, {size.x - 24, size.y - 16}, font);
  l->color = kWhite;
  l->bold = true;
  return b;
}

// A round button with a short word on it (the bar's icons are pictures; these speak).
GameObject* Round(SceneKit& kit, GameObject* parent, const std::string& name, const std::string& word, Vec2 pos) {
  GameObject* b = kit.Button(parent, name, "ui/button_round", pos, {128, 128});
  b->GetComponent<Image>()->color = kPlum;
  Text* l = kit.Label(b, "Label", word, {0, 0}, {112, 60}, 30);
  l->color = kWhite;
  l->bold = true;
  return b;
}

void MyLooksPanel(SceneKit& kit, game::DressUp* d, GameObject* panels) {
  GameObject* panel = kit.Image(panels, "MyLooksPanel", "", {0, 0}, {1080, 1920}, {0.08f, 0.02f, 0.1f, 0.6f});
  GameObject* card = kit.Image(panel, "Card", "ui/panel", {0, 20}, {1020, 1560});
  Text* title = kit.Label(card, "Title", "My looks", {0, 690}, {600, 90}, 60);
  title->color = kPink;
  title->bold = true;
  GameObject* close = kit.Button(card, "MyLooksCloseBtn", "ui/close", {440, 690}, {100, 100});
  kit.Bind(close, d, "MyLooksClose");
  kit.ClosedByEscape(panel, close);
  kit.Label(card, "Hint", "Save the look on the model, tap a picture to wear it again", {0, 610}, {900, 50}, 30)
      ->color = kInk;
  for (int n = 1; n <= game::DressUp::kLookSlots; ++n) {
    // Slots count from 1 but the grid from 0, four to a row. Slot 6 gives col 1, row 1, so x -120,
    // y 0. The 380 step leaves 20 units between rows; a fourth row at y -760 would run into the
    // code buttons at -660.
    const int col = (n - 1) % 4, row = (n - 1) / 4;
    Vec2 at{-360.f + 240.f * static_cast<float>(col), 380.f - 380.f * static_cast<float>(row)};
    GameObject* slot = kit.Button(card, "LookSlot" + std::to_string(n), "ui/item_frame", at, {224, 360});
    kit.Bind(slot, d, "LoadLook", n);
    kit.Label(slot, "Number", std::to_string(n), {-80, 150}, {50, 44}, 30)->color = kInk;
    // The picture: a small copy of the model wearing the look (600 x 1200 scaled in).
    GameObject* figure = kit.Object(slot, "Figure", {0, 30}, {130, 260});
    // Clips the picture to this box, which has the model's own 1:2 shape.
    figure->AddComponent<RectMask>();
    Text* empty = kit.Label(slot, "Empty", "empty", {0, 30}, {180, 50}, 32);
    empty->color = {0.25f, 0.1f, 0.3f, 0.6f};
    kit.Bind(Pill(kit, slot, "SaveLookBtn", "Save", {-40, -135}, {130, 66}, 32), d, "SaveLook", n);
    kit.Bind(kit.Button(slot, "DeleteLookBtn", "ui/close", {70, -135}, {60, 60}), d, "DeleteLook", n);
    // Appended in loop order, so slot n is at index n - 1.
    d->LookSlots.push_back(slot);
  }
  kit.Bind(Pill(kit, card, "CopyCodeBtn", "Copy look code", {-230, -660}, {420, 110}), d, "CopyLookCode");
  kit.Bind(Pill(kit, card, "PasteCodeBtn", "Paste look code", {230, -660}, {420, 110}), d, "PasteLookCode");
  panel->SetActive(false);
  d->MyLooksPanel = panel;
}

void WhyPanel(SceneKit& kit, game::DressUp* d, GameObject* panels) {
  GameObject* panel = kit.Image(panels, "WhyPanel", "", {0, 0}, {1080, 1920}, {0.08f, 0.02f, 0.1f, 0.6f});
  GameObject* card = kit.Image(panel, "Card", "ui/panel_small", {0, 60}, {940, 900});
  d->WhyTitle = kit.Label(card, "WhyTitle", "", {0, 330}, {700, 90}, 56);
  d->WhyTitle->color = kPink;
  d->WhyTitle->bold = true;
  // Three lines and a bold summary, at y 190, 60, -70 and -200. All four go into WhyLines, so the
  // summary is at index 3.
  for (int i = 0; i < 4; ++i) {
    Text* t = kit.Label(card, i < 3 ? "WhyLine" + std::to_string(i + 1) : "WhySummary", "",
                        {0, 190.f - 130.f * static_cast<float>(i)}, {820, 110}, 36);
    t->color = kInk;
    t->bold = i == 3;
    d->WhyLines.push_back(t);
  }
  GameObject* ok = Pill(kit, card, "WhyCloseBtn", "OK", {0, -360}, {240, 100});
  kit.Bind(ok, d, "WhyClose");
  // Escape goes through the OK button, so both ways of closing share one handler.
  kit.ClosedByEscape(panel, ok);
  panel->SetActive(false);
  d->WhyPanel = panel;
}
}  // namespace

void BuildLookControls(SceneKit& kit, game::DressUp* d, GameObject* bar, GameObject* panels) {
  // Beside the character, above the bar: x -460 keeps clear of the 600-unit figure.
  const char* rows[][3] = {{"UndoBtn", "Undo", "Undo"},           {"RedoBtn", "Redo", "Redo"},
                           {"ResetLookBtn", "Reset", "ResetLook"}, {"RandomLookBtn", "Dice", "RandomLook"},
                           {"MyLooksBtn", "Looks", "MyLooksOpen"}};
  // The centres run 1300, 1150, 1000, 850, 700; buttons 128 high leave 22 units between them.
  float y = 1300;
  for (auto& r : rows) {
    kit.Bind(Round(kit, bar, r[0], r[1], {-465, y}), d, r[2]);
    y -= 150;
  }
  MyLooksPanel(kit, d, panels);
  WhyPanel(kit, d, panels);
}

// Bound to the controller and not to the panel, so it can be made before or after
// BuildLookControls.
void AddWhyButton(SceneKit& kit, game::DressUp* d, GameObject* parent, Vec2 pos) {
  kit.Bind(Pill(kit, parent, "WhyBtn", "Why?", pos, {180, 90}), d, "WhyOpen");
}

}  // namespace vel::content
