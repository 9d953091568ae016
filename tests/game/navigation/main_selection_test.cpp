// The hub: its lock, mode choice, sound switch, links and back key.
#include <algorithm>
#include <string>

#include "game/ads/ad_hub.h"
#include "game/locks/locking.h"
#include "game/navigation/common.h"
#include "game/navigation/flying_star.h"
#include "game/navigation/main_menu.h"
#include "game/navigation/main_selection.h"
#include "game/navigation/rating.h"
#include "game/state/game_manager.h"
#include "tests/game/navigation/menus_fixture.h"

namespace vel::game {
namespace {

// Checks the hub from saved keys and simulated taps. Tests write PlayerPrefs or GameManager
// values, load MainSelection and let frames run before they look at panels, texts, the log or
// opened addresses. The order matters because the hub shows on its start what was stored before:
// the lock, coins, picture and unlock notice follow from it. Prefs last from one load to the next
// within a test, which is how once-only behaviour is checked, while scene objects have to be found
// again after a load.
TEST_F(HubTest, FreshInstallShowsLockedMultiFirstPictureAndNoCoins) {
  Load("MainSelection");
  Frames(2);
  EXPECT_EQ(Find("CoinsText")->GetComponent<Text>()->text, "00");
  EXPECT_FALSE(Tappable("MultiBtn"));
  EXPECT_TRUE(Find("MultiLock")->activeInHierarchy());
  EXPECT_FALSE(Find("CongoUnlockPanel")->activeSelf());
  EXPECT_EQ(Hub()->MyPic->sprite->path, "profile/1");
  EXPECT_TRUE(Hub()->MyPic->enabled());
  EXPECT_TRUE(Find("GDPRPanel")->activeSelf());
  // The rating pop-up waits until a mode or event was chosen in this run.
  EXPECT_FALSE(Find("MainSelection")->GetComponent<PopupHandler_Vek>()->enabled());
  EXPECT_FALSE(PlayerPrefs::HasKey("ratePopupCount"));
}

TEST_F(HubTest, ATapOnTheLockedChallengeSaysHowItOpens) {
  Load("MainSelection");
  Frames(1);
  Tap("MultiLock");
  EXPECT_TRUE(Logged("Toast: Win a Free Style game to open the Challenge (long)"));
  EXPECT_EQ(engine.scenes.activeSceneName(), "MainSelection");
  PlayerPrefs::SetInt("Multi-Velmira", 1);
  // A fresh load lets the hub start with the new key; value 1 hides the lock.
  Load("MainSelection");
  Frames(1);
  EXPECT_FALSE(Find("MultiLock")->activeSelf());
  EXPECT_TRUE(Tappable("MultiBtn"));
}

TEST_F(HubTest, FirstWinOpensMultiAndAnnouncesItOnce) {
  PlayerPrefs::SetInt("Multi-Velmira", 1);
  PlayerPrefs::SetInt("PopUpTrue", 1);
  PlayerPrefs::SetInt("PicTrue", 1);
  // With PicTrue at 1 the number picks the sprite: 3 gives profile/3, where a fresh install shows
  // profile/1.
  PlayerPrefs::SetInt("PicNo", 3);
  PlayerPrefs::SetInt("TotalCoins", 7);
  Load("MainSelection");
  Frames(2);
  EXPECT_TRUE(Tappable("MultiBtn"));
  EXPECT_FALSE(Find("MultiLock")->activeInHierarchy());
  EXPECT_TRUE(Find("CongoUnlockPanel")->activeSelf());
  // Showing the notice clears its flag, so the second load below finds 0 and stays quiet.
  EXPECT_EQ(PlayerPrefs::GetInt("PopUpTrue"), 0);
  EXPECT_EQ(Hub()->MyPic->sprite->path, "profile/3");
  EXPECT_EQ(Find("CoinsText")->GetComponent<Text>()->text, "07");

  Load("MainSelection");
  Frames(2);
  EXPECT_TRUE(Tappable("MultiBtn"));
  EXPECT_FALSE(Find("CongoUnlockPanel")->activeSelf());
}

TEST_F(HubTest, ModeChoiceNamesTheSceneAndOpensLoading2AFrameLater) {
  struct Case {
    int mode;
    std::string scene, event;
  };
  for (const Case& c : {Case{1, "Velmira", "FreeMode Selected"}, Case{2, "Multi-Velmira", "MultiPlayerMode Selected"}}) {
    SCOPED_TRACE(c.scene);
    Load("MainSelection");
    Frames(1);
    engine.Dispatch([&] { Hub()->SceneSelection(c.mode); });
    EXPECT_EQ(GameManager::Instance().ScenetoLoad, c.scene);
    EXPECT_TRUE(GameManager::Instance().PopOnHandler);
    Frames(1);
    // One frame after the choice the hub is still there; two more bring the loading screen.
    EXPECT_EQ(engine.scenes.activeSceneName(), "MainSelection");
    Frames(2);
    EXPECT_EQ(engine.scenes.activeSceneName(), "Loading2");
    EXPECT_EQ(LogCount("LevelStart " + c.event), 1);
  }
  // Any other number only sounds and arms the pop-up handler.
  Load("MainSelection");
  Frames(1);
  // A known name to compare with: mode 3 must leave it as it is.
  GameManager::Instance().ScenetoLoad = "MainMenu";
  engine.Dispatch([&] { Hub()->SceneSelection(3); });
  Frames(5);
  EXPECT_EQ(engine.scenes.activeSceneName(), "MainSelection");
  EXPECT_EQ(GameManager::Instance().ScenetoLoad, "MainMenu");
}

TEST_F(HubTest, SoundToggleTwiceReturnsToTheStart) {
  Load("MainSelection");
  Frames(1);
  // Looks the object up on each call, because loading MainMenu replaces the hub's objects and that
  // scene has a "sound" of its own.
  auto icon = [&] { return Find("sound")->GetComponent<Image>()->sprite->path; };
  Tap("sound");
  EXPECT_FALSE(GameManager::Instance().SoundOn);
  EXPECT_EQ(engine.masterVolume(), 0);
  EXPECT_EQ(icon(), "bag/Off");
  Tap("sound");
  EXPECT_TRUE(GameManager::Instance().SoundOn);
  EXPECT_EQ(engine.masterVolume(), 1);
  EXPECT_EQ(icon(), "bag/On");
  // The settings panel of the menu shows the run's setting when it opens.
  GameManager::Instance().SoundOn = false;
  Load("MainMenu");
  Frames(1);
  Tap("SettingsBtn");
  EXPECT_EQ(icon(), "bag/Off");
}

TEST_F(HubTest, LinksOpenTheConfiguredStorePages) {
  Load("MainSelection");
  Frames(1);
  Tap("RateBtn");
  Tap("MoreGamesBtn");
  Tap("PrivacyBtn");
  auto& urls = engine.device->openedUrls;
  // ASSERT stops the test before the indexing below if a link did not open.
  ASSERT_EQ(urls.size(), 3u);
  EXPECT_EQ(urls[0], "https://play.google.com/store/apps/details?id=com.velmira.dressup");
  // rfind from position 0 can match only at the start, which makes it a prefix test.
  EXPECT_EQ(urls[1].rfind("https://play.google.com/store/apps/dev?id=", 0), 0u);
  EXPECT_EQ(urls[1].substr(urls[1].size() - 6), "&hl=en");
  EXPECT_EQ(urls[2].rfind("https://", 0), 0u);
  EXPECT_TRUE(Logged("Rating Link"));
  EXPECT_TRUE(Logged("Privacy Link"));
}

TEST_F(HubTest, OnlyWebAddressesAreOpened) {
  // The last two have a web scheme but hold white space, so the scheme alone does not decide.
  for (std::string bad : {"", "javascript:alert(1)", "file:///etc/passwd", "intent://x", "https://a b", "http://x\n"})
    EXPECT_FALSE(OpenWebAddress(bad)) << bad;
  EXPECT_TRUE(OpenWebAddress("https://velmira-games.com/privacy-policy.html"));
  // Only the one good address may reach the device; refused ones leave no entry.
  EXPECT_EQ(engine.device->openedUrls.size(), 1u);
}

TEST_F(HubTest, BackKeyAfterConsentFirstClearsThenOpensTheRatePanel) {
  Load("MainSelection");
  Frames(1);
  Tap("GDPRAccept");
  EXPECT_EQ(PlayerPrefs::GetInt("privacy"), 1);
  Back();
  EXPECT_FALSE(Find("RateUsPanel")->activeSelf());
  Back();
  EXPECT_TRUE(Find("RateUsPanel")->activeSelf());
  Back();
  EXPECT_FALSE(Find("RateUsPanel")->activeSelf());
  // With this key at 1 the back key opens the exit panel in place of the rate panel.
  PlayerPrefs::SetInt("rateus", 1);
  Back();
  EXPECT_TRUE(Find("ExitPanel")->activeSelf());
}

}  // namespace
}  // namespace vel::game
