// PNG files without SDL: 24-bit RGB, written whole or not at all.
#pragma once
#include <string>

#include "platform/capture/scene_capture.h"

namespace vel::capture {

// Writes `p` as a PNG at `path` (beside it first, then renamed over it, so a reader
// never sees half a picture). False when `p` is empty or the file cannot be written.
bool WritePng(const std::string& path, const Picture& p);

// Reads an 8-bit RGB or RGBA PNG (not interlaced; what the game writes) into RGB
// rows; false for anything else or a damaged file.
bool ReadPng(const std::string& path, Picture& out);

// The width and height in the header of the PNG file at `path`; false when it is
// not a PNG.
bool PngSize(const std::string& path, int& width, int& height);

}  // namespace vel::capture
