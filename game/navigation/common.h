// What the menu screens share: their click sounds, the run's sound switch, the
// store and privacy addresses they open, and the error-report hook.
#pragma once
#include <string>
#include <vector>

#include "engine/engine.h"

namespace vel::game {

// Store and privacy addresses, set on each screen from the settings table.
struct StoreLinks {
  std::string storeDetails = "https://play.google.com/store/apps/details?id=";
  std::string storeDeveloper = "https://play.google.com/store/apps/dev?id=";
  std::string packageId;    // the app the rate buttons open
  std::string developerId;  // the maker whose apps "more games" lists
  std::string privacyPolicy;

  // Store page of `packageId`; `english` adds "&hl=en".
  std::string Details(bool english) const { return storeDetails + packageId + (english ? "&hl=en" : ""); }
  std::string Developer(bool english) const { return storeDeveloper + developerId + (english ? "&hl=en" : ""); }
};

// Opens a web address in the browser. Only what IsOpenableWebAddress (engine/url.h)
// allows goes out; anything else is refused with a log line, since the ad hub's
// links may come from remote settings.
bool OpenWebAddress(const std::string& url);

// Shows a toast through the platform's toasts; where none was provided (a bare
// engine in a tool) the line still reaches the log.
void ShowToast(const std::string& text, bool isLong);

// Plays one of the first three sounds, chosen uniformly, and logs the index.
void PlayClickSound(const std::vector<AudioSource*>& sounds);

// The sound switch of the menus: flips the run's sound setting, the master volume
// and the icon of the object named "sound".
void ToggleSound();
// Shows the icon that matches the run's sound setting on the object named "sound".
void ShowSoundIcon();

// Hands an error to the photo component's report hook when the scene has one.
void ReportException(const std::string& error, const std::string& context);

}  // namespace vel::game
