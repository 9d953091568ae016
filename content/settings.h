// The app's settings table: product name, store and privacy addresses, package and
// developer id. The menus and the ad hub get their links from here, the device its
// names (when the game is set up).
#pragma once
#include "engine/engine.h"
#include "game/navigation/common.h"

namespace vel::content {

struct AppSettings {
  std::string productName;  // the window title
  game::StoreLinks links;   // links.packageId is the device's package id too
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
