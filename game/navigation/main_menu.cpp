/*
 * Drives the start menu, the privacy panel and a second set of menu buttons. MainMenu addresses
 * its pop-ups by position in PopUps: 0 is privacy, 1 is exit. The other two classes remember
 * consent in the preferences under separate keys, so accepting in one does not count for the
 * other. Links leave through OpenWebAddress, which can refuse them.
 */
#include "game/navigation/main_menu.h"

#include "game/ads/ad_hub.h"
#include "game/state/keys.h"
#include "game/state/scene_names.h"

namespace vel::game {

void MainMenu::Start() {
  Engine::Current().input.multiTouchEnabled = false;
  AssignAdIds_Vek::Instance().ShowBanner();
  ClaimInstance<MainMenu>();
}

void MainMenu::Update() {
  // Escape only opens the exit pop-up; pressing it again does not close it, NoExit does.
  if (Engine::Current().input.GetKeyUp(Key::Escape)) Show(1, true);
}

// An index beyond the list or an empty entry is ignored, so a screen may leave pop-ups unset.
void MainMenu::Show(size_t popup, bool on) {
  if (popup < PopUps.size() && PopUps[popup]) PopUps[popup]->SetActive(on);
}

void MainMenu::Play() {
  SoundsPlay();
  // Disabled before the 2.5 s fill, so a second tap cannot start another fill and another load.
  if (Playbtn) Playbtn->SetEnabled(false);
  if (!Bar) {
    SceneManagement().LoadScene(scenes::MainSelection);
    return;
  }
  // The scene loads when the fill completes. The callback captures nothing, so it does not depend
  // on this component.
  Tween().Fill(Bar, 1, 2.5f).SetOnComplete([] { SceneManagement().LoadScene(scenes::MainSelection); });
}

void MainMenu::PrivacyClick() {
  SoundsPlay();
  Show(0, true);
}

void MainMenu::AcceptPrivacy() {
  SoundsPlay();
  Show(0, false);
}

void MainMenu::VisitSite() {
  Debug::Log("Privacy Link");
  SoundsPlay();
  OpenWebAddress(links.privacyPolicy);
}

void MainMenu::YesExit() {
  SoundsPlay();
  if (sad) sad->SetActive(false);
  Engine::Current().Quit();
}

void MainMenu::NoExit() {
  SoundsPlay();
  Show(1, false);
  if (happy) happy->SetActive(false);
}

void MainMenu::YesRateApp() {
  Debug::Log("Rating Link");
  SoundsPlay();
  OpenWebAddress(links.Details(true));
}

void MainMenu::MoreGm() {
  SoundsPlay();
  // The in-game page is used only when it exists and the ad hub has a link for it; otherwise the
  // store's developer page opens.
  if (moreAppsPage && !AssignAdIds_Vek::Instance().moreAppsLink.empty()) {
    moreAppsPage->SetAsLastSibling();
    moreAppsPage->SetActive(true);
    return;
  }
  OpenWebAddress(links.Developer(false));
}

void PrivacyPanel_Vek::Start() {
  if (PlayerPrefs::GetInt(keys::PrivacyPolicy) == 1) gameObject()->SetActive(false);
}

void PrivacyPanel_Vek::VisitWebsite() { OpenWebAddress(AssignAdIds_Vek::Instance().privacypolicy); }

// Only records the consent; the panel is hidden by Start the next time it runs.
void PrivacyPanel_Vek::AcceptOurPrivacyPolicy() { PlayerPrefs::SetInt(keys::PrivacyPolicy, 1); }

void MainMenuButtons_Vek::Start() {
  if (PlayerPrefs::GetInt(keys::Privacy) == 0) {
    if (GDPRPanel) GDPRPanel->SetActive(true);
    ispanel = true;
  }
}

void MainMenuButtons_Vek::Update() {
  if (!Engine::Current().input.GetKeyUp(Key::Escape)) return;
  // ispanel makes Escape alternate: one press opens a panel, the next closes it. While the stored
  // Rateus is 0 the rating panel opens, afterwards the exit panel.
  if (ispanel) {
    ClosePanel();
    return;
  }
  ispanel = true;
  GameObject* panel = PlayerPrefs::GetInt(keys::Rateus) == 0 ? RateUs : ExistPanel;
  if (panel) panel->SetActive(true);
}

// Hides both panels, since ispanel does not say which one is open. An unset panel is reported, but
// the other is still closed.
void MainMenuButtons_Vek::ClosePanel() {
  if (!RateUs || !ExistPanel) ReportException("MainMenuButtons_Vek: a panel is not set", "function not set");
  if (RateUs) RateUs->SetActive(false);
  if (ExistPanel) ExistPanel->SetActive(false);
  ispanel = false;
}

void MainMenuButtons_Vek::CloseGDPRPanel() {
  // Start shows the panel only while this value is 0, so it stays away from the next start on.
  PlayerPrefs::SetInt(keys::Privacy, 1);
  if (GDPRPanel) GDPRPanel->SetActive(false);
}

void MainMenuButtons_Vek::ExitApplication() { Engine::Current().Quit(); }

// These addresses come from the ad hub's instance, whereas MainMenu uses its own `links`.
void MainMenuButtons_Vek::MoreGames() { OpenWebAddress(AssignAdIds_Vek::Instance().moreGames); }
void MainMenuButtons_Vek::RateUsLink() { OpenWebAddress(AssignAdIds_Vek::Instance().rates_us); }
void MainMenuButtons_Vek::PrivacyPolicyLink() { OpenWebAddress(AssignAdIds_Vek::Instance().privacypolicy); }

}  // namespace vel::game
