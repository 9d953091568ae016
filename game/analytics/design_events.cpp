/*
 * Sends design events made of a prefix naming the place and a suffix naming what happened there.
 * One behaviour serves panels and buttons: the presence of a Button decides whether the enable and
 * disable callbacks or the click reports. A button takes its panel part from a GAEvents above it,
 * so it depends on what that one last built.
 */
#include "game/analytics/design_events.h"

#include "game/analytics/report.h"

namespace vel::game {

bool GAEvents::onButton() const { return gameObject()->GetComponent<Button>() != nullptr; }

void GAEvents::Awake() {
  // Awake runs once: a button shown again still reports one event a click.
  if (Button* b = gameObject()->GetComponent<Button>())
    b->onClick.AddListener([self = Ref<GAEvents>(this)] {
      // A copy of the button carries this listener too: only our own clicks count.
      if (GAEvents* me = self.get(); me && Engine::Current().selectedObject == me->gameObject()) me->ButtonClicked();
    });
}

void GAEvents::EventStringMaker() {
  GameObject* self = gameObject();
  std::string scene = customSceen ? CustomSceenName : Engine::Current().scenes.activeSceneName();
  if (!onButton()) {
    if (customPanel) TempPanelname = customPanelName;
    else if (self->name.find("Canvas") != std::string::npos) TempPanelname = "Main Scene";
    else TempPanelname = self->name;
    EventString = "UI: " + scene + ": " + TempPanelname + ": ";
    return;
  }
  if (customPanel) {
    TempPanelname = customPanelName;
  } else {
    TempPanelname = "Main Scene";
    // The search stops at the nearest GAEvents above; "Main Scene" stays only when no ancestor has
    // one.
    for (GameObject* up = self->parent(); up; up = up->parent())
      if (auto* owner = up->GetComponent<GAEvents>()) {
        TempPanelname = owner->TempPanelname;
        break;
      }
  }
  std::string button = customButton ? customButtonName : self->name;
  // Button Play under panel Shop in scene Menu gives "UI: Menu: Shop: Play_", to which a click
  // adds its suffix.
  EventString = "UI: " + scene + ": " + TempPanelname + ": " + button + "_";
}

void GAEvents::SendDesign(const std::string& suffix) {
  analytics::Analytics* a = AnalyticsServices();
  // Returning here also skips EventStringMaker, so TempPanelname keeps its former value until the
  // service is ready.
  if (!a || !a->designReady()) return;
  EventStringMaker();
  a->Send(analytics::Service::Design, EventString + suffix);
}

void GAEvents::OnEnable() {
  if (!onButton()) SendDesign(OpenString);
}

void GAEvents::OnDisable() {
  if (!onButton()) SendDesign(closeString);
}

void GAEvents::ButtonClicked() {
  SendDesign(clickString);
}

void AnalyticsStarter::Start() { InitializeGameAnalytics(); }

}  // namespace vel::game
