// The desktop program: a portrait window that draws the engine's scenes, feeds
// it mouse and key input, plays its sounds and can write screenshots.
#pragma once
#include <string>
#include <vector>

#include "engine/script.h"

namespace vel {

class Engine;

struct DesktopOptions {
  std::string firstScene;      // loaded before the first frame
  std::string screenshotFile;  // when set: write one screenshot and quit
  double screenshotAfter = 1;  // seconds of game time before that screenshot
  std::string script;          // optional play script run in the window
  std::vector<ScriptCommand> scriptCommands;  // rows that script may use beside the built-in ones
  // The preference holding the player's window size (S, M, L, fit); followed while
  // the window runs. Empty: the size is not the player's to choose.
  std::string windowSizeKey;
};

// Runs until the window closes (or the screenshot is written, or the script ends);
// the exit code.
int RunDesktop(Engine& engine, const DesktopOptions& options);

// The row a play script run in the window adds to the command table, `screenshot
// FILE`, without its handler (RunDesktop binds one): for listings.
ScriptCommand ScreenshotCommand();
// `click X Y` of a script in the window, listed the same way.
ScriptCommand ClickCommand();

}  // namespace vel
