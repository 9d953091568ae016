// Test double of the scene capture: answers a picture the test sets (a 54x96
// two-colour one by default) and counts the requests; LoadPicture takes any PNG
// file and registers it as a sprite of the picture's size.
#pragma once
#include <string>

#include "engine/engine.h"
#include "platform/capture/png.h"
#include "platform/capture/scene_capture.h"

namespace vel::capture {

class FixedCapture : public SceneCapture {
 public:
  FixedCapture() {
    picture.width = 54;
    picture.height = 96;
    picture.rgb.resize(54 * 96 * 3);
    for (size_t i = 0; i < picture.rgb.size(); i += 3) {
      const bool top = i < picture.rgb.size() / 2;
      picture.rgb[i] = top ? 250 : 40;
      picture.rgb[i + 1] = top ? 200 : 60;
      picture.rgb[i + 2] = top ? 220 : 120;
    }
  }
  bool Frame(Picture& out) override {
    ++frames;
    if (fails) return false;
    out = picture;
    return true;
  }
  Sprite* LoadPicture(const std::string& path) override {
    int w = 0, h = 0;
    if (path.empty() || !PngSize(path, w, h)) return nullptr;
    Resources& r = Engine::Current().resources;
    r.AddSpriteInfo(path, static_cast<float>(w), static_cast<float>(h));
    return r.LoadSprite(path);
  }
  Picture picture;
  bool fails = false;
  int frames = 0;
};

}  // namespace vel::capture
