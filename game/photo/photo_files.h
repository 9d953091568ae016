// What the photo flows share: a picture of the scene, stored as a PNG, and the
// names the pictures get from the local time.
#pragma once
#include <ctime>
#include <string>

#include "platform/capture/scene_capture.h"

namespace vel::game {

// The scene now, through the program's capture; false (logged) when this run has
// none or it fails.
bool CaptureScene(capture::Picture& out);
// Writes `p` as a PNG at `path`, making its folder; false (logged) when it cannot.
bool SavePicture(const std::string& path, const capture::Picture& p);
// The local time of the platform's wall clock (the system's when none is provided).
std::tm LocalNow();

// "TempImages" stamps: year, month, day, "_", hour, minute, second, unpadded, so
// different moments may share one (11 Jan and 1 Nov at 1:02:03 both give 2025111_123).
std::string DateStamp(const std::tm& t);
// The gallery album: the product name and " Captures".
std::string GalleryAlbum(const std::string& productName);
// product + "_Capture" + the literal "{0}" + "_" + yyyy-MM-dd_HH-mm-ss + ".png".
std::string GalleryFileName(const std::string& productName, const std::tm& t);

}  // namespace vel::game
