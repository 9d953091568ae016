/*
 * Keeps two volumes and a window size in the player's preferences and shows them on the panel. The
 * store is the single source: a change is written there first, then the engine's mix and the
 * labels are read back from it. Export and import go through the SaveFiles service, which may be
 * absent. A successful import replaces what was stored, so the mix is applied again and the hub
 * reloaded.
 */
#include "game/navigation/comfort_settings.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/navigation/common.h"
#include "game/state/keys.h"
#include "game/state/scene_names.h"
#include "platform/storage/save_files.h"

namespace vel::game {

namespace {
constexpr std::array<const char*, 4> kWindowSizes{"S", "M", "L", "fit"};

// Whole tenths between 0 and 1, whatever was stored.
float Tenths(float v) { return std::clamp(std::round(v * 10.f) / 10.f, 0.f, 1.f); }

// A volume never stored reads as 1, full volume. Rounding on the way out means callers see whole
// tenths even if the store holds something else.
float Stored(const char* key, const PrefStore& prefs = Engine::Current().prefs) {
  return Tenths(prefs.GetFloat(key, 1.f));
}

// Rounded, not truncated, so a tenth that a float holds slightly low still shows its whole
// percent.
std::string Percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100))) + "%"; }

void Say(const std::string& text) { ShowToast(text, true); }
}  // namespace

// Reads the preferences of the engine it is given, which need not be the current one.
void ComfortSettings::ApplyStoredMix(Engine& e) {
  e.musicVolume = Stored(keys::MusicVolume, e.prefs);
  e.effectsVolume = Stored(keys::EffectsVolume, e.prefs);
}

std::string ComfortSettings::StoredWindowSize() {
  std::string v = PlayerPrefs::GetString(keys::WindowSize, "fit");
  return std::find(kWindowSizes.begin(), kWindowSizes.end(), v) != kWindowSizes.end() ? v : "fit";
}

void ComfortSettings::Step(bool music, int direction) {
  const char* key = music ? keys::MusicVolume : keys::EffectsVolume;
  // Rounding again after the addition stops float error from building up over many taps. At 1 a
  // step up stays at 1, and at 0 a step down stays at 0.
  PlayerPrefs::SetFloat(key, Tenths(Stored(key) + 0.1f * static_cast<float>(direction)));
  ApplyStoredMix(Engine::Current());
  Refresh();
}

void ComfortSettings::NextWindowSize() {
  auto it = std::find(kWindowSizes.begin(), kWindowSizes.end(), StoredWindowSize());
  // Cycles S, M, L, fit and back to S. StoredWindowSize returns only listed values, so the search
  // cannot end at end() and the increment is valid; with nothing stored, the first tap goes from
  // "fit" to S.
  PlayerPrefs::SetString(keys::WindowSize, *(++it == kWindowSizes.end() ? kWindowSizes.begin() : it));
  Refresh();
}

void ComfortSettings::Refresh() {
  if (MusicLabel) MusicLabel->text = "Music " + Percent(Stored(keys::MusicVolume));
  if (EffectsLabel) EffectsLabel->text = "Effects " + Percent(Stored(keys::EffectsVolume));
  if (WindowLabel) WindowLabel->text = "Window " + StoredWindowSize();
}

void ComfortSettings::ExportSave() {
  Engine& e = Engine::Current();
  if (!e.Has<SaveFiles>()) return Say("Saves cannot be exported here");
  save::Outcome r = e.Service<SaveFiles>().Export();
  Debug::Log("Save export: " + r.message);
  Say(r.ok ? "Save exported to " + e.Service<SaveFiles>().File() : "Export failed: " + r.message);
}

void ComfortSettings::ImportSave() {
  Engine& e = Engine::Current();
  if (!e.Has<SaveFiles>()) return Say("Saves cannot be imported here");
  save::Outcome r = e.Service<SaveFiles>().Import();
  Debug::Log("Save import: " + r.message);
  // A refused import leaves here, before the mix or the scene is touched.
  if (!r.ok) return Say("Import refused: " + r.message);
  ApplyStoredMix(e);
  Say("Save imported; the previous one is kept beside it");
  // Every screen reads the store as it starts: begin again from the hub.
  SceneManagement().LoadScene(scenes::MainSelection);
}

// Step takes arguments, so it is reached through the four Up and Down methods registered here.
void RegisterComfortBehaviours(Registry& r) {
  r.Register<ComfortSettings>("ComfortSettings")
      .Op<&ComfortSettings::MusicDown>("MusicDown")
      .Op<&ComfortSettings::MusicUp>("MusicUp")
      .Op<&ComfortSettings::EffectsDown>("EffectsDown")
      .Op<&ComfortSettings::EffectsUp>("EffectsUp")
      .Op<&ComfortSettings::NextWindowSize>("NextWindowSize")
      .Op<&ComfortSettings::ExportSave>("ExportSave")
      .Op<&ComfortSettings::ImportSave>("ImportSave");
}

}  // namespace vel::game
