#include "game/ads/ad_hub.h"

namespace vel::game {

void AdsCaller_Vek::CallingAdsThroughAssignIds(Adspref adspref, bool) {
  requests.push_back("CallingAdsThroughAssignIds " + std::to_string(static_cast<int>(adspref)));
  Debug::Log("Interstitial requested");
}

AssignAdIds_Vek& AssignAdIds_Vek::Create() {
  GameObject* g = Engine::Current().scenes.persistentScene()->CreateObject("AssignAdIds_Vek");
  // Its Awake registers it and adds the interstitial caller.
  return *g->AddComponent<AssignAdIds_Vek>();
}

namespace {
struct MissingHub {
  MissingHub() { standIn.adCaller = &caller; }
  AssignAdIds_Vek standIn;
  AdsCaller_Vek caller;
  bool logged = false;
};
}  // namespace

AssignAdIds_Vek& AssignAdIds_Vek::Instance() {
  if (AssignAdIds_Vek* hub = instance()) return *hub;
  MissingHub& missing = Engine::Current().Service<MissingHub>();
  if (!missing.logged) Debug::LogError("Ads: no hub was set up; a stand-in takes the requests");
  missing.logged = true;
  return missing.standIn;
}

void AssignAdIds_Vek::Awake() {
  if (!ClaimInstance<AssignAdIds_Vek>(InstanceClaim::IfFree)) return;
  Engine::Current().scenes.DontDestroyOnLoad(gameObject());
  if (!adCaller) adCaller = gameObject()->GetComponent<AdsCaller_Vek>();
  if (!adCaller) adCaller = gameObject()->AddComponent<AdsCaller_Vek>();
}

void AssignAdIds_Vek::Record(std::string call) {
  Debug::Log("Ads: " + call);
  calls.push_back(std::move(call));
}

void AssignAdIds_Vek::ShowBanner() {
  if (showBanner == ShowBannerEnum::showBanner) bannerVisible = true;
  Record("ShowBanner");
}

void AssignAdIds_Vek::HideBanner() {
  bannerVisible = false;
  Record("HideBanner");
}

static std::string Num(std::optional<int> n) { return n ? " " + std::to_string(*n) : std::string(); }

void AssignAdIds_Vek::LevelStart(const std::string& name, std::optional<int> num) {
  Record("LevelStart " + name + Num(num));
}
void AssignAdIds_Vek::LevelComplete(const std::string& name, float, std::optional<int> num) {
  Record("LevelComplete " + name + Num(num));
}
void AssignAdIds_Vek::LevelFail(const std::string& name, const std::string& reason, std::optional<int> num) {
  Record("LevelFail " + name + (reason.empty() ? "" : " " + reason) + Num(num));
}
void AssignAdIds_Vek::SendAnalytics(const std::string& ev, const std::string& from, const std::string& value) {
  Record("SendAnalytics " + ev + " " + from + " " + value);
}
void AssignAdIds_Vek::SendAnalytics(const std::string& ev) { Record("SendAnalytics " + ev); }

void RegisterAdBehaviours(Registry& r) {
  r.Register<AssignAdIds_Vek>("AssignAdIds_Vek")
      .Op<&AssignAdIds_Vek::ShowBanner>("ShowBanner")
      .Op<&AssignAdIds_Vek::HideBanner>("HideBanner");
  r.Register<AdsCaller_Vek>("AdsCaller_Vek");
}

}  // namespace vel::game
