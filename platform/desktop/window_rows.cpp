// The rows a play script run in the window adds to the command table, without
// their handlers (RunDesktop binds them): the program lists them with no window.
#include "platform/desktop/desktop.h"

namespace vel {

ScriptCommand ClickCommand() {
  return {"click", "click X Y", 3, nullptr,
          "In the window only: a mouse click at X, Y design pixels of the game area\n"
          "(0..1080 from the left, 0..1920 from the top), through the window's input."};
}

ScriptCommand ScreenshotCommand() {
  return {"screenshot", "screenshot FILE", 2, nullptr,
          "In the window only: one drawn step of 1/60 s, then what the window\n"
          "shows is written to FILE as a PNG."};
}

}  // namespace vel
