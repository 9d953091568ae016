// Controls that report analytics of their own: a rewarded-video offer
// (SendAnalyticsDetails) and app-metrics events bound to any control (ReportMyEvent).
#pragma once
#include <map>
#include <string>

#include "engine/engine.h"
#include "platform/analytics/analytics.h"

namespace vel::game {

enum class EventType { RewardedAd = 0 };

class SendAnalyticsDetails : public Behaviour {
 public:
  EventType eventType = EventType::RewardedAd;
  std::string SceneName = "MainMenu";            // the event's parameter name
  std::string ReasonForCallingAd = "Get Coins";  // its value
  Button* CurrentButton = nullptr;

  void Start() override;
  void Clicked();
};

class ReportMyEvent : public Behaviour {
 public:
  void ReportEventAM(const std::string& eventDetails);
  void ReportEventAM(const std::string& eventDetails, const std::map<std::string, analytics::Value>& keyValuePairs);
};

}  // namespace vel::game
