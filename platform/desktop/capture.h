// Picture files of the running desktop window: JPEG writing and picture files as
// sprites (PNG files: platform/capture/png.h; the scene's pictures:
// scene_capture_sdl.h). SpriteFromFile needs a renderer (null otherwise).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vel {
struct Sprite;
}

namespace vel::desktop {

// Writes RGB rows as a JPEG (quality 1..100). The file appears complete or not at
// all: it is written beside the target and renamed over it.
bool WriteJPG(const std::string& path, const std::vector<uint8_t>& rgb, int w, int h, int quality = 90);

// Decodes a PNG or JPEG file into the sprite registered under `path` (its native
// size is the picture's size); a later call for the same path replaces the picture.
Sprite* SpriteFromFile(const std::string& path);

}  // namespace vel::desktop

namespace vel {
using desktop::SpriteFromFile;
using desktop::WriteJPG;
}  // namespace vel
