// Pictures of the current scene, for photos and thumbnails. The game reaches the
// program's capture with Engine::Current().Service<capture::SceneCapture>() (check
// Has<capture::SceneCapture>() first: a build without a renderer provides none).
//   window runs:   the frame the window has just drawn (desktop/scene_capture_sdl.h)
//   headless runs: the scene drawn now by the same software renderer into an
//                  off-screen surface of the window's screenshot size (540x960)
//   tests:         FixedCapture (capture_double.h), or the off-screen one
// Picture files: WritePng here (no SDL), LoadPicture through the capture.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vel {
struct Sprite;
}

namespace vel::capture {

// RGB rows, top first, 3 bytes a pixel.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  bool empty() const { return width <= 0 || height <= 0; }
  // The pixel at (x, y) as 0xRRGGBB.
  uint32_t At(int x, int y) const;
};

// `p` made to fit inside maxWidth x maxHeight, aspect kept, each pixel the mean of
// the pixels it covers; a picture that already fits is answered as it is.
Picture Shrunk(const Picture& p, int maxWidth, int maxHeight);

class SceneCapture {
 public:
  virtual ~SceneCapture() = default;
  // What the player sees of the scene now, the game area only (no letterbox, no
  // toasts). Call it from an end-of-frame routine, when the frame is drawn; at any
  // other time the frame is drawn first from the current state. False (and logged)
  // when nothing can be drawn.
  virtual bool Frame(Picture& out) = 0;
  // Decodes a PNG or JPEG file into the sprite registered under `path` (its native
  // size is the picture's); a later call for the same path replaces the picture.
  // Null when the file is missing or cannot be decoded.
  virtual Sprite* LoadPicture(const std::string& path) = 0;
  // A small picture of the scene: Frame shrunk to fit maxWidth x maxHeight.
  bool Thumbnail(Picture& out, int maxWidth, int maxHeight);
};

}  // namespace vel::capture
