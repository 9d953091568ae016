// Device services of the desktop: web links through xdg-open, keeping the screen
// awake, the product name and package id (overridable from the environment).
#pragma once
#include <string>
#include <vector>

#include "engine/engine.h"

namespace vel::desktop {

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
