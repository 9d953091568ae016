/*
 * Registers the analytics and reminder behaviours, and the methods that can be reached as
 * operations, under text names. The strings are separate from the C++ identifiers, so renaming a
 * class or method does not change the name it is registered under.
 */
#include "game/analytics/register.h"

#include "game/ads/ad_hub.h"
#include "game/analytics/analytics_buttons.h"
#include "game/analytics/design_events.h"
#include "game/analytics/diagnostic_panel.h"
#include "game/analytics/reminders.h"

namespace vel::game {

void RegisterAnalyticsBehaviours(Registry& r) {
  r.Register<AssignAdIds_Vek>("AssignAdIds_Vek")
      .Op<&AssignAdIds_Vek::SendRetentionAnalytics>("SendRetentionAnalytics")
      .Op<&AssignAdIds_Vek::ReportEventAM>("ReportEventAM");
  r.Register<GAEvents>("GAEvents").Op<&GAEvents::EventStringMaker>("EventStringMaker");
  r.Register<AnalyticsStarter>("AnalyticsStarter");
  // No operation is needed here: Start attaches the click listener itself.
  r.Register<SendAnalyticsDetails>("SendAnalyticsDetails");
  // ReportEventAM is overloaded, so the cast selects the version that takes only the event text;
  // without it the template argument would be ambiguous.
  r.Register<ReportMyEvent>("ReportMyEvent")
      .Op<static_cast<void (ReportMyEvent::*)(const std::string&)>(&ReportMyEvent::ReportEventAM)>("ReportEventAM");
  r.Register<test>("test")
      .Op<&test::LevelStart>("LevelStart")
      .Op<&test::LevelStartByNumber>("LevelStartByNumber")
      .Op<&test::LevelComplete>("LevelComplete")
      .Op<&test::LevelCompleteByNumber>("LevelCompleteByNumber")
      .Op<&test::LevelFail>("LevelFail")
      .Op<&test::LevelFailByNumber>("LevelFailByNumber")
      .Op<&test::ResetNum>("ResetNum")
      .Op<&test::ToggleAdCaller>("ToggleAdCaller")
      .Op<&test::LoadSceneByIndex>("LoadSceneByIndex")
      .Op<&test::ShowInterstitial>("ShowInterstitial")
      .Op<&test::ShowRewardedVideo>("ShowRewardedVideo")
      .Op<&test::ShowBanner>("ShowBanner");
  // The count advances once per call of Tapped, so this operation has to be invoked once for each
  // tap.
  r.Register<HiddenOpener>("HiddenOpener").Op<&HiddenOpener::Tapped>("Tapped");
  r.Register<SendNotificationScript>("SendNotificationScript");
}

}  // namespace vel::game
