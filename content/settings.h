// The app's settings table: product name, store and privacy addresses, package and
// developer id. The menus and the ad hub get their links from here, the device its
// names (when the game is set up). The run's settings file (RunSettings,
// `--settings FILE`) overrides any entry.
#pragma once
#include "engine/engine.h"
#include "game/navigation/common.h"
#include "platform/settings/settings.h"

namespace vel::game {
class AssignAdIds_Vek;
}

namespace vel::content {

struct AppSettings {
  std::string productName;  // the window title
  game::StoreLinks links;   // links.packageId is the device's package id too
  std::string moreGames;      // the ad hub's "more games" address
  std::string rateUs;         // the ad hub's rate address
  std::string privacyPolicy;  // the ad hub's privacy-policy address
};

// The built-in table under the overrides in `s`.
AppSettings TableWith(const RunSettings& s);
// The table for this engine's run (Service<RunSettings>()), made on first use.
const AppSettings& Settings();

// Fills the links `hub` does not hold yet from the table and the run's settings
// (the promotion lists' descriptor links).
void FillHubLinks(game::AssignAdIds_Vek& hub);

// Fills the ad hub's links from the table; placed in the first scene and the hub.
class AdHubSettings : public Behaviour {
 public:
  void Awake() override;
};

void RegisterSettingsBehaviours(Registry& r);

}  // namespace vel::content
