// Design events from panels and buttons, and the reminders of the first trip away.
#include <gmock/gmock.h>

#include "game/analytics/analytics_buttons.h"
#include "game/analytics/design_events.h"
#include "game/analytics/reminders.h"
#include "game/state/keys.h"
#include "platform/device/wall_clock.h"
#include "platform/notify/notify_doubles.h"
#include "tests/harness/harness.h"

namespace vel::game {
namespace {

using analytics::Service;

// "MainMenu": Canvas Main > Settings (hidden) > Sound; a Play button with no
// tracked parent; a Quiet panel whose tracker never ran, with a button.
class DesignEventsTest : public testing::EngineTest {
 protected:
  // The four top-level objects cover the ways a button finds its panel: under a tracked panel,
  // with no parent, and under a panel whose tracker is off. The canvas is the one panel whose name
  // is replaced by "Main Scene".
  DesignEventsTest() {
    AddScene("MainMenu", [](Scene& s) {
      GameObject* canvas = s.CreateObject("Canvas Main");
      canvas->AddComponent<GAEvents>();
      GameObject* settings = s.CreateObject("Settings", canvas);
      settings->AddComponent<GAEvents>();
      GameObject* sound = s.CreateObject("Sound", settings);
      sound->AddComponent<Button>();
      sound->AddComponent<GAEvents>();
      // Hidden once it is built, so its opening is reported when a test shows it and not when the
      // scene loads.
      settings->SetActive(false);
      GameObject* play = s.CreateObject("Play");
      play->AddComponent<Button>();
      play->AddComponent<GAEvents>();
      GameObject* quiet = s.CreateObject("Quiet");
      // Switched off so that it never reports an opening. The button inside then has a tracked
      // parent but no panel name to use, and that part of its event stays empty.
      quiet->AddComponent<GAEvents>()->SetEnabled(false);
      GameObject* inside = s.CreateObject("Inside", quiet);
      inside->AddComponent<Button>();
      inside->AddComponent<GAEvents>();
    });
  }
  // Names in the order they were sent, for the design service alone; engine and metrics events are
  // left out.
  std::vector<std::string> Design() const { return analyticsSent->Names(Service::Design); }
  void Click(const std::string& name) { ASSERT_TRUE(Find(name)->GetComponent<Button>()->Click()) << name; }
};

TEST_F(DesignEventsTest, NothingIsSentBeforeTheServiceIsInitialised) {
  Load("MainMenu");
  Frames(1);
  Find("Settings")->SetActive(true);
  Click("Sound");
  EXPECT_TRUE(Design().empty());
  // Events sent before this call are dropped, not kept for later. The openings and the click on
  // Sound never appear, and the list below holds only the click on Play.
  analyticsSent->InitializeDesign();
  Click("Play");
  EXPECT_EQ(Design(), std::vector<std::string>{"UI: MainMenu: Main Scene: Play_ButtonClick"});
}

TEST_F(DesignEventsTest, PanelsReportOpeningAndClosingAndButtonsTheirClicksUnderTheirPanel) {
  analyticsSent->InitializeDesign();
  Load("MainMenu");
  Frames(1);
  Find("Settings")->SetActive(true);
  Click("Sound");
  Click("Play");
  Click("Inside");
  Find("Settings")->SetActive(false);
  // The complete list is compared, so it also proves that the Quiet panel sent nothing and that
  // buttons report no opening or closing.
  EXPECT_EQ(Design(), (std::vector<std::string>{
                          "UI: MainMenu: Main Scene: Opens",  // a panel named with "Canvas"
                          "UI: MainMenu: Settings: Opens",
                          "UI: MainMenu: Settings: Sound_ButtonClick",
                          "UI: MainMenu: Main Scene: Play_ButtonClick",  // no tracked parent
                          "UI: MainMenu: : Inside_ButtonClick",          // its panel never reported
                          "UI: MainMenu: Settings: close",
                      }));
  // The stored text stops at the underscore, and the click word is added when the event is sent:
  // "Sound_" and "ButtonClick" give "Sound_ButtonClick".
  EXPECT_EQ(Find("Sound")->GetComponent<GAEvents>()->EventString, "UI: MainMenu: Settings: Sound_");
}

TEST_F(DesignEventsTest, AButtonShownFiveTimesStillSendsOneEventAClickAndNothingForBeingShown) {
  analyticsSent->InitializeDesign();
  Load("MainMenu");
  Frames(1);
  size_t before = Design().size();
  // Showing a button again must not attach its click handler again. With one more handler each
  // time, the single click below would send several events.
  for (int i = 0; i < 5; ++i) {
    Find("Play")->SetActive(false);
    Find("Play")->SetActive(true);
  }
  EXPECT_EQ(Design().size(), before);
  Click("Play");
  EXPECT_EQ(Design().size(), before + 1);
}

TEST_F(DesignEventsTest, ACopiedButtonReportsItsOwnClicksOnceAndOutlivesItsOriginal) {
  analyticsSent->InitializeDesign();
  Load("MainMenu");
  Frames(1);
  GameObject* copy = GameObject::Instantiate(Find("Play"), Find("Canvas Main"));
  // Renamed before the next frame, so the event carries the new name and not the one copied from
  // the original. Its new parent is the canvas, which gives "Main Scene".
  copy->name = "PlayCopy";
  Frames(1);
  size_t before = Design().size();
  ASSERT_TRUE(copy->GetComponent<Button>()->Click());
  ASSERT_EQ(Design().size(), before + 1);
  EXPECT_EQ(Design().back(), "UI: MainMenu: Main Scene: PlayCopy_ButtonClick");
  // The destruction is carried out by the next frame. The copy must still send one event after
  // that, so its click may not depend on the original's tracker.
  GameObject::Destroy(Find("Play"));
  Frames(1);
  ASSERT_TRUE(copy->GetComponent<Button>()->Click());
  EXPECT_EQ(Design().size(), before + 2);
}

TEST_F(DesignEventsTest, CustomNamesTakeThePlaceOfTheSceneThePanelAndTheButton) {
  analyticsSent->InitializeDesign();
  Load("MainMenu");
  Frames(1);
  auto* sound = Find("Sound")->GetComponent<GAEvents>();
  // Each flag replaces one part of the name and can be set alone, as Settings does below with only
  // its panel. They are set while Settings is hidden, before it reports its opening.
  sound->customSceen = sound->customPanel = sound->customButton = true;
  sound->CustomSceenName = "Menu";
  sound->customPanelName = "Options";
  sound->customButtonName = "Audio";
  sound->clickString = "Tap";
  auto* settings = Find("Settings")->GetComponent<GAEvents>();
  settings->customPanel = true;
  settings->customPanelName = "Setup";
  settings->OpenString = "Shown";
  Find("Settings")->SetActive(true);
  Click("Sound");
  Click("Play");
  std::vector<std::string> d = Design();
  // Only the last three are compared, because the canvas reported its opening on load. Sound's own
  // "Options" wins over the "Setup" of its panel, and Play, with no custom names, is unchanged.
  EXPECT_EQ(std::vector<std::string>(d.end() - 3, d.end()),
            (std::vector<std::string>{"UI: MainMenu: Setup: Shown", "UI: Menu: Options: Audio_Tap",
                                      "UI: MainMenu: Main Scene: Play_ButtonClick"}));
}

TEST_F(DesignEventsTest, ARewardedOfferReportsItsReasonOnEachClick) {
  AddScene("Shop", [](Scene& s) {
    GameObject* b = s.CreateObject("GetCoins");
    b->AddComponent<Button>();
    b->AddComponent<SendAnalyticsDetails>();
  });
  Load("Shop");
  Frames(1);
  Click("GetCoins");
  Click("GetCoins");
  // These go to the engine service, so they are sent though InitializeDesign() was never called
  // here.
  ASSERT_EQ(analyticsSent->Names(Service::Engine), (std::vector<std::string>{"RewardedAd", "RewardedAd"}));
  EXPECT_EQ(analyticsSent->events[0].params, (analytics::Params{{"MainMenu", std::string("Get Coins")}}));
}

class RemindersTest : public testing::EngineTest {
 protected:
  std::shared_ptr<MemoryNotifications> notifications = std::make_shared<MemoryNotifications>();
  SendNotificationScript* reminders = nullptr;
  RemindersTest() {
    engine.Provide<Notifications>(notifications);
    // A fixed clock of 1,000,000 s lets the tests state exact firing times.
    engine.Provide<device::WallClock>(std::make_shared<device::ManualWallClock>(1'000'000));
    reminders = engine.scenes.persistentScene()->CreateObject("Reminders")->AddComponent<SendNotificationScript>();
    // The times are hours, minutes and seconds: {1, 30, 15} is 3600 + 1800 + 15 = 5415 s. The
    // entries are deliberately not in order of time, so the list order can be told from the order
    // here.
    reminders->Data = {{"Come back", "Your look waits", {2, 0, 0}},
                       {"Now", "At once", {0, 0, 0}},
                       {"Later", "In a while", {1, 30, 15}}};
  }
};

TEST_F(RemindersTest, TheFirstTripAwayOfAnInstallationSchedulesEachReminderOnce) {
  Frames(1);
  engine.SetApplicationFocus(true);
  EXPECT_TRUE(notifications->List().empty()) << "coming back does nothing";
  engine.SetApplicationFocus(false);
  std::vector<LocalNotification> got = notifications->List();
  ASSERT_EQ(got.size(), 3u);
  // The list comes back by firing time: at once, after 5415 s, after 7200 s. The identifier
  // follows the place in Data counted from 1, so "Now", the second entry, is "reminder-2" though
  // it is listed first.
  EXPECT_EQ(got[0], (LocalNotification{"reminder-2", "Now", "At once", 1'000'000, 0, "icon_0", "icon_1",
                                       "Opened from Minimized Notification"}));
  EXPECT_EQ(got[1].fireAt, 1'000'000 + 5415);
  EXPECT_EQ(got[2].title, "Come back");
  EXPECT_EQ(got[2].fireAt, 1'000'000 + 7200);
  EXPECT_EQ(PlayerPrefs::GetInt(keys::NotificationSent), 1);
  EXPECT_TRUE(Logged("Reminders: scheduled \"Later\" in 5415 s"));
  // Emptied so that a reminder scheduled by the second trip away would be seen. The stored mark is
  // what prevents it.
  notifications->CancelAll();
  engine.SetApplicationFocus(true);
  engine.SetApplicationFocus(false);
  EXPECT_TRUE(notifications->List().empty());
}

TEST_F(RemindersTest, NoRemindersStillMarkTheInstallationAndASentMarkStopsAll) {
  // Even with nothing to schedule the trip away is used up: the mark is written, and the entry
  // added afterwards is not scheduled.
  reminders->Data.clear();
  engine.SetApplicationFocus(false);
  EXPECT_EQ(PlayerPrefs::GetInt(keys::NotificationSent), 1);
  reminders->Data = {{"Come back", "Your look waits", {2, 0, 0}}};
  engine.SetApplicationFocus(true);
  engine.SetApplicationFocus(false);
  EXPECT_TRUE(notifications->List().empty());
}

}  // namespace
}  // namespace vel::game

namespace vel::game {
namespace {

// The real main menu: its panels and buttons report, and its links out are
// app-metrics events.
class MenuAnalyticsTest : public testing::GameTest {};

TEST_F(MenuAnalyticsTest, TheMainMenusSettingsAndLinksReport) {
  analyticsSent->InitializeDesign();  // as the splash did, earlier in the run
  Load("MainMenu");
  Frames(2);
  // Tapped only when it is shown, so the test works whether or not the privacy panel is up.
  if (Shown("AcceptPrivacy")) Tap("AcceptPrivacy");
  Tap("SettingsBtn");
  Tap("sound");
  Tap("SettingsClose");
  Tap("RateBtn");
  std::vector<std::string> d = analyticsSent->Names(analytics::Service::Design);
  // Looks for single events and not the complete list, since the real menu has other panels and
  // buttons that may report.
  for (const char* want : {"UI: MainMenu: Main Scene: SettingsBtn_ButtonClick", "UI: MainMenu: SettingsPanel: Opens",
                           "UI: MainMenu: SettingsPanel: sound_ButtonClick", "UI: MainMenu: SettingsPanel: close",
                           "UI: MainMenu: Main Scene: RateBtn_ButtonClick"})
    EXPECT_THAT(d, ::testing::Contains(want));
  // The complete list this time: of all the taps above, only the rating link is a metrics event.
  EXPECT_EQ(analyticsSent->Names(analytics::Service::Metrics), std::vector<std::string>{"Rate Us Opened"});
}

}  // namespace
}  // namespace vel::game
