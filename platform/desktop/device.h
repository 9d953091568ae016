// Device services of the desktop: web links through xdg-open, keeping the screen
// awake, the product name and package id (overridable from the environment).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"

namespace vel::desktop {

// Only web links leave the game: http:// or https:// with a host, nothing that a
// shell or the opener could read as something else (spaces, control characters).
inline bool IsOpenableUrl(std::string_view url) {
  auto startsWithNoCase = [&](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
      char c = url[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != prefix[i]) return false;
    }
    return true;
  };
  size_t rest;
  if (startsWithNoCase("https://")) rest = 8;
  else if (startsWithNoCase("http://")) rest = 7;
  else return false;
  if (url.size() > 2048 || rest >= url.size()) return false;
  char first = url[rest];
  if (first == '/' || first == '?' || first == '#') return false;  // no host
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  return true;
}

class DesktopDevice : public DeviceServices {
 public:
  explicit DesktopDevice(LogBook& log);
  ~DesktopDevice() override;
  // Starts `xdg-open URL` without a shell; other schemes are refused with a log line.
  void OpenURL(const std::string& url) override;
  void Vibrate(int milliseconds) override;
  void KeepScreenOn(bool on) override;
  // The frame from the running window, written as PNG (the folder is made).
  Sprite* CaptureScreen(const std::string& path) override;
  // No share sheet on this desktop: the picture's folder opens in the file manager.
  void Share(const std::string& text, const std::string& file) override;

 private:
  void OpenFolder(const std::string& absoluteFolder);
  void XdgOpen(const std::string& target);
  void ReapChildren();
  LogBook& log_;
  std::vector<int> children_;  // openers not yet waited for
};

}  // namespace vel::desktop
