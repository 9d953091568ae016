/*
 * Defines the achievements and builds the objects that announce and show them. One function makes
 * the list; it is called once to register targets beside the persistent services, and again to
 * give the hub's panel its own copy. The services and their notification cards go into the
 * persistent scene, while the button, badge and panel go onto the canvas the caller passes. The
 * panel is wired by filling component fields with the objects just created, and both it and its
 * rows start hidden.
 */
#include "content/progress/achievements_content.h"

#include "content/navigation/nav_kit.h"
#include "game/ui_effects/ui_effects.h"

namespace vel::content {

namespace {
// Goes through the current engine's resources, so the achievement list can only be made once an
// engine exists.
Sprite* Art(const char* path) { return Engine::Current().resources.LoadSprite(path); }
}  // namespace

// Builds a fresh list on each call. Registered targets and panel rows both come from here, so a
// changed key, reward or target reaches both without a second edit.
std::vector<game::Achievement> AchievementList() {
  namespace k = game::achievement_keys;
  struct Row {
    const char* key;
    const char* name;
    const char* description;
    int reward;
    float target;
  };
  const Row rows[] = {
      {k::BronzeFree, "Rising Star", "Win free games, then play on", 100, 35},
      {k::ChallengeWins, "Champion", "Win 3 challenges", 150, 3},
      {k::ItemsBought, "Shopper", "Buy 5 locked items with coins", 120, 5},
      {k::RankTitles, "Climber", "Reach 3 new rank titles", 200, 3},
      {k::PhotosTaken, "Photographer", "Take 5 photos of your looks", 80, 5},
  };
  std::vector<game::Achievement> list;
  for (const Row& r : rows) {
    game::Achievement a;
    a.Key = r.key;
    a.Name = r.name;
    a.Description = r.description;
    a.IconIncomplete = Art("ui/star_empty");
    a.IconComplete = Art("ui/star");
    a.RewardPoints = r.reward;
    a.TargetProgress = r.target;
    list.push_back(std::move(a));
  }
  return list;
}

// Needs the persistent scene to exist, since its pointer is dereferenced at once. Each call
// creates another canvas and another services object, so call it once per run.
void CreateAchievementServices() {
  Scene& keep = *Engine::Current().scenes.persistentScene();
  SceneKit kit(keep);
  GameObject* canvas = kit.Canvas("AchievementNotifications", 90);  // above every scene
  // Makes one notification card. With `progress` set it also gets the two number labels; without
  // it `alreadyPoints` and `addingPoints` are left unassigned.
  auto note = [&](const char* name, bool progress) {
    GameObject* card = kit.Image(canvas, name, "ui/panel_small", {0, 760}, {860, 220});
    auto* n = card->AddComponent<game::AchivementUnlockNotification>();
    // The icon must stay the card's first child: the loop further down reaches it with GetChild(0)
    // to let taps through.
    kit.Image(card, "Icon", progress ? "ui/star_empty" : "ui/star", {-330, 0}, {130, 130});
    // On a progress card the text moves up to y 40 to leave room for the numbers at -45; otherwise
    // it sits in the middle.
    n->descriptionText = kit.Label(card, "descriptionText", "", {40, progress ? 40.f : 0.f}, {560, 80}, 46);
    n->descriptionText->color = nav::kInk;
    n->descriptionText->bold = true;
    if (progress) {
      n->alreadyPoints = kit.Label(card, "alreadyPoints", "", {-40, -45}, {200, 70}, 42);
      n->alreadyPoints->color = nav::kInk;
      n->addingPoints = kit.Label(card, "addingPoints", "", {140, -45}, {200, 70}, 42);
      n->addingPoints->color = Color::FromBytes(251, 48, 170);
    }
    // Shown over the top bar for 2 s: taps go through to what lies below.
    for (GameObject* g : {card, card->GetChild(0)})
      if (auto* i = g->GetComponent<Image>()) i->raycastTarget = false;
    card->SetActive(false);
    return card;
  };
  GameObject* services = keep.CreateObject("AchievementServices");
  services->AddComponent<game::RGF_GameData>();
  auto* updater = services->AddComponent<game::AchievementUpdater>();
  updater->achivementUnlockNotification = note("AchivementUnlockNotification", false);
  updater->achivementUpdateNotification = note("AchivementUpdateNotification", true);
  // Progress made before the panel is first opened is announced too.
  game::AchievementManager::RegisterTargets(AchievementList());
}

void BuildAchievementsPanel(SceneKit& kit, GameObject* canvas, Vec2 buttonAt) {
  // The button and its badge.
  GameObject* button = nav::RoundButton(kit, canvas, "AchievementsBtn", "ui/star", buttonAt);
  auto* badge = button->AddComponent<game::AchivementButton>();
  GameObject* circle = kit.Image(button, "notificationCircle", "ui/button_round", {60, 60}, {76, 76},
                                 Color::FromBytes(230, 40, 60));
  circle->GetComponent<Image>()->raycastTarget = false;
  badge->notificationCircle = circle;
  // The count is a child of the circle, so hiding the circle hides the number with it.
  badge->notificationCircleText = kit.Label(circle, "notificationCircleText", "0", {0, 0}, {70, 60}, 40);
  badge->notificationCircleText->color = nav::kWhite;
  badge->notificationCircleText->bold = true;
  button->AddComponent<game::ScaleBtnEffect>();  // a button worth a look
  circle->AddComponent<game::ScaleObject>();

  // The panel: a dimmed backdrop; its content slides in from above.
  GameObject* root = kit.Image(canvas, "AchievementPanel", "", {0, 0}, {1080, 1920}, nav::kDim);
  // The manager sits on the root and needs its list before the rows are built, because the loop
  // below takes its count from it.
  auto* manager = root->AddComponent<game::AchievementManager>();
  manager->Achievements = AchievementList();
  // The slide ends at (299.4, 15.9) in its holder: the holder puts that at the centre.
  GameObject* holder = kit.Object(root, "Holder", {-299.4f, -15.90007f}, {1080, 1920});
  GameObject* content = kit.Image(holder, "Content", "ui/panel", {299.4f, 15.90007f}, {980, 1500});
  root->AddComponent<game::PanelOnAchiv>()->Content = content;
  // Behind the title: a twinkle, and the title slides in from the side.
  GameObject* twinkle = kit.Image(content, "TitleTwinkle", "fx/sparkle", {-330, 660}, {90, 90});
  twinkle->GetComponent<Image>()->raycastTarget = false;
  twinkle->AddComponent<game::BlinkEffect>();
  GameObject* titleBar = kit.Object(content, "TitleBar", {0, 650}, {700, 100});
  titleBar->AddComponent<game::ScrollerMove>()->Pos = {0, 0, 0};
  vel::Text* title = kit.Label(titleBar, "Title", "Achievements", {-700, 0}, {700, 100}, 64);
  title->color = nav::kInk;
  title->bold = true;
  kit.Bind(nav::CloseCross(kit, content, "AchievementClose", {980, 1500}), manager, "Close");
  // The rows drop in (GridMove ends at y -293.1554: the holder puts that at -40).
  GameObject* drop = kit.Object(content, "RowsHolder", {4.825f, 253.1554f}, {900, 1200});
  GameObject* list = kit.Object(drop, "achivementContainer", {-4.825f, -293.1554f}, {900, 1200});
  list->AddComponent<game::GridMove>();
  manager->achivementContainer = list;
  // One row is made per achievement and pushed in the same order, so achievementsRows[i] belongs
  // to Achievements[i].
  const size_t n = manager->Achievements.size();
  for (size_t i = 0; i < n; ++i) {
    // Five rows land at y 480, 240, 0, -240 and -480; at 220 high they leave gaps of 20. The last
    // ends at -590, just inside the list's bottom at -600, so a sixth row at -720 would not fit
    // without a smaller step or scrolling.
    const float y = 480.f - 240.f * static_cast<float>(i);
    GameObject* row = kit.Image(list, "AchievementRow" + std::to_string(i + 1), "ui/item_frame", {0, y}, {900, 220});
    auto* item = row->AddComponent<game::AchievementItem>();
    item->background = kit.Image(row, "background", "ui/bar_bg", {40, -38}, {460, 32});
    // The fill has the same place and size as the background, so a full bar covers it exactly.
    // Horizontal filling lets the image show part of its width as progress.
    item->fill = kit.Image(row, "fill", "ui/bar_fill", {40, -38}, {460, 32});
    item->progressSlider = item->fill->GetComponent<Image>();
    item->progressSlider->fillMethod = FillMethod::Horizontal;
    GameObject* icon = kit.Image(row, "achevmenticon", "ui/star_empty", {-360, 0}, {140, 140});
    item->achevmenticon = icon;
    item->image = icon->GetComponent<Image>();
    item->name = kit.Label(row, "name", "", {-10, 60}, {520, 64}, 44, TextAnchor::MiddleLeft);
    item->name->color = nav::kInk;
    item->name->bold = true;
    item->Description = kit.Label(row, "Description", "", {-10, 5}, {520, 50}, 32, TextAnchor::MiddleLeft);
    item->Description->color = nav::kInk;
    // This box ends at x -10 with its text to the right, and the target's box starts at 10 with
    // its text to the left. Both numbers therefore hug the slash whatever their length, as in 3 /
    // 35.
    item->curentProgress = kit.Label(row, "curentProgress", "0", {-90, -78}, {160, 36}, 30, TextAnchor::MiddleRight);
    item->curentProgress->color = nav::kInk;
    kit.Label(row, "of", "/", {0, -78}, {30, 36}, 30)->color = nav::kInk;
    item->target = kit.Label(row, "target", "0", {90, -78}, {160, 36}, 30, TextAnchor::MiddleLeft);
    item->target->color = nav::kInk;
    GameObject* reward = kit.Image(row, "rewardImage", "ui/coins_bar", {340, 30}, {190, 70});
    item->rewardImage = reward;
    kit.Image(reward, "Coin", "ui/coin", {-60, 0}, {56, 56});
    item->rewardText = kit.Label(reward, "rewardText", "0", {25, 0}, {120, 56}, 36);
    item->rewardText->color = nav::kWhite;
    // Reward, claim button and check mark share the spot at (340, 30), so they are meant to be
    // shown one at a time. A new row shows the reward, with the other two switched off.
    GameObject* claim = nav::TextButton(kit, row, "claimBtn", "ui/button", {340, 30}, {200, 100}, "Claim", 40);
    kit.Bind(claim, item, "ClaimBtn");
    claim->AddComponent<game::ButtonEffect>();  // rocks: coins to collect
    claim->SetActive(false);
    item->claimBtn = claim;
    GameObject* claimed = kit.Image(row, "claimedImage", "ui/check", {340, 30}, {100, 100});
    claimed->SetActive(false);
    item->claimedImage = claimed;
    row->SetActive(false);
    manager->achievementsRows.push_back(row);
  }
  // A tip the player taps away.
  GameObject* tip = kit.Button(content, "ClaimTip", "ui/tag", {0, -680}, {700, 80});
  kit.Label(tip, "Text", "Reach a goal, then claim its coins", {0, 0}, {720, 80}, 36)->color = nav::kWhite;
  kit.Bind(tip, tip->AddComponent<game::ScrollingImages>(), "OtherImageOn");
  // What a claim plays.
  kit.Sound(root, "celebration", "coins");
  GameObject* coins = kit.Object(content, "CoinsParticle", {0, 0}, {200, 200});
  auto* burst = coins->AddComponent<ParticleSystem>();
  burst->sprites = {Engine::Current().resources.LoadSprite("ui/coin")};
  root->SetActive(false);
  // The switch sits on the button, which stays active while the panel it opens is hidden.
  kit.Bind(button, nav::Switch(button, root), "Show");
}

}  // namespace vel::content
