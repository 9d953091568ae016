// Pictures in and out of the running desktop window, for screenshots and the
// photo feature. All of these need RunDesktop to be running (false / null otherwise).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vel {
struct Sprite;
}

namespace vel::desktop {

// The game area of the frame being drawn (bars excluded) as RGB rows, top first.
// Best called from an end-of-frame routine, when this frame is drawn and not yet
// shown; at any other time the frame is drawn first from the current state.
bool CaptureFrame(std::vector<uint8_t>& rgb, int& w, int& h);

// Writes RGB rows as a PNG / a JPEG (quality 1..100). The file appears complete or
// not at all: it is written beside the target and renamed over it.
bool WritePNG(const std::string& path, const std::vector<uint8_t>& rgb, int w, int h);
bool WriteJPG(const std::string& path, const std::vector<uint8_t>& rgb, int w, int h, int quality = 90);

// Decodes a PNG or JPEG file into the sprite registered under `path` (its native
// size is the picture's size); a later call for the same path replaces the picture.
Sprite* SpriteFromFile(const std::string& path);

}  // namespace vel::desktop

namespace vel {
using desktop::CaptureFrame;
using desktop::SpriteFromFile;
using desktop::WriteJPG;
using desktop::WritePNG;
}  // namespace vel
