// Device services of the desktop: web links through xdg-open, keeping the screen
// awake, the product name and package id (overridable from the environment).
#pragma once
#include <string>
#include <vector>

#include "engine/engine.h"

namespace vel::desktop {

// The game reads keys, never typed text, so the input method Xlib opens for SDL
// need not parse the locale's compose table (thousands of lines read a character
// at a time: 6 to 9 ms of every window start here). Unless the player names a
// table ($XCOMPOSEFILE), this gives it an empty one. Call before any other thread
// runs: setenv beside a getenv is unsafe.
void SkipComposeTable();

// The environment for the programs the game starts (xdg-open and the browser it
// may start): the player's, without the empty table SkipComposeTable set.
std::vector<char*> ChildEnvironment();

class DesktopDevice : public DeviceServices {
 public:
  explicit DesktopDevice(LogBook& log);
  ~DesktopDevice() override;
  // Starts `xdg-open URL` without a shell; what IsOpenableWebAddress refuses is
  // logged instead.
  void OpenURL(const std::string& url) override;
  void Vibrate(int milliseconds) override;
  void KeepScreenOn(bool on) override;
  // A texture of the pixels in the running window's sprite cache; without a window,
  // the size only (as headless).
  Sprite* SpriteFromPixels(const std::string& name, int width, int height, const std::vector<uint8_t>& rgba) override;
  // No share sheet on this desktop: the picture's folder opens in the file manager.
  void Share(const std::string& text, const std::string& file) override;
  void SetClipboardText(const std::string& text) override;
  std::string ClipboardText() override;

 private:
  void OpenFolder(const std::string& absoluteFolder);
  void XdgOpen(const std::string& target);
  void ReapChildren();
  LogBook& log_;
  std::vector<int> children_;  // openers not yet waited for
};

}  // namespace vel::desktop
