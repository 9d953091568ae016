// The app's settings table: store and privacy addresses, package and developer id,
// product name. The menus and the ad hub get their links from here. The run's
// settings file (RunSettings, `--settings FILE`) overrides any entry.
#pragma once
#include "engine/engine.h"
#include "game/navigation/common.h"
#include "platform/settings/settings.h"

namespace vel::content {

struct AppSettings {
  game::StoreLinks links;
  std::string productName;
  std::string moreGames;      // the ad hub's "more games" address
  std::string rateUs;         // the ad hub's rate address
  std::string privacyPolicy;  // the ad hub's privacy-policy address
};

// The built-in table under the overrides in `s`.
AppSettings TableWith(const RunSettings& s);
// The table for this engine's run (Service<RunSettings>()), made on first use.
const AppSettings& Settings();

// Fills the ad hub's links from the table; placed in the first scene and the hub.
class AdHubSettings : public Behaviour {
 public:
  void Awake() override;
};

void RegisterSettingsBehaviours(Registry& r);

}  // namespace vel::content
