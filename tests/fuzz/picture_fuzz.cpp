// libFuzzer over the downloaded-picture path: the header check and the SDL_image
// decoder the program hands the game, through the same PictureCodec. Any bytes are
// refused with a verdict and no pixels, or give exactly the pixels their header
// states, never more than the cap.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/web/picture.h"
#include "platform/web/sdl_picture_decoder.h"
#include "tests/fuzz/fuzz_check.h"

using namespace vel::web;

using vel::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Smaller than the game's cap, so that the fuzzer meets it at its input sizes.
  static const PictureCodec codec{std::make_shared<SdlPictureDecoder>(), nullptr, 512 * 512};
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  uint32_t w = 0, h = 0;
  PictureFormat format = ReadPictureHeader(bytes, w, h);
  Picture out;
  std::string detail;
  PictureVerdict verdict = codec.Decode(bytes, out, detail);
  Check((verdict == PictureVerdict::NotAPicture) == (format == PictureFormat::Unknown));
  if (verdict != PictureVerdict::Ok) {
    Check(!detail.empty() && out.width == 0 && out.height == 0 && out.rgba.empty());
    Check(verdict != PictureVerdict::TooManyPixels || uint64_t{w} * h > codec.maxPixels);
    return 0;
  }
  Check(out.width > 0 && static_cast<uint32_t>(out.width) == w && static_cast<uint32_t>(out.height) == h);
  Check(uint64_t{w} * h <= codec.maxPixels && out.rgba.size() == size_t{w} * h * 4);
  return 0;
}
