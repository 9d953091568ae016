/*
 * Gives testers manual triggers for level events, scene loads and ads, and holds the tap counter
 * that opens a hidden object. The level methods forward fixed texts to the ad hub, and their
 * numbered variants add a counter kept in the panel.
 */
#include "game/analytics/diagnostic_panel.h"

#include "game/ads/ad_hub.h"

namespace vel::game {

namespace {
AssignAdIds_Vek& Hub() { return AssignAdIds_Vek::Instance(); }
}  // namespace

void test::LevelStart() { Hub().LevelStart("Gameplay"); }

// The value before the increment is sent, so the first call after ResetNum sends 0. Starts,
// completions and failures count separately.
void test::LevelStartByNumber() { Hub().LevelStart("Gameplay", std::to_string(startNum++)); }

void test::LevelComplete() { Hub().LevelComplete("Gameplay", static_cast<float>(Random::Range(0, 199))); }

void test::LevelCompleteByNumber() {
  Hub().LevelComplete("Gameplay", static_cast<float>(Random::Range(0, 199)), std::to_string(EndNum++));
}

void test::LevelFail() { Hub().LevelFail("Gameplay", "Out of fuel"); }

void test::LevelFailByNumber() { Hub().LevelFail("Gameplay", "Time out", std::to_string(FailNum++)); }

void test::ResetNum() { startNum = EndNum = FailNum = 0; }

void test::ToggleAdCaller() {
  if (adCaller) adCaller->SetActive(!adCaller->activeSelf());
}

void test::LoadSceneByIndex(int buildIndex) {
  SceneManager& s = SceneManagement();
  // With 3 scenes in the build, indexes 0 to 2 pass and 3 is refused.
  if (buildIndex < 0 || buildIndex >= s.sceneCountInBuildSettings()) {
    Debug::LogWarning("Diagnostics: no scene at build index " + std::to_string(buildIndex));
    return;
  }
  s.LoadSceneAsync(buildIndex);
}

void test::ShowInterstitial() {
  if (AdsCaller_Vek* c = Hub().adCaller) c->CallingAdsThroughAssignIds(Adspref::JustStatic, true);
}

void test::ShowRewardedVideo() {
  // The hub offers no rewarded video of its own to this panel: none is available.
  Debug::Log("Diagnostics: no rewarded video is available");
}

void test::ShowBanner() { Hub().ShowBanner(); }

void HiddenOpener::Tapped() {
  double now = Engine::Current().time.unscaledTime();
  // last_ starts at -1e9, so the very first tap falls outside the window and counts as 1.
  count_ = now - last_ <= withinSeconds ? count_ + 1 : 1;
  last_ = now;
  if (count_ < taps) return;
  // Reset before the target is checked, so another opening takes a full run of taps again.
  count_ = 0;
  if (!target) return;
  target->SetAsLastSibling();  // above the panel that holds the control
  target->SetActive(true);
}

}  // namespace vel::game
