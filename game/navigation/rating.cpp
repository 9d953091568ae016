#include "game/navigation/rating.h"

#include "game/ads/ad_hub.h"
#include "game/navigation/common.h"
#include "game/state/keys.h"

namespace vel::game {

void PopupHandler_Vek::Start() {
  showingRatePopup = false;
  if (PlayerPrefs::GetInt(keys::AppRate) == 1) return;
  ratePopupCount = PlayerPrefs::GetInt(keys::RatePopupCount, 1);
  if (ratePopupCount % 3 == 0) {
    if (rateUsPopUp) rateUsPopUp->SetActive(true);
    showingRatePopup = true;
  }
  PlayerPrefs::SetInt(keys::RatePopupCount, ratePopupCount + 1);
}

void PopupHandler_Vek::RateUs() {
  // The desktop build stands in for the phone: it opens this app's own store page.
  StoreLinks store;
  store.packageId = Engine::Current().device->PackageId();
  if (!OpenWebAddress(store.Details(false)) && !OpenWebAddress(AssignAdIds_Vek::Instance().rates_us))
    ReportException("no rate address", "PopupHandler_Vek : RateUs()");
  PlayerPrefs::SetInt(keys::AppRate, 1);
}

void RateUsCheckObj::Start() { Invoke("Pop", 3.f); }

void RateUsCheckObj::Pop() {
  if (gameObject()->childCount() > 7) Tween().Scale(gameObject()->GetChild(7), {0.75f, 0.75f, 0.75f}, 0.3f);
}

void RateUsCheckObj::StarClick(int index) {
  PlayerPrefs::SetInt(keys::AppRate, 1);
  for (Button* b : All_StarsBtn)
    if (b) b->interactable = false;
  for (int i = 0; i <= index && i < static_cast<int>(SelectedStars_Img.size()); ++i)
    if (SelectedStars_Img[static_cast<size_t>(i)]) SelectedStars_Img[static_cast<size_t>(i)]->SetActive(true);
  Debug::Log("RatesUs Link");
  OpenWebAddress(AssignAdIds_Vek::Instance().rates_us);
  StartRoutine(ThankYou());
}

void RateUsCheckObj::PostClick() {
  if (SuggestionBox) {
    SuggestionBox->SetActive(false);
    Tween().Scale(SuggestionBox, {0, 0, 0}, 0.2f).SetDelay(0.3f);
  }
  if (ThankYou_Text) {
    ThankYou_Text->SetActive(true);
    Tween().Scale(ThankYou_Text, {1, 1, 1}, 0.2f).SetDelay(0.2f);
  }
  StartRoutine(ThankYou());
}

Routine RateUsCheckObj::ThankYou() {
  co_await Seconds(1.f);
  for (Button* b : All_StarsBtn)
    if (b) b->interactable = true;
  for (GameObject* s : SelectedStars_Img)
    if (s) s->SetActive(false);
  // The whole panel goes, not the card alone: a card hidden under its root came back
  // as an empty overlay that ate every tap the next time the root was shown. Hiding
  // ends this routine, so it comes last.
  if (MainPanel && MainPanel != gameObject()) MainPanel->SetActive(false);
  else gameObject()->SetActive(false);
}

void RateUsCheckObj::OnEnable() {
  // Shown again after a thank-you: the card as it first was.
  if (SuggestionBox) {
    SuggestionBox->SetActive(true);
    SuggestionBox->transform.localScale = {1, 1, 1};
  }
  if (ThankYou_Text) ThankYou_Text->SetActive(false);
}

}  // namespace vel::game
