// Result presentation: the congratulation and failure panels the free scoring
// opens, the copy of the character on the congratulation panel, and the small
// panel and animation-event behaviours.
#include "game/ads/ad_hub.h"
#include "game/dressup/dress_up.h"
#include "game/dressup/result_panels.h"
#include "game/state/keys.h"

namespace vel::game {

namespace {
void AddInt(const char* key, int v) { PlayerPrefs::SetInt(key, PlayerPrefs::GetInt(key) + v); }

void StopAnimator(GameObject* g) {
  if (!g) return;
  if (Animator* a = g->GetComponent<Animator>()) a->SetEnabled(false);
}
}  // namespace

// ---- DressUp: the free-mode result panels -----------------------------------------------

void DressUp::CongratesPanelOn() {
  Show(Congo, true);
  ShowChar();
  Show(CoinsPanel, true);
  if (GameObject* fx = GameObject::Find("CoinsParticle"))
    if (ParticleSystem* p = fx->GetComponent<ParticleSystem>()) p->Play();
  if (EarningCoins) EarningCoins->text = std::to_string(Score1);
  if (TagText) {
    // Shown without the line feeds the sixth title is stored with.
    std::string title = PlayerPrefs::GetString(keys::Tagname);
    while (!title.empty() && title.back() == '\n') title.pop_back();
    TagText->text = title;
  }
  AddInt(keys::EarnedCoins, Score1);
  AddInt(keys::TotalFreeModeRatings, StyleScore);
  AddInt(keys::TotalCoins, Score1);
  Debug::Log("PlayerPref coins wala = " + std::to_string(PlayerPrefs::GetInt(keys::TotalCoins)));
  AddInt(keys::LevelPlayed, 1);
  PlayerPrefs::SetInt(keys::PopUpTrue, PlayerPrefs::GetInt(keys::MultiVelmira) != 1 ? 1 : 0);
  PlayerPrefs::SetInt(keys::MultiVelmira, 1);
  AssignAdIds_Vek::Instance().LevelComplete("FreeMode Complete", 0);
}

void DressUp::FailedPanelOn() {
  Show(FailedPanel, true);
  AddInt(keys::EarnedCoins, Score1);
}

// The copy stands still on the panel: its own animator and the wear animators of
// its garment layers (children 9, 10 and 11) are switched off.
void DressUp::ShowChar() {
  if (!MyChar || !Congo) return;
  GameObject* holder = Congo;
  for (int depth = 0; depth < 3 && holder; ++depth) holder = holder->childCount() > 0 ? holder->GetChild(0) : nullptr;
  if (!holder) return;
  GameObject* copy = GameObject::Instantiate(MyChar, holder);
  TempChar = copy;
  if (!copy) return;
  copy->transform.localEulerZ = 0;
  StopAnimator(copy);
  for (int k : {9, 10, 11})
    if (k < copy->childCount()) StopAnimator(copy->GetChild(k));
  copy->transform.localScale = {0.62f, 0.62f, 0};
  copy->transform.localPosition = {4.3f, 7.7f, 0};
}

// ---- panel behaviours -------------------------------------------------------------------

void Congo::OnEnable() {
  if (Continue) Tween().Scale(Continue, {0.85172f, 0.85172f, 1}, 0.2f).SetDelay(4);
  AssignAdIds_Vek& hub = AssignAdIds_Vek::Instance();
  if (hub.adCaller) hub.adCaller->CallingAdsThroughAssignIds(Adspref::GameEnd, false);
  bool multi = SceneManagement().activeSceneName().find("Multi") != std::string::npos;
  hub.LevelComplete(multi ? "MultiPlayerMode" : "FreeMode", 0);
  hub.HideBanner();
}

void FailedPanel::OnEnable() {
  Show(WantToExitPanel, false);
  Show(TimerPanel, false);
}

void DressAnimCall::LehngeCall() {
  if (DressUp* d = DressUp::instance()) d->DressPartOnAfterWearing();
}

void DressAnimCall::SariCall() {
  if (DressUp* d = DressUp::instance()) d->SariPartAfterWearing();
}

void ScoringScene::Start() {
  ClaimInstance<ScoringScene>();
  ScoreValue = PlayerPrefs::GetInt(SceneName);
  if (Score) Score->text = std::to_string(ScoreValue);
}

}  // namespace vel::game
