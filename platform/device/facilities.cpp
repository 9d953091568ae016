/*
 * Registers the run's device and network services on the engine, built from its settings, and
 * supplies two script commands that test them. The commands find their service by type through the
 * engine, so ProvidePlatform has to run before a script uses them. Each handler returns an empty
 * string when its condition holds and otherwise the message to report.
 */
#include "platform/device/facilities.h"

#include "engine/script.h"

#include <chrono>
#include <memory>
#include <thread>

#include "engine/engine.h"
#include "engine/parse.h"
#include "platform/device/device_facts.h"
#include "platform/device/folders.h"
#include "platform/device/gallery.h"
#include "platform/device/wall_clock.h"
#include "platform/net/ping.h"
#include "platform/net/reachability.h"

namespace vel::device {

void ProvidePlatform(Engine& e, const RunSettings& s, std::string packageId, std::string productName) {
  e.Provide(std::make_shared<RunSettings>(s));
  e.Provide<net::Reachability>(std::make_shared<net::SystemReachability>(s.offline));
  net::PingOptions ping;
  ping.defaultHost = s.ping_host;
  e.Provide<net::Pinger>(std::make_shared<net::SystemPinger>(e, ping));
  // Both strings are moved from here, so nothing below may read them.
  e.Provide(std::make_shared<DeviceFacts>(HostDeviceFacts(s, std::move(packageId), std::move(productName))));
  std::filesystem::path data = e.device->persistentDataPath;
  // The data folder is passed twice: as the root for saved files, and as the place PicturesFolder
  // falls back to when neither settings nor environment name one.
  e.Provide(std::make_shared<Folders>(data, PicturesFolder(s, UserEnvironment::FromProcess(), data)));
  e.Provide<GalleryPermission>(std::make_shared<SettingsGallery>(e, s.gallery_permission));
  e.Provide<WallClock>(std::make_shared<SystemWallClock>(s.clock_offset_s));
}

namespace {

std::string NetworkCommand(Engine& e, const std::vector<std::string>& w) {
  if (w.size() != 2 || (w[1] != "none" && w[1] != "present")) return "usage: network none|present";
  bool none = e.Service<net::Reachability>().Current() == net::Network::None;
  // Holds when the report and the expected word agree; "network present" without a network returns
  // "the platform reports no network".
  if (none == (w[1] == "none")) return {};
  return std::string("the platform reports ") + (none ? "no network" : "a network");
}

std::string PingCommand(Engine& e, const std::vector<std::string>& w) {
  if (w.size() != 3 || (w[2] != "ok" && w[2] != "fails")) return "usage: ping HOST|default ok|fails";
  // Shared: the answer may outlive this command if the pinger broke its promise.
  auto answer = std::make_shared<std::optional<net::PingResult>>();
  e.Service<net::Pinger>().Ping(w[1] == "default" ? "" : w[1], [answer](const net::PingResult& r) { *answer = r; });
  // Real time, two seconds beyond the default ping timeout, so that the pinger's own timeout can
  // arrive as a failed result before this loop gives up.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(net::kDefaultPingTimeout + 2);
  while (!*answer && std::chrono::steady_clock::now() < giveUp) {
    // Frames keep running while the script waits; the short sleep below keeps the loop from
    // spinning and is skipped once the answer is in.
    e.Step();
    if (!*answer) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (!*answer) return "no answer from the pinger";
  const net::PingResult& r = **answer;
  e.log.Write("Ping: " + Printable(r.host) +
              (r.ok ? " answered in " + std::to_string(r.ms) + " ms" : " failed: " + Printable(r.error)));
  // A failed ping is a success for "ping HOST fails". The result was logged above in either case.
  if (r.ok == (w[2] == "ok")) return {};
  return r.ok ? "the ping was answered" : "the ping failed: " + Printable(r.error);
}

}  // namespace

std::vector<ScriptCommand> PlatformScriptCommands() {
  // The number in each row counts the command word as well, matching the handlers' size checks:
  // "ping HOST ok" is 3.
  return {
      {"network", "network none|present", 2, [](const ScriptLine& l) { return NetworkCommand(l.engine, l.words); },
       "Holds when the platform reports no network at all (none) or a network (present)."},
      {"ping", "ping HOST|default ok|fails", 3, [](const ScriptLine& l) { return PingCommand(l.engine, l.words); },
       "Pings HOST (default: the settings' ping_host), running frames until the answer; logs it\n"
       "and holds when it was answered (ok) or not (fails)."},
  };
}

}  // namespace vel::device
