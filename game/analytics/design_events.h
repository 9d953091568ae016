// Design events for the game-analytics service: a panel reports opening and
// closing, a button each click, under "UI: <scene>: <panel>: " (a button adds
// "<button>_"). Nothing is sent before the service is initialised.
#pragma once
#include <string>

#include "engine/engine.h"
#include "engine/handle.h"

namespace vel::game {

class GAEvents : public Behaviour {
 public:
  std::string EventString;  // the last prefix built
  bool customSceen = false, customPanel = false, customButton = false;
  std::string CustomSceenName, customPanelName, customButtonName;
  std::string TempPanelname;  // the panel part of the last identifier; buttons below read it
  std::string OpenString = "Opens", closeString = "close", clickString = "ButtonClick";

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Builds the prefix (and the panel part) as things stand now.
  void EventStringMaker();
  void ButtonClicked();

 private:
  bool onButton() const;
  void SendDesign(const std::string& suffix);
};

// Initialises the game-analytics service when it starts.
class AnalyticsStarter : public Behaviour {
 public:
  void Start() override;
};

}  // namespace vel::game
