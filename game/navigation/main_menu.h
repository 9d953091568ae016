// The main menu scene and the menu-side panels: settings icon, privacy notice,
// the framework's consent / rate / exit panels on the back key.
#pragma once
#include <vector>

#include "engine/engine.h"
#include "game/navigation/common.h"

namespace vel::game {

class MainMenu : public Behaviour {
 public:
  static MainMenu* instance() { return Engine::Current().InstanceOf<MainMenu>(); }

  std::vector<GameObject*> PopUps;  // 0: privacy panel, 1: exit dialog
  std::vector<AudioSource*> SoundsArray;
  Image* Bar = nullptr;  // the play bar
  Button* Playbtn = nullptr;
  GameObject* sad = nullptr;
  GameObject* happy = nullptr;
  StoreLinks links;

  void Start() override;
  void Update() override;  // back key: the exit dialog
  // Fills the bar over 2.5 s, then opens "MainSelection".
  void Play();
  void SoundOnOff() { ToggleSound(); }
  void PrivacyClick();
  void AcceptPrivacy();
  void VisitSite();
  void YesExit();
  void NoExit();
  void YesRateApp();
  // The more-apps page when a list of the maker's apps is configured, else the
  // store's developer page.
  void MoreGm();
  void SoundsPlay() { PlayClickSound(SoundsArray); }
  GameObject* moreAppsPage = nullptr;

 private:
  void Show(size_t popup, bool on);
};

// Shows the icon of the run's sound setting each time the panel opens.
class SettingPanel : public Behaviour {
 public:
  void OnEnable() override { ShowSoundIcon(); }
};

class PrivacyPanel_Vek : public Behaviour {
 public:
  void Start() override;  // hides the panel once the policy was accepted
  void VisitWebsite();
  void AcceptOurPrivacyPolicy();
};

class MainMenuButtons_Vek : public Behaviour {
 public:
  GameObject* ExistPanel = nullptr;
  GameObject* RateUs = nullptr;
  GameObject* GDPRPanel = nullptr;
  bool ispanel = false;  // one of the panels is open

  void Start() override;
  // Back key: closes an open panel, or opens the rate panel ("rateus" 0) or the exit panel.
  void Update() override;
  void ClosePanel();
  void CloseGDPRPanel();
  void ExitApplication();
  void MoreGames();
  void RateUsLink();
  void PrivacyPolicyLink();
};

}  // namespace vel::game
