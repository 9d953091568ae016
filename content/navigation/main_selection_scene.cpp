/*
 * Builds the hub scene where the player chooses a mode, together with its profile, picture,
 * rating, consent and exit pop-ups. The main builder creates the hub component and loads its
 * pictures first, then makes the screen's buttons, then the pop-ups, since the profile builder
 * reads both the hub's picture list and its avatar image. Components are joined by pointers set
 * here and by method names bound as strings. The rating panel is built once and handed to two
 * components.
 */
#include "content/analytics/design_tracking.h"
#include "content/crosspromo/promo_scenes.h"
#include "content/navigation/nav_kit.h"
#include "content/navigation/navigation_scenes.h"
#include "content/progress/achievements_content.h"
#include "game/ui_effects/ui_effects.h"
#include "content/settings.h"
#include "game/ads/rewarded.h"
#include "game/navigation/main_menu.h"
#include "game/navigation/main_selection.h"
#include "game/navigation/rating.h"
#include "game/navigation/scene_glue.h"
#include "game/progress/profile_panel.h"
#include "game/state/scene_names.h"

namespace vel::content {

namespace {

// Used for the hub's sprite list and for the chooser's buttons, so the two stay the same length.
// The sprites "profile/1" to "profile/12" have to exist.
constexpr int kPictures = 12;

// File numbers start at 1 and indexes at 0: Sprites("badge/", 7) puts "badge/1" at index 0 and
// "badge/7" at index 6. With n of 0 the list is empty.
std::vector<Sprite*> Sprites(const std::string& prefix, int n) {
  std::vector<Sprite*> out;
  for (int i = 1; i <= n; ++i) out.push_back(Engine::Current().resources.LoadSprite(prefix + std::to_string(i)));
  return out;
}

// The star-rating panel; it also serves as the rating pop-up and the back-key rate panel.
GameObject* BuildStarPanel(SceneKit& kit, GameObject* canvas) {
  GameObject* body = nullptr;
  Vec2 size{900, 820};
  GameObject* root = nav::Popup(kit, canvas, "RateUsPanel", size, "Enjoying Velmira?", &body);
  auto* rate = body->AddComponent<game::RateUsCheckObj>();
  rate->MainPanel = root;
  vel::Text* ask = kit.Label(body, "Ask", "Tap a star to rate us", {0, 170}, {760, 80}, 46);
  ask->color = nav::kInk;
  // The five stars hang on one row object, which counts as a single child of the body. The heart's
  // index relies on that: title 0, question 1, this row 2, box 3, thanks 4, cross 5, sparkle 6,
  // heart 7. A child added before the heart shifts it.
  GameObject* row = kit.Object(body, "Stars", {0, 20}, {800, 160});
  for (int i = 0; i < 5; ++i) {
    float x = -300.f + 150.f * static_cast<float>(i);
    GameObject* b = kit.Button(row, "Star" + std::to_string(i + 1), "ui/star_empty", {x, 0}, {130, 130});
    GameObject* lit = kit.Image(b, "Lit", "ui/star", {0, 0}, {130, 130});
    // The lit star covers its button, so it must let taps through, or a star could not be tapped
    // again once lit.
    lit->GetComponent<vel::Image>()->raycastTarget = false;
    lit->SetActive(false);
    // The two lists run in step, and the same i, from 0 to 4, goes to StarClick as its argument.
    rate->All_StarsBtn.push_back(b->GetComponent<vel::Button>());
    rate->SelectedStars_Img.push_back(lit);
    kit.Bind(b, rate, "StarClick", i);
  }
  GameObject* box = nav::TextButton(kit, body, "SuggestionBox", "ui/button", {0, -170}, {520, 130}, "Not now", 48);
  kit.Bind(box, rate, "PostClick");
  rate->SuggestionBox = box;
  vel::Text* thanks = kit.Label(body, "ThankYou", "Thank you!", {0, -170}, {600, 100}, 60);
  thanks->color = nav::kInk;
  thanks->gameObject()->SetActive(false);
  // The thanks text takes the same place as the button above, {0, -170}, and starts hidden. The
  // rating component holds both, so that one can give way to the other.
  rate->ThankYou_Text = thanks->gameObject();
  kit.Bind(nav::CloseCross(kit, body, "CrossRate", size), rate, "CrossRAteUSClick");
  // The heart is child 7 (after the title and a sparkle behind it): it pops in a
  // little after the panel opens.
  GameObject* sparkle = kit.Image(body, "HeartSparkle", "fx/sparkle", {0, 300}, {150, 150});
  sparkle->GetComponent<vel::Image>()->raycastTarget = false;
  GameObject* heart = kit.Image(body, "Heart", "fx/heart", {0, 300}, {90, 90});
  heart->transform.localScale = {0.2f, 0.2f, 1};
  return root;
}

// Builds the profile pop-up and the picture chooser that opens from it. The hub's photos must be
// loaded and the avatar image created before the call, because both are taken over here.
void BuildProfilePanels(SceneKit& kit, GameObject* canvas, GameObject* avatarButton, vel::Image* avatar,
                        game::MainSelection* hub) {
  GameObject* body = nullptr;
  Vec2 size{960, 1380};
  GameObject* root = nav::Popup(kit, canvas, "ProfilePanel", size, "My Profile", &body);
  auto* p = body->AddComponent<game::ProfilePanel>();
  p->Photos = hub->Photos;
  p->TagsImages = Sprites("badge/", 7);
  GameObject* pic = kit.Image(body, "MyPic", "profile/1", {-260, 400}, {260, 260});
  kit.Image(pic, "Placeholder", "ui/question", {0, 0}, {120, 120});
  p->MyPic = pic->GetComponent<vel::Image>();
  GameObject* badge = kit.Image(body, "TagImage", "badge/1", {200, 430}, {190, 190});
  p->TagImage = badge->GetComponent<vel::Image>();
  p->Tagtxt = kit.Label(body, "Tagtxt", "", {200, 290}, {360, 90}, 52);
  p->Tagtxt->color = nav::kInk;
  p->Tagtxt->bold = true;
  p->Tagtxt->glossed = true;
  vel::Text* lvl = kit.Label(body, "LevelCaption", "Rank level", {60, 220}, {260, 60}, 36);
  lvl->color = nav::kInk;
  p->Levelcount = kit.Label(body, "Levelcount", "0", {250, 220}, {120, 60}, 40);
  p->Levelcount->color = nav::kInk;

  struct Row {
    const char* caption;
    const char* name;
    // Points at a member of the profile component, so the loop can create each label and store it
    // in the right field.
    vel::Text** field;
  };
  const Row rows[] = {
      {"Coins", "Totalcoins", &p->Totalcoins},
      {"Free games won", "TotalLevel", &p->TotalLevel},
      {"Coins earned (free)", "TotalEarnedCoins", &p->TotalEarnedCoins},
      {"Average rating", "TotalRating", &p->TotalRating},
      {"Average score", "TotalScore", &p->TotalScore},
      {"Challenges played", "TotalMultiLevelPlayed", &p->TotalMultiLevelPlayed},
      {"Challenges won", "TotalWins", &p->TotalWins},
      {"Coins earned (challenge)", "TotalCoinsMulti", &p->TotalCoinsMulti},
  };
  // Eight rows, 80 apart, run from 110 down to 110 - 80 * 7 = -450, just above the button at -590.
  // A ninth would sit at -530 and overlap that button, whose top edge is at -525.
  float y = 110;
  for (const Row& r : rows) {
    vel::Text* c = kit.Label(body, std::string("Caption ") + r.name, r.caption, {-130, y}, {560, 66}, 38,
                             TextAnchor::MiddleLeft);
    c->color = nav::kInk;
    *r.field = kit.Label(body, r.name, "0", {300, y}, {220, 66}, 42, TextAnchor::MiddleRight);
    (*r.field)->color = nav::kInk;
    (*r.field)->bold = true;
    // The row is recognised by the address of its field, so its caption and position in the table
    // may change.
    if (r.field == &p->TotalWins) {
      // Wins out of the challenges played.
      (*r.field)->gameObject()->transform.localPosition.x = 120;
      // From left to right the row reads wins, "of", total. The wins box now ends at 120 + 110 =
      // 230, "of" starts at 268 - 35 = 233, and the total keeps the right edge of the other rows,
      // 300 + 110 = 410.
      vel::Text* of = kit.Label(body, "Caption Out of", "of", {268, y}, {70, 66}, 36);
      of->color = nav::kInk;
      p->TotalMultiOutOf = kit.Label(body, "TotalMultiOutOf", "0", {300, y}, {220, 66}, 42, TextAnchor::MiddleRight);
      p->TotalMultiOutOf->color = nav::kInk;
      p->TotalMultiOutOf->bold = true;
    }
    y -= 80;
  }
  GameObject* chip = kit.Image(body, "CoinChip", "ui/coins_bar", {-260, 220}, {260, 80});
  kit.Image(chip, "CoinIcon", "ui/coin", {-95, 0}, {70, 70});
  p->Totalcoins2 = kit.Label(chip, "Totalcoins2", "0", {30, 0}, {170, 64}, 40);
  p->Totalcoins2->color = nav::kWhite;

  GameObject* change = nav::TextButton(kit, body, "ChangePicture", "ui/button", {0, -590}, {520, 130}, "Change picture", 46);
  GameObject* profileClose = nav::CloseCross(kit, body, "ProfileClose", size);
  kit.Bind(profileClose, nav::Switch(body, root), "Hide");
  kit.ClosedByEscape(root, profileClose);
  kit.Bind(avatarButton, nav::Switch(avatarButton, root), "Show");

  // The picture chooser previews on the hub's own picture.
  GameObject* pbody = nullptr;
  Vec2 psize{960, 1200};
  // Created after the profile panel, so it is drawn over the panel that opens it.
  GameObject* proot = nav::Popup(kit, canvas, "PictureSelection", psize, "Choose your picture", &pbody);
  auto* chooser = pbody->AddComponent<game::PictureSelection>();
  chooser->MyPic = avatar;
  // The chooser holds both pictures, the small one in the top bar and the large one in the profile
  // panel.
  chooser->ProfilePic = p->MyPic;
  for (int i = 0; i < kPictures; ++i) {
    // Four pictures to a line, three lines: the last one (i = 11) is at x -300 + 200 * 3 = 300, y
    // 300 - 230 * 2 = -160.
    float x = -300.f + 200.f * static_cast<float>(i % 4);
    float yy = 300.f - 230.f * static_cast<float>(i / 4);
    GameObject* b = kit.Button(pbody, "Pic" + std::to_string(i + 1), "profile/" + std::to_string(i + 1), {x, yy},
                               {180, 180});
    GameObject* tick = kit.Image(b, "Tick", "ui/check", {60, -60}, {70, 70});
    tick->GetComponent<vel::Image>()->raycastTarget = false;
    tick->SetActive(false);
    chooser->Ticks.push_back(tick);
    // SelectPic takes the picture number from 1, as in the sprite names, whereas Ticks is indexed
    // from 0: picture 5 owns Ticks[4].
    kit.Bind(b, chooser, "SelectPic", i + 1);
  }
  GameObject* done = nav::TextButton(kit, pbody, "PictureDone", "ui/button", {0, -470}, {420, 130}, "Done", 50);
  Component* hide = nav::Switch(pbody, proot);
  kit.Bind(done, hide, "Hide");
  GameObject* pictureClose = nav::CloseCross(kit, pbody, "PictureClose", psize);
  kit.Bind(pictureClose, hide, "Hide");
  kit.ClosedByEscape(proot, pictureClose);
  kit.Bind(change, nav::Switch(change, proot), "Show");
}

}  // namespace

void BuildMainSelectionScene(Scene& s) {
  SceneKit kit(s);
  GameObject* canvas = nav::MenuCanvas(kit, "bag/0");
  GameObject* ctl = s.CreateObject("MainSelection");
  auto* hub = ctl->AddComponent<game::MainSelection>();
  hub->links = Settings().links;
  hub->SoundsArray = nav::ClickSounds(kit, ctl);
  hub->Photos = Sprites("profile/", kPictures);

  // Top bar: the player's picture, the coins.
  GameObject* avatarBtn = kit.Button(canvas, "ProfileBtn", "ui/button_round", {-400, 830}, {190, 190});
  GameObject* pic = kit.Image(avatarBtn, "MyPic", "profile/1", {0, 0}, {160, 160});
  pic->GetComponent<vel::Image>()->raycastTarget = false;
  hub->MyPic = pic->GetComponent<vel::Image>();
  // Only the image component is off. The object stays active, and the bare round button shows
  // until the image is enabled.
  hub->MyPic->SetEnabled(false);
  hub->CoinsAre = nav::CoinCounter(kit, canvas, {320, 840});
  // A rewarded video for 100 coins, under the counter.
  GameObject* coinsVideo = nav::TextButton(kit, canvas, "CoinsVideoBtn", "ui/button", {320, 715}, {330, 110}, "  +100", 48);
  kit.Image(coinsVideo, "VideoIcon", "ui/video", {-100, 0}, {70, 70})->GetComponent<vel::Image>()->raycastTarget = false;
  auto* coinsCaller = coinsVideo->AddComponent<game::RewardVideoAdCaller_Vek>();
  coinsCaller->RewardInteger = 2;
  auto* coinsReward = coinsVideo->AddComponent<game::AddCoinsAsReward>();
  // The reward is bound to the caller's success list and not to the button, so a tap only asks for
  // the video and does not itself grant the coins.
  kit.BindList(coinsCaller->OnWatchVideoSuccess, coinsVideo->name, coinsReward, "AddCoinsReward");
  kit.Bind(coinsVideo, hub, "SoundsPlay");
  kit.Bind(coinsVideo, coinsCaller, "CallRewardedVideo");
  // The burst sits at the counter's coin: the counter is at 320 and its icon 125 to the left, at
  // 195.
  auto* coinsFx = kit.Object(canvas, "CoinsParticle", {200, 840}, {60, 60})->AddComponent<ParticleSystem>();
  coinsFx->sprites = {Engine::Current().resources.LoadSprite("ui/coin")};
  coinsFx->count = 24;
  coinsFx->speed = 420;
  coinsFx->startSize = 44;

  // Sparkles twinkle behind the logo's corners.
  for (Vec2 at : {Vec2{-330, 660}, Vec2{340, 400}, Vec2{300, 700}}) {
    GameObject* twinkle = kit.Image(canvas, "Twinkle", "fx/sparkle", at, {90, 90});
    twinkle->GetComponent<vel::Image>()->raycastTarget = false;
    twinkle->AddComponent<game::Blink2>();
  }
  GameObject* logo = nav::Logo(kit, canvas, {0, 520}, {760, 390});
  nav::Pulse(logo, 0.97f, 3.f);

  GameObject* free = nav::TextButton(kit, canvas, "FreeModeBtn", "ui/button", {0, 160}, {720, 190}, "Free Style", 64);
  kit.Image(free, "Icon", "ui/play", {-290, 0}, {100, 100});
  // The argument tells SceneSelection which mode was chosen: 1 here, 2 for the Challenge button
  // below.
  kit.Bind(free, hub, "SceneSelection", 1);

  GameObject* multi = nav::TextButton(kit, canvas, "MultiBtn", "ui/button", {0, -70}, {720, 190}, "Challenge", 64);
  kit.Image(multi, "Icon", "ui/star", {-290, 0}, {100, 100});
  multi->GetComponent<vel::Button>()->SetEnabled(false);
  kit.Bind(multi, hub, "SceneSelection", 2);
  hub->MultiBtn = multi;
  // While the challenge is locked, the whole button says how it opens.
  GameObject* lock = kit.Button(multi, "MultiLock", "", {0, 0}, {720, 190});
  // Invisible but as large as the button it covers, so it catches the taps meant for the disabled
  // Challenge button. The hub is given both objects.
  lock->GetComponent<vel::Image>()->color = {0, 0, 0, 0};
  kit.Image(lock, "Icon", "ui/lock", {290, 0}, {110, 110})->GetComponent<vel::Image>()->raycastTarget = false;
  kit.Bind(lock, hub, "MultiLocked");
  hub->MultiLockbtn = lock;

  GameObject* events = nav::TextButton(kit, canvas, "EventsBtn", "ui/button", {0, -300}, {720, 190}, "Events", 64);
  kit.Image(events, "Icon", "ui/next", {-290, 0}, {100, 100});
  kit.Bind(events, hub, "SoundsPlay");
  kit.Bind(events, events->AddComponent<game::SceneOpener>(), "OpenScene",
           std::string(game::scenes::SelectionFreeMode));

  // The maker's other apps, once the promotion loader has pictures.
  PromotionFrame(kit, canvas, {0, -548});

  // Bottom row: menu, sound, rate, privacy, more games.
  struct Small {
    const char* name;
    const char* sprite;
    const char* op;
  };
  const Small row[] = {{"Home", "ui/home", "Home"},       {"sound", "bag/On", "soundsclick"},
                       {"RateBtn", "ui/star", "YesRateApp"}, {"PrivacyBtn", "ui/question", "VisitSite"},
                       {"MoreGamesBtn", "ui/play", "MoreGames"}};
  for (int i = 0; i < 5; ++i) {
    Vec2 at{-400.f + 200.f * static_cast<float>(i), -800};
    // Found by name and not by position, so the table may be reordered freely.
    bool sound = std::string(row[i].name) == "sound";
    // The sound icon is the button itself, so the switch can swap it.
    GameObject* b = sound ? kit.Button(canvas, row[i].name, row[i].sprite, at, {160, 160})
                          : nav::RoundButton(kit, canvas, row[i].name, row[i].sprite, at);
    kit.Bind(b, hub, row[i].op);
  }

  // Pop-ups.
  GameObject* body = nullptr;
  hub->congoUnlockPanel = nav::ChallengeUnlockedPanel(kit, canvas);

  BuildProfilePanels(kit, canvas, avatarBtn, hub->MyPic, hub);
  BuildAchievementsPanel(kit, canvas, {-215, 840});
  GameObject* stars = BuildStarPanel(kit, canvas);

  auto* popup = ctl->AddComponent<game::PopupHandler_Vek>();
  popup->rateUsPopUp = stars;
  // The handler is added switched off and has to be enabled before it takes part in the scene.
  popup->SetEnabled(false);

  // The framework's consent and back-key panels.
  auto* buttons = ctl->AddComponent<game::MainMenuButtons_Vek>();
  buttons->RateUs = stars;
  // Each Popup call overwrites body, so the consent panel's contents must all be added before the
  // exit panel is made below.
  GameObject* gdpr = nav::Popup(kit, canvas, "GDPRPanel", {920, 900}, "Your privacy", &body);
  vel::Text* gtext = kit.Label(body, "Text",
                               "We use your data to show ads and improve the game. Read our policy to learn more.",
                               {0, 80}, {780, 300}, 42);
  gtext->color = nav::kInk;
  kit.Bind(nav::TextButton(kit, body, "GDPRPolicy", "ui/button", {0, -150}, {520, 120}, "Privacy policy", 44), buttons,
           "PrivacyPolicyLink");
  kit.Bind(nav::TextButton(kit, body, "GDPRAccept", "ui/button", {0, -310}, {520, 130}, "Accept", 52), buttons,
           "CloseGDPRPanel");
  buttons->GDPRPanel = gdpr;
  GameObject* exit = nav::Popup(kit, canvas, "ExitPanel", {880, 700}, "Leave Velmira?", &body);
  kit.Bind(nav::TextButton(kit, body, "ExitYes", "ui/button", {-200, -180}, {340, 130}, "Yes", 52), buttons,
           "ExitApplication");
  kit.Bind(nav::TextButton(kit, body, "ExitNo", "ui/button", {200, -180}, {340, 130}, "No", 52), buttons, "ClosePanel");
  kit.Bind(nav::TextButton(kit, body, "ExitMoreGames", "ui/button", {0, 40}, {520, 120}, "More games", 46), buttons,
           "MoreGames");
  buttons->ExistPanel = exit;
  // The names repeat those given to Popup; "CongoUnlockPanel" is set inside
  // ChallengeUnlockedPanel. The call comes last, when all six panels exist.
  TrackDesignEvents(s, {"CongoUnlockPanel", "ProfilePanel", "PictureSelection", "RateUsPanel", "GDPRPanel", "ExitPanel"});
}

}  // namespace vel::content
