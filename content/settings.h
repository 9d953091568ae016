// The app's settings table: store and privacy addresses, package and developer id.
// The menus and the ad hub get their links from here.
#pragma once
#include "engine/engine.h"
#include "game/navigation/common.h"

namespace vel::content {

struct AppSettings {
  game::StoreLinks links;
  std::string moreGames;      // the ad hub's "more games" address
  std::string rateUs;         // the ad hub's rate address
  std::string privacyPolicy;  // the ad hub's privacy-policy address
};

const AppSettings& Settings();

// Fills the ad hub's links from the table; placed in the first scene and the hub.
class AdHubSettings : public Behaviour {
 public:
  void Awake() override;
};

void RegisterSettingsBehaviours(Registry& r);

}  // namespace vel::content
