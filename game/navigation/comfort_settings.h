// The settings panel's comfort entries: music and effects volume, the window size,
// and the save moved out to a file and back. All stored; the mix applies at once,
// the window follows its size setting (the desktop reads it).
#pragma once
#include <string>

#include "engine/engine.h"

namespace vel::game {

class ComfortSettings : public Behaviour {
 public:
  Text *MusicLabel = nullptr, *EffectsLabel = nullptr, *WindowLabel = nullptr;

  void OnEnable() override { Refresh(); }
  void MusicDown() { Step(true, -1); }
  void MusicUp() { Step(true, 1); }
  void EffectsDown() { Step(false, -1); }
  void EffectsUp() { Step(false, 1); }
  void NextWindowSize();
  void ExportSave();
  void ImportSave();

  // The stored mix into the engine (every start, and after an import).
  static void ApplyStoredMix(Engine& e);
  // The stored window size, "fit" when none or unknown.
  static std::string StoredWindowSize();

 private:
  void Step(bool music, int direction);
  void Refresh();
};

void RegisterComfortBehaviours(Registry& r);

}  // namespace vel::game
