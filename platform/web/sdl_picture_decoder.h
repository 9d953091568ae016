// The desktop's picture decoder and JPEG encoder. The decoder: SDL_image's PNG and JPEG loaders by name (never
// IMG_Load, which would also try SVG and the rest). Needs no window, so headless
// runs of a desktop build use it too.
#pragma once
#include "platform/web/picture.h"

namespace vel::desktop {
struct ImageLibrary;
}

namespace vel::web {

class SdlPictureDecoder : public PictureDecoder {
 public:
  SdlPictureDecoder();  // opens SDL_image and initialises the two loaders here, so worker threads only read that state
  bool Decode(std::string_view bytes, PictureFormat format, Picture& out, std::string& error) override;
  // SDL keeps its error text per thread and frees it only for threads it made.
  void ThreadEnding() override;

 private:
  const desktop::ImageLibrary* img_;
  std::string unopened_;  // why img_ is null
};

// JPEG through SDL_image's saver, into memory.
class SdlJpegEncoder : public PictureEncoder {
 public:
  bool EncodeJpeg(const Picture& p, int quality, std::string& out, std::string& error) override;
};

}  // namespace vel::web
