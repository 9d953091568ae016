// The picture of a toast's label, free of SDL (checked headless).
#pragma once
#include <cstdint>
#include <vector>

namespace vel::desktop {

// `w` x `h` ARGB pixels (straight alpha): `argb`'s colour and alpha inside a
// rectangle with corners of radius `r`, its outline smoothed over one pixel.
std::vector<uint32_t> RoundedLabel(int w, int h, float r, uint32_t argb);

}  // namespace vel::desktop
