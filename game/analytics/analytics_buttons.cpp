/*
 * Turns button clicks into analytics events. Start hooks Clicked to the Button on the same object,
 * and Clicked sends its texts through the ad hub, while both ReportEventAM overloads go straight
 * to the Metrics service through Report.
 */
#include "game/analytics/analytics_buttons.h"

#include "engine/handle.h"
#include "game/ads/ad_hub.h"
#include "game/analytics/report.h"

namespace vel::game {

void SendAnalyticsDetails::Start() {
  CurrentButton = gameObject()->GetComponent<Button>();
  if (CurrentButton)
    CurrentButton->onClick.AddListener([self = Ref<SendAnalyticsDetails>(this)] {
      // A copy of the button carries this listener too: only our own clicks count.
      if (auto* me = self.get(); me && Engine::Current().selectedObject == me->gameObject()) me->Clicked();
    });
}

void SendAnalyticsDetails::Clicked() {
  // SceneName travels as the parameter's name and the reason as its value: with the defaults,
  // RewardedAd carries MainMenu = Get Coins.
  if (eventType == EventType::RewardedAd) AssignAdIds_Vek::Instance().SendAnalytics("RewardedAd", SceneName, ReasonForCallingAd);
}

void ReportMyEvent::ReportEventAM(const std::string& eventDetails) { Report(analytics::Service::Metrics, eventDetails); }

void ReportMyEvent::ReportEventAM(const std::string& eventDetails,
                                  const std::map<std::string, analytics::Value>& keyValuePairs) {
  Report(analytics::Service::Metrics, eventDetails, analytics::Params(keyValuePairs.begin(), keyValuePairs.end()));
}

}  // namespace vel::game
