// Desktop device services. The opener is started with posix_spawnp and an argv
// array: the URL is one argument, never parsed by a shell.
#include "platform/desktop/device.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace vel::desktop {

DesktopDevice::DesktopDevice(LogBook& log) : log_(log) {
  if (const char* n = std::getenv("VELMIRA_PRODUCT_NAME"); n && *n) productName = n;
  if (const char* p = std::getenv("VELMIRA_PACKAGE_ID"); p && *p) packageId = p;
}

DesktopDevice::~DesktopDevice() { ReapChildren(); }

void DesktopDevice::ReapChildren() {
  std::erase_if(children_, [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

void DesktopDevice::OpenURL(const std::string& url) {
  ReapChildren();
  if (!IsOpenableUrl(url)) {
    log_.Write("Device: refused to open \"" + url + "\" (only http(s) links with a host, no spaces)", LogLevel::Warning);
    return;
  }
  openedUrls.push_back(url);
  std::string prog = "xdg-open";
  char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    log_.Write("Device: cannot start xdg-open: " + std::string(std::strerror(rc)), LogLevel::Error);
    return;
  }
  children_.push_back(pid);
  log_.Write("Device: opening " + url);
}

void DesktopDevice::Vibrate(int milliseconds) {
  vibrations.push_back(milliseconds);
  log_.Write("Device: vibrate " + std::to_string(milliseconds) + " ms");
}

void DesktopDevice::KeepScreenOn(bool on) {
  screenOn = on;
  if (on) SDL_DisableScreenSaver();
  else SDL_EnableScreenSaver();
}

}  // namespace vel::desktop
