// The test harness: each test gets a fresh engine context (in-memory preferences,
// seeded random source, captured log, fixed 1/60 s step) and drives scenes through
// the same code the play scripts use.
#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/engine.h"
#include "engine/script.h"
#include "platform/analytics/analytics.h"

namespace vel::testing {

// How many of the engine's kept log lines contain `text`.
int LogCount(const Engine& engine, const std::string& text);

class EngineTest : public ::testing::Test {
 protected:
  EngineTest();
  Engine engine;
  // What the game sent to the analytics services.
  std::shared_ptr<analytics::RecordingAnalytics> analyticsSent = std::make_shared<analytics::RecordingAnalytics>();

  // A one-scene build list entry for fixtures.
  void AddScene(const std::string& name, SceneBuilder build) { engine.scenes.AddToBuild(name, std::move(build)); }
  void Load(const std::string& scene);
  void Frames(int n);
  void Wait(double seconds);
  // Runs play-script lines; returns "" when every line held, else the failure message.
  std::string Script(const std::string& text);
  // Taps like the play script; fails the test when nothing tappable has that name.
  void Tap(const std::string& nameOrPath);
  bool Logged(const std::string& text) const { return engine.log.Contains(text); }
  // How many kept log lines contain `text`.
  int LogCount(const std::string& text) const { return testing::LogCount(engine, text); }
  // Whether an object so named or pathed exists and is active in the hierarchy.
  bool Shown(const std::string& nameOrPath) const;
  // Whether a tap on it would reach an enabled, interactable button.
  bool Tappable(const std::string& nameOrPath) const { return engine.FindTappable(nameOrPath) != nullptr; }
  // The back key pressed and released, then a frame.
  void Back();
  GameObject* Find(const std::string& nameOrPath) const { return engine.FindAny(nameOrPath, true); }
  std::string scriptOutput() const { return out_.str(); }

 private:
  std::ostringstream out_;
};

// With the whole game registered: every behaviour and the real build list.
class GameTest : public EngineTest {
 protected:
  GameTest();
};

}  // namespace vel::testing
