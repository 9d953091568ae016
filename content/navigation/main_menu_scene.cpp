/*
 * Builds the main menu scene: the play button, the row of links, a star-finding decoration and the
 * pop-ups for settings, diagnostics, privacy and exit. The builders only create objects, add the
 * game's components to them and bind buttons to those components by method name, so a renamed
 * method must be renamed in the strings too. One local variable is reused for the body of several
 * pop-ups, which fixes the order of the blocks in the main builder.
 */
#include "content/analytics/design_tracking.h"
#include "content/crosspromo/promo_scenes.h"
#include "content/navigation/nav_kit.h"
#include "content/navigation/navigation_scenes.h"
#include "game/ui_effects/ui_effects.h"
#include "content/settings.h"
#include "game/ads/ad_hub.h"
#include "game/analytics/analytics_buttons.h"
#include "game/analytics/design_events.h"
#include "game/analytics/diagnostic_panel.h"
#include "game/navigation/comfort_settings.h"
#include "game/navigation/flying_star.h"
#include "game/navigation/main_menu.h"
#include "platform/storage/save_transfer.h"

namespace vel::content {

namespace {

// The star bar: six slots at the top; five stars to find around the menu and one
// that flies across on "star_path1".
void BuildStarBar(SceneKit& kit, GameObject* canvas) {
  GameObject* bar = kit.Button(canvas, "star_bar", "ui/panel_small", {0, 800}, {760, 150});
  std::vector<GameObject*> slots;
  for (int i = 0; i < 6; ++i) {
    // Slots are 120 apart and centred on the bar: the first is at -300 and the sixth at -300 + 120
    // * 5 = 300. With images 100 wide the row ends at 350, inside the bar's half width of 380.
    Vec2 at{-300.f + 120.f * static_cast<float>(i), 0};
    kit.Image(bar, "Slot" + std::to_string(i + 1), "ui/star_empty", at, {100, 100});
    GameObject* lit = kit.Image(bar, "StarSlot" + std::to_string(i + 1), "ui/star", at, {100, 100});
    // The lit star lies exactly over its empty slot and is hidden by a zero scale, not by
    // SetActive, so it stays an active object while only the empty star shows.
    lit->transform.localScale = {0, 0, 0};
    slots.push_back(lit);
  }
  kit.Sound(canvas, "star_press", "star");
  kit.Sound(canvas, "star_submit", "coins");

  GameObject* sparkle = kit.Image(canvas, "SparkleTemplate", "fx/sparkle", {0, 0}, {90, 90});
  auto* fx = sparkle->AddComponent<ParticleSystem>();
  fx->sprites = {Engine::Current().resources.LoadSprite("fx/particle")};
  fx->count = 14;
  fx->lifetime = 0.5f;
  fx->speed = 200;
  // One inactive template serves all six stars: place() hands the same object to each of them as
  // its prefab.
  sparkle->SetActive(false);
  GameObject* target = kit.Object(bar, "StarTarget", {0, 0});

  // Gives a star its own component and its own spawn point, named after the star ("Star1" gets
  // "Star1Spawn"), while the target, the sparkle and the slots are common to all. The slots are
  // read at the moment of the call, so the loop above must have filled them first.
  auto place = [&](GameObject* star) {
    auto* g = star->AddComponent<game::star_gotopos>();
    g->pos = &kit.Object(canvas, star->name + "Spawn")->transform;
    g->posx = &target->transform;
    g->prefab = sparkle;
    g->stars = slots;
    return g;
  };
  const Vec2 hidden[] = {{-420, 420}, {430, 300}, {-380, -520}, {410, -640}, {-60, -880}};
  for (int i = 0; i < 5; ++i) {
    GameObject* s = kit.Button(canvas, "Star" + std::to_string(i + 1), "ui/star", hidden[i], {90, 90});
    s->tag = "stars";
    nav::Pulse(s, 0.8f, 1.2f);
    kit.Bind(s, place(s), "star_press");
  }
  GameObject* fly = kit.Button(canvas, "FlyingStar", "ui/star", {-1624, 300}, {110, 110});
  fly->tag = "flying_star";
  auto* trail = fly->AddComponent<ParticleSystem>();
  trail->sprites = {Engine::Current().resources.LoadSprite("fx/sparkle")};
  // Unlike the sparkle template, these particles loop, and without gravity nothing pulls them down
  // while the star moves.
  trail->loop = true;
  trail->count = 10;
  trail->speed = 60;
  trail->gravity = 0;
  kit.Bind(fly, place(fly), "flyingstar_press");
  // The path registered next starts and ends off screen: half the screen is 2.8125 units wide and
  // the ends lie at -3.4 and 3.4. The star's own half width is about 0.29 units (55 of 192 pixels
  // per unit), so it is wholly out of sight at both ends.
  fly->AddComponent<game::flying_star>();
  // World units: the screen is 10 tall and 5.625 wide.
  Tween().RegisterPath("star_path1", {{-3.4f, 1.0f, 0}, {-1.2f, 2.2f, 0}, {1.2f, 1.4f, 0}, {3.4f, 2.6f, 0}});
}

// The testers' panel behind the version line of the settings: seven quick taps
// open it, so a player does not stumble on it.
void BuildDiagnosticPanel(SceneKit& kit, GameObject* canvas, GameObject* settingsBody) {
  GameObject* body = nullptr;
  Vec2 size{960, 1240};
  GameObject* root = nav::Popup(kit, canvas, "DiagnosticPanel", size, "Diagnostics", &body);
  auto* panel = root->AddComponent<game::test>();
  GameObject* caller = kit.Object(root, "DiagnosticAdCaller", {0, 0});
  caller->AddComponent<game::AdsCaller_Vek>()->AdsType = game::Adspref::JustStatic;
  panel->adCaller = caller;
  struct Row {
    const char* name;
    const char* label;
    const char* op;
  };
  const Row rows[] = {{"DiagLevelStart", "Level start", "LevelStart"},
                      {"DiagLevelStartNum", "Level start #", "LevelStartByNumber"},
                      {"DiagLevelComplete", "Level complete", "LevelComplete"},
                      {"DiagLevelCompleteNum", "Level complete #", "LevelCompleteByNumber"},
                      {"DiagLevelFail", "Level fail", "LevelFail"},
                      {"DiagLevelFailNum", "Level fail #", "LevelFailByNumber"},
                      {"DiagResetNum", "Reset numbers", "ResetNum"},
                      {"DiagAdCaller", "Ads caller on/off", "ToggleAdCaller"},
                      {"DiagInterstitial", "Interstitial", "ShowInterstitial"},
                      {"DiagRewarded", "Rewarded video", "ShowRewardedVideo"},
                      {"DiagBanner", "Banner", "ShowBanner"}};
  // The count must match the table. Even entries go left, odd ones right, and i / 2 picks the row:
  // entry 10 lands at x -220, y 380 - 165 * 5 = -445.
  for (int i = 0; i < 11; ++i) {
    Vec2 at{i % 2 == 0 ? -220.f : 220.f, 380.f - 165.f * static_cast<float>(i / 2)};
    kit.Bind(nav::TextButton(kit, body, rows[i].name, "ui/button", at, {420, 140}, rows[i].label, 38), panel, rows[i].op);
  }
  // Fills the free right-hand cell of the sixth row, beside "Banner". It stands apart from the
  // table because its method takes an argument, and a twelfth table entry would land on top of it.
  kit.Bind(nav::TextButton(kit, body, "DiagLoadSplash", "ui/button", {220, 380.f - 165.f * 5}, {420, 140}, "Restart", 38),
           panel, "LoadSceneByIndex", 0);
  kit.Bind(nav::CloseCross(kit, body, "DiagnosticClose", size), nav::Switch(body, root), "Hide");

  GameObject* version = kit.Button(settingsBody, "VersionLine", "", {0, -590}, {360, 70});
  version->GetComponent<vel::Image>()->color = {0, 0, 0, 0};  // a line of text, not a button to the eye
  vel::Text* t = kit.Label(version, "Text", "Version 1.0", {0, 0}, {360, 70}, 30);
  t->color = nav::kInk;
  auto* opener = version->AddComponent<game::HiddenOpener>();
  opener->target = root;
  kit.Bind(version, opener, "Tapped");
}

}  // namespace

void BuildMainMenuScene(Scene& s) {
  SceneKit kit(s);
  GameObject* canvas = nav::MenuCanvas(kit, "bag/10");
  GameObject* ctl = s.CreateObject("MainMenu");
  auto* menu = ctl->AddComponent<game::MainMenu>();
  menu->links = Settings().links;
  menu->SoundsArray = nav::ClickSounds(kit, ctl);

  GameObject* logo = nav::Logo(kit, canvas, {0, 460}, {800, 410});
  logo->AddComponent<game::moveobj>();

  GameObject* play = nav::TextButton(kit, canvas, "PlayBtn", "ui/button", {0, 20}, {640, 200}, "Play", 76);
  kit.Image(play, "Icon", "ui/play", {-230, 0}, {110, 110});
  nav::Pulse(play, 0.95f, 1.4f);
  kit.Bind(play, menu, "Play");
  menu->Playbtn = play->GetComponent<vel::Button>();
  // FillBar hands back the inner fill image, so Bar is the part whose fillAmount changes and not
  // the frame around it.
  menu->Bar = nav::FillBar(kit, canvas, "PlayBar", {0, -160}, {640, 56});
  // An arrow beside Play nods at it.
  vel::Text* arrow = kit.Label(canvas, "PlayArrow", "◀", {400, 20}, {120, 120}, 96);
  arrow->color = Color::FromBytes(255, 214, 92);
  arrow->gameObject()->AddComponent<game::LeftArrowEffect>();

  struct Small {
    const char* name;
    const char* sprite;
    const char* op;
  };
  const Small row[] = {{"PrivacyBtn", "ui/question", "PrivacyClick"},
                       {"RateBtn", "ui/star", "YesRateApp"},
                       {"MoreGamesBtn", "ui/next", "MoreGm"}};
  // The links out of the game are app-metrics events too.
  ctl->AddComponent<game::AnalyticsStarter>();
  auto* metrics = ctl->AddComponent<game::ReportMyEvent>();
  // Paired with the row table by index, so both must be reordered together. Each button gets two
  // bindings, the menu's action and the event report.
  const char* metricNames[] = {"Privacy Policy Opened", "Rate Us Opened", "More Games Opened"};
  for (int i = 0; i < 3; ++i) {
    GameObject* b =
        nav::RoundButton(kit, canvas, row[i].name, row[i].sprite, {-300.f + 200.f * static_cast<float>(i), -560});
    kit.Bind(b, menu, row[i].op);
    kit.Bind(b, metrics, "ReportEventAM", std::string(metricNames[i]));
  }
  GameObject* settingsBtn = nav::RoundButton(kit, canvas, "SettingsBtn", "ui/settings", {300, -560});
  NativeAdFrame(kit, canvas, {0, -330});  // hidden unless the native-ads list is on

  // The stars and their bar are decorations: made before the pop-ups, so every
  // pop-up (and its dim) is drawn over them.
  BuildStarBar(kit, canvas);
  menu->moreAppsPage = MoreAppsPage(kit, canvas);

  // Settings: the sound switch, the music and effects volumes, the window size, the
  // save out to a file and back, the privacy policy.
  GameObject* body = nullptr;
  Vec2 ssize{900, 1480};
  GameObject* settings = nav::Popup(kit, canvas, "SettingsPanel", ssize, "Settings", &body);
  body->AddComponent<game::SettingPanel>();
  vel::Text* st = kit.Label(body, "SoundCaption", "Sound", {-120, 440}, {300, 90}, 52);
  st->color = nav::kInk;
  kit.Bind(kit.Button(body, "sound", "bag/On", {160, 440}, {160, 160}), menu, "SoundOnOff");
  auto* comfort = body->AddComponent<game::ComfortSettings>();
  // Builds one volume line: a minus button, a label and a plus button. The strings down and up
  // serve twice, as the object's name and as the ComfortSettings method bound to it, so they must
  // match real methods. The label is made empty and returned for the caller to store in the
  // component.
  auto stepper = [&](const char* name, float y, const char* down, const char* up) {
    vel::Text* label = kit.Label(body, name, "", {0, y}, {420, 80}, 46);
    label->color = nav::kInk;
    label->bold = true;
    kit.Bind(nav::TextButton(kit, body, down, "ui/button", {-300, y}, {120, 110}, "-", 64), comfort, down);
    kit.Bind(nav::TextButton(kit, body, up, "ui/button", {300, y}, {120, 110}, "+", 64), comfort, up);
    return label;
  };
  comfort->MusicLabel = stepper("MusicVolume", 270, "MusicDown", "MusicUp");
  comfort->EffectsLabel = stepper("EffectsVolume", 130, "EffectsDown", "EffectsUp");
  GameObject* size = nav::TextButton(kit, body, "WindowSizeBtn", "ui/button", {0, -20}, {520, 110}, "", 44);
  // Depends on TextButton calling its text child "Label", so a rename there has to be made here
  // too.
  comfort->WindowLabel = size->transform.Find("Label")->gameObject()->GetComponent<vel::Text>();
  kit.Bind(size, comfort, "NextWindowSize");
  kit.Bind(nav::TextButton(kit, body, "ExportSaveBtn", "ui/button", {-200, -170}, {360, 110}, "Export save", 40),
           comfort, "ExportSave");
  kit.Bind(nav::TextButton(kit, body, "ImportSaveBtn", "ui/button", {200, -170}, {360, 110}, "Import save", 40),
           comfort, "ImportSave");
  vel::Text* where = kit.Label(body, "SaveFileHint", std::string("Saves go to ") + save::kPanelFileName +
                                                         " in the game's data folder", {0, -270}, {780, 70}, 30);
  where->color = nav::kInk;
  kit.Bind(nav::TextButton(kit, body, "SettingsPrivacy", "ui/button", {0, -420}, {520, 120}, "Privacy policy", 44), menu,
           "VisitSite");
  Component* hideSettings = nav::Switch(body, settings);
  GameObject* settingsClose = nav::CloseCross(kit, body, "SettingsClose", ssize);
  kit.Bind(settingsClose, hideSettings, "Hide");
  kit.ClosedByEscape(settings, settingsClose);
  kit.Bind(settingsBtn, menu, "SoundsPlay");
  // The Show switch sits on the opening button and the Hide switch inside the panel; both target
  // the same root.
  kit.Bind(settingsBtn, nav::Switch(settingsBtn, settings), "Show");
  // Must run while body still points at the settings panel, because the version line is placed on
  // it. The next Popup call overwrites body with the privacy panel's.
  BuildDiagnosticPanel(kit, canvas, body);

  // Pop-up 0: the privacy notice, shown until accepted.
  Vec2 psize{920, 980};
  GameObject* privacy = nav::Popup(kit, canvas, "PrivacyPanel", psize, "Privacy policy", &body, true);
  privacy->AddComponent<game::PrivacyPanel_Vek>();
  auto* pv = privacy->GetComponent<game::PrivacyPanel_Vek>();
  vel::Text* pt = kit.Label(body, "Text",
                            "Velmira stores your progress on this device and shows ads from our partners. "
                            "Please read and accept our privacy policy.",
                            {0, 100}, {780, 360}, 42);
  pt->color = nav::kInk;
  kit.Bind(nav::TextButton(kit, body, "ReadPolicy", "ui/button", {0, -180}, {520, 120}, "Read policy", 46), pv,
           "VisitWebsite");
  GameObject* accept = nav::TextButton(kit, body, "AcceptPrivacy", "ui/button", {0, -340}, {520, 130}, "Accept", 54);
  // One tap runs both accept methods, the privacy panel's own and the menu's.
  kit.Bind(accept, pv, "AcceptOurPrivacyPolicy");
  kit.Bind(accept, menu, "AcceptPrivacy");

  // Pop-up 1: the exit dialog of the back key.
  Vec2 esize{880, 760};
  GameObject* exit = nav::Popup(kit, canvas, "ExitDialog", esize, "Leaving so soon?", &body);
  menu->sad = kit.Image(body, "sad", "emoji/sad/1", {-150, 70}, {200, 200});
  menu->happy = kit.Image(body, "happy", "emoji/happy/1", {150, 70}, {200, 200});
  auto* mood = body->AddComponent<game::MoodScript>();
  kit.Bind(nav::TextButton(kit, body, "YesExit", "ui/button", {-200, -220}, {340, 130}, "Quit", 52), mood, "PanelOff");
  kit.Bind(nav::TextButton(kit, body, "NoExit", "ui/button", {200, -220}, {340, 130}, "Stay", 52), mood, "NoExitBtn");
  // The order is the index: the privacy notice must stay 0 and the exit dialog 1.
  menu->PopUps = {privacy, exit};
  // Runs after the panels are built. Its names repeat the ones given to Popup, so a renamed panel
  // must be renamed here as well.
  TrackDesignEvents(s, {"SettingsPanel", "PrivacyPanel", "ExitDialog", "DiagnosticPanel"});
}

}  // namespace vel::content
