// Small behaviours of the dress-up result panels and animated layers. Each reaches
// the scene's controller through DressUp::instance().
#pragma once
#include <string>

#include "engine/engine.h"

namespace vel::game {

// The congratulation panel: the continue control grows in 4 s after it opens.
class Congo : public Behaviour {
 public:
  GameObject* Continue = nullptr;
  void OnEnable() override;
  void RemapRefs(const CloneMap& m) override { Continue = m.Remap(Continue); }
};

// A failure panel: hides the exit question and the clock when it opens.
class FailedPanel : public Behaviour {
 public:
  GameObject *WantToExitPanel = nullptr, *TimerPanel = nullptr;
  void OnEnable() override;
};

// On the dress and sari layers: the end events of their wear animations.
class DressAnimCall : public Behaviour {
 public:
  void LehngeCall();
  void SariCall();
};

// A score display: shows the integer stored under the key `SceneName` when it starts.
class ScoringScene : public Behaviour {
 public:
  static ScoringScene* instance() { return Engine::Current().InstanceOf<ScoringScene>(); }
  Text* Score = nullptr;
  std::string SceneName;
  int ScoreValue = 0;
  void Start() override;
};

}  // namespace vel::game
