// What runs before any ad is shown: the start-up initialiser that picks the networks
// from the remote "AdsKey" scenario and the device exclusion test, and the internet
// check every request waits on. All on the hub's object.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/net/ping.h"

namespace vel::game {

// The device exclusion test.
class APICheck : public Behaviour {
 public:
  static APICheck* instance() { return Engine::Current().InstanceOf<APICheck>(); }
  std::vector<std::string> DeviceNames;  // model fragments
  static bool& IsChinaMobile();          // the last answer (nothing reads it)

  void Start() override;
  // Whether scenario `AdsScnario` excludes this device.
  bool CheckChinaMobile(int AdsScnario);
  // The API level from the system text: the 3 characters after its first "-";
  // 29 (logged) when that is not a number.
  int GetSDKLevel();
  static int SdkLevelOf(const std::string& osText, std::string* error = nullptr);
};

// Starts the networks once the device is online: a look every 31 s of real time
// until then, then the scenario check, once per process.
class AdsInitilizer : public Behaviour {
 public:
  static bool& NoAdsOnlyCP();  // no ads, cross-promotion only
  void Start() override;
  // Reads "AdsKey" [1] and starts the networks the scenario allows (B, C, A order).
  void ScenarioCheck();

 private:
  Routine WaitForNetwork();
};

// The internet check: a ping, polled every 0.05 s of real time until it answers or
// `timeOut` worth of frame time has passed. One at a time: a request while one runs
// is dropped and its action never called.
class CheckInternetConnectivity_Vek : public Behaviour {
 public:
  using Action = std::function<void(bool connected, const net::PingResult& ping)>;
  static CheckInternetConnectivity_Vek* _instance() { return Engine::Current().InstanceOf<CheckInternetConnectivity_Vek>(); }
  float timeOut = 1.0f;
  float tempTime = 0;
  bool busy = false;

  void Awake() override;
  // Connected: the ping answered within the time-out in 119 ms or less.
  void CheckInternetConnection(Action action);

 private:
  Routine Poll(std::shared_ptr<std::optional<net::PingResult>> answer, Action action);
};

// Runs `action` through the hub's internet check (a stand-in answering "not
// connected" where the game has none).
void CheckInternet(CheckInternetConnectivity_Vek::Action action);
// Whether the platform reports no network at all.
bool NoNetworkAtAll();

void RegisterAdStartupBehaviours(Registry& r);

}  // namespace vel::game
