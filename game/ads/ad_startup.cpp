// Sections: remote reads, the exclusion test, the initialiser, the internet check.
#include "game/ads/ad_startup.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "game/ads/ad_hub.h"
#include "game/ads/adapters.h"
#include "game/ads/ads_common.h"
#include "platform/device/device_facts.h"
#include "platform/net/reachability.h"
#include "platform/remote/remote_settings.h"

namespace vel::game {

// ---- remote reads --------------------------------------------------------------------------

namespace {
remote::RemoteSettings* Remote() {
  Engine& e = Engine::Current();
  return e.Has<remote::RemoteSettings>() ? &e.Service<remote::RemoteSettings>() : nullptr;
}
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
}  // namespace

int RemoteInt(const std::string& key, int fallback) { return Remote() ? Remote()->GetInt(key, fallback) : fallback; }
bool RemoteBool(const std::string& key, bool fallback) { return Remote() ? Remote()->GetBool(key, fallback) : fallback; }
std::string RemoteString(const std::string& key, const std::string& fallback) {
  return Remote() ? Remote()->GetString(key, fallback) : fallback;
}

bool NoNetworkAtAll() {
  Engine& e = Engine::Current();
  return e.Has<net::Reachability>() && e.Service<net::Reachability>().Current() == net::Network::None;
}

// ---- the exclusion test --------------------------------------------------------------------

bool& APICheck::IsChinaMobile() {
  struct Flag {
    bool value = false;
  };
  return Engine::Current().Service<Flag>().value;
}

void APICheck::Start() { ClaimInstance<APICheck>(); }

bool APICheck::CheckChinaMobile(int n) {
  Engine& e = Engine::Current();
  std::string model = Lower(e.Has<device::DeviceFacts>() ? e.Service<device::DeviceFacts>().model : "");
  auto listed = [&] {
    for (const std::string& d : DeviceNames)
      if (!d.empty() && model.find(Lower(d)) != std::string::npos) return true;
    return false;
  };
  bool excluded = false;
  if (n == 2 || n == 3 || n == 6 || n == 7) excluded = GetSDKLevel() == 27;
  else if (n == 4 || n == 5) excluded = listed();
  else if (n == 1) excluded = GetSDKLevel() == 27 && listed();
  IsChinaMobile() = excluded;
  return excluded;
}

int APICheck::SdkLevelOf(const std::string& os, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return -1;
  };
  size_t dash = os.find('-');
  if (dash == std::string::npos) return fail("no \"-\" in \"" + os + "\"");
  std::string part = os.substr(dash + 1, 3);
  size_t b = part.find_first_not_of(" \t"), last = part.find_last_not_of(" \t");
  if (b == std::string::npos) return fail("no number after \"-\" in \"" + os + "\"");
  part = part.substr(b, last - b + 1);
  int level = 0;
  const char* first = part.data() + (part[0] == '+' ? 1 : 0);
  auto [end, ec] = std::from_chars(first, part.data() + part.size(), level);
  if (ec != std::errc() || end != part.data() + part.size()) return fail("\"" + part + "\" is not a number");
  return level;
}

int APICheck::GetSDKLevel() {
  Engine& e = Engine::Current();
  std::string os = e.Has<device::DeviceFacts>() ? e.Service<device::DeviceFacts>().operatingSystem : "";
  std::string why;
  int level = SdkLevelOf(os, &why);
  if (level >= 0) return level;
  Debug::Log("Could not find SDK Level with error : " + why);
  return 29;
}

// ---- the initialiser -------------------------------------------------------------------------

bool& AdsInitilizer::NoAdsOnlyCP() {
  struct Flag {
    bool value = false;
  };
  return Engine::Current().Service<Flag>().value;
}

void AdsInitilizer::Start() { StartRoutine(WaitForNetwork()); }

Routine AdsInitilizer::WaitForNetwork() {
  while (true) {
    co_await RealSeconds(1);
    if (!NoNetworkAtAll()) break;
    co_await RealSeconds(30);
  }
  GuardAds([&] { ScenarioCheck(); });
}

void AdsInitilizer::ScenarioCheck() {
  NoAdsOnlyCP() = false;
  int key = RemoteInt("AdsKey", 1);
  if (key >= 1 && key <= 7) Debug::Log("AdsScenario " + std::to_string(key) + " ");
  APICheck* check = APICheck::instance();
  auto excluded = [&](int n) { return check && check->CheckChinaMobile(n); };
  auto startB = [] {
    if (IntitializeUnityAds_Vek* b = IntitializeUnityAds_Vek::instance()) b->CallAds();
  };
  auto startC = [] {
    if (IntiizeLovin_Vek* c = IntiizeLovin_Vek::instance()) c->CallAds();
  };
  auto startA = [] {
    if (IntitializeAdmobAds_Vek* a = IntitializeAdmobAds_Vek::_instance()) a->CallAds();
  };
  switch (key) {
    case 1:
    case 2:
    case 4: {  // B and C whatever the test says; A unless excluded
      startB();
      startC();
      if (!excluded(key)) startA();
      break;
    }
    case 3:
    case 5:
    case 6:
    case 7: {  // nothing at all on an excluded device
      if (excluded(key)) {
        NoAdsOnlyCP() = true;
        break;
      }
      if (key != 6) {
        startB();
        startC();
      }
      if (key != 7) startA();
      break;
    }
    default:
      break;
  }
}

// ---- the internet check ------------------------------------------------------------------------

void CheckInternetConnectivity_Vek::Awake() { ClaimInstance<CheckInternetConnectivity_Vek>(); }

void CheckInternetConnectivity_Vek::CheckInternetConnection(Action action) {
  if (busy) return;
  busy = true;
  auto answer = std::make_shared<std::optional<net::PingResult>>();
  Engine& e = Engine::Current();
  if (e.Has<net::Pinger>()) {
    // The settings' ping_host, 8.8.8.8 unless a run names another.
    e.Service<net::Pinger>().Ping("", [answer](const net::PingResult& r) { *answer = r; }, timeOut + 1);
  } else {
    net::PingResult none;
    none.host = "8.8.8.8";
    none.error = "no ping on this run";
    *answer = none;
  }
  StartRoutine(Poll(answer, std::move(action)));
}

Routine CheckInternetConnectivity_Vek::Poll(std::shared_ptr<std::optional<net::PingResult>> answer, Action action) {
  // On real time: a check asked while the game's time stands still (an unlock
  // panel) still ends.
  while (!*answer && tempTime < timeOut) {
    tempTime += Engine::Current().time.unscaledDeltaTime();
    co_await RealSeconds(0.05f);
  }
  busy = false;
  bool inTime = tempTime < timeOut;
  tempTime = 0;
  net::PingResult ping = answer->value_or(net::PingResult{});
  if (!*answer) ping.error = "no answer within the time-out";
  // A ping that failed has no reply time: not connected.
  bool connected = inTime && ping.ok && ping.ms <= 119;
  if (action) action(connected, ping);
}

void CheckInternet(CheckInternetConnectivity_Vek::Action action) {
  if (CheckInternetConnectivity_Vek* c = CheckInternetConnectivity_Vek::_instance()) {
    c->CheckInternetConnection(std::move(action));
    return;
  }
  if (action) action(false, net::PingResult{});
}

void RegisterAdStartupBehaviours(Registry& r) {
  r.Register<APICheck>("APICheck");
  r.Register<AdsInitilizer>("AdsInitilizer").Op<&AdsInitilizer::ScenarioCheck>("ScenarioCheck");
  r.Register<CheckInternetConnectivity_Vek>("CheckInternetConnectivity_Vek");
}

}  // namespace vel::game
