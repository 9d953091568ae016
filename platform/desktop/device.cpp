// Desktop device services. The opener is started with posix_spawnp and an argv
// array: the URL is one argument, never parsed by a shell.
#include "platform/desktop/device.h"

#include <filesystem>

#include "engine/url.h"
#include "platform/desktop/renderer.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace vel::desktop {

namespace {
constexpr const char* kNoComposeTable = "XCOMPOSEFILE=/dev/null";
std::atomic<bool> gComposeSkipped{false};
}  // namespace

void SkipComposeTable() {
  if (std::getenv("XCOMPOSEFILE")) return;
  // putenv keeps the string itself: the entry is ours to recognise later.
  if (::putenv(const_cast<char*>(kNoComposeTable)) == 0) gComposeSkipped = true;
}

std::vector<char*> ChildEnvironment() {
  std::vector<char*> env;
  for (char** e = environ; e && *e; ++e)
    if (!(gComposeSkipped && *e == kNoComposeTable)) env.push_back(*e);
  env.push_back(nullptr);
  return env;
}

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
  if (!IsOpenableWebAddress(url)) {
    log_.Write("Device: refused to open \"" + url + "\" (only http(s) links with a host, no spaces)", LogLevel::Warning);
    return;
  }
  openedUrls.push_back(url);
  XdgOpen(url);
}

void DesktopDevice::OpenFolder(const std::string& absoluteFolder) {
  ReapChildren();
  if (absoluteFolder.empty() || absoluteFolder.front() != '/') return;  // never an option or a link
  XdgOpen(absoluteFolder);
}

// One argument, no shell: nothing in it is read as a command.
void DesktopDevice::XdgOpen(const std::string& target) {
  std::string prog = "xdg-open";
  char* argv[] = {prog.data(), const_cast<char*>(target.c_str()), nullptr};
  pid_t pid = 0;
  std::vector<char*> env = ChildEnvironment();
  int rc = posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, env.data());
  if (rc != 0) {
    log_.Write("Device: cannot start xdg-open: " + std::string(std::strerror(rc)), LogLevel::Error);
    return;
  }
  children_.push_back(pid);
  log_.Write("Device: opening " + target);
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

Sprite* DesktopDevice::SpriteFromPixels(const std::string& name, int width, int height,
                                        const std::vector<uint8_t>& rgba) {
  Renderer* r = Renderer::Active();
  if (!r) return DeviceServices::SpriteFromPixels(name, width, height, rgba);
  return r->sprites().AddFromPixels(name, width, height, rgba);
}

// A phone's share sheet has no desktop twin: the clipboard carries the text and
// the picture's path, and the picture's folder opens beside it.
void DesktopDevice::Share(const std::string& text, const std::string& file) {
  DeviceServices::Share(text, file);  // recorded and logged as headless
  std::error_code ec;
  std::filesystem::path picture = std::filesystem::absolute(file, ec);
  if (ec) picture = file;
  std::string clip = text.empty() ? picture.string() : text + "\n" + picture.string();
  if (SDL_SetClipboardText(clip.c_str()) != 0)
    log_.Write("Share: cannot set the clipboard: " + std::string(SDL_GetError()), LogLevel::Warning);
  if (!ec) OpenFolder(picture.parent_path().string());
}

void DesktopDevice::SetClipboardText(const std::string& text) {
  DeviceServices::SetClipboardText(text);
  if (SDL_SetClipboardText(text.c_str()) != 0)
    log_.Write("Clipboard: cannot set the text: " + std::string(SDL_GetError()), LogLevel::Warning);
}

std::string DesktopDevice::ClipboardText() {
  char* text = SDL_GetClipboardText();  // "" (never null) when empty or unavailable
  std::string out = text ? text : "";
  SDL_free(text);
  return out;
}

}  // namespace vel::desktop
