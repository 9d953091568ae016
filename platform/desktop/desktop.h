// The desktop program: a portrait window that draws the engine's scenes, feeds
// it mouse and key input, plays its sounds and can write screenshots.
#pragma once
#include <string>

namespace vel {

class Engine;

struct DesktopOptions {
  std::string firstScene;      // loaded before the first frame
  std::string screenshotFile;  // when set: write one screenshot and quit
  double screenshotAfter = 1;  // seconds of game time before that screenshot
  std::string script;          // optional play script run in the window
};

// Runs until the window closes (or the screenshot is written); the exit code.
int RunDesktop(Engine& engine, const DesktopOptions& options);

}  // namespace vel
