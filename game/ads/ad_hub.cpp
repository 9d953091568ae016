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
  SendRetentionAnalytics();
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

void RegisterAdBehaviours(Registry& r) {
  r.Register<AssignAdIds_Vek>("AssignAdIds_Vek")
      .Op<&AssignAdIds_Vek::ShowBanner>("ShowBanner")
      .Op<&AssignAdIds_Vek::HideBanner>("HideBanner");
  r.Register<AdsCaller_Vek>("AdsCaller_Vek");
}

}  // namespace vel::game
