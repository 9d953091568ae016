// The simulated networks' ads in the window: a full-screen test ad (dark, plainly
// marked "Test ad — network X", a countdown and a close control) over everything,
// and the test banner in a strip of the window kept free of the game, so no scene
// is covered by it. The stage (platform/sim) says what shows; this draws it and
// takes the presses an ad covers.
#pragma once
#include <SDL_rect.h>

#include "platform/desktop/geometry.h"
#include "platform/desktop/renderer.h"
#include "platform/sim/ad_networks.h"

namespace vel::desktop {

// The close control of a full-screen ad, in output pixels of the window.
SDL_Rect AdCloseRect(const Viewport& vp);
// The banner's strip at the window's top or bottom, in output pixels (empty: none):
// its height for a window of outW x outH, and whether it sits at the top.
int BannerRoom(const adsim::AdStage& stage, int outW, int outH, bool& top);

class AdView {
 public:
  explicit AdView(Renderer& renderer) : renderer_(renderer) {}
  // Before a frame: keeps the banner's strip out of the game area.
  void Reserve(const adsim::AdStage& stage);
  // After the scenes (Renderer::overlay): the banner and a showing ad.
  void Draw(const adsim::AdStage& stage, const View& v);
  // A press at output pixels (px, py): true when a showing ad takes it (its close
  // control closes it early; the rest of it covers the game).
  static bool Press(adsim::AdStage& stage, const View& v, float px, float py);

 private:
  void Label(const std::string& text, int px, SDL_Rect box, SDL_Color color, bool bold);
  Renderer& renderer_;
};

}  // namespace vel::desktop
