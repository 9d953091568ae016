// The desktop's picture decoder: SDL_image's PNG and JPEG loaders by name (never
// IMG_Load, which would also try SVG and the rest). Needs no window, so headless
// runs of a desktop build use it too.
#pragma once
#include "platform/web/picture.h"

namespace vel::web {

class SdlPictureDecoder : public PictureDecoder {
 public:
  SdlPictureDecoder();  // initialises the two loaders here, so worker threads only read that state
  bool Decode(std::string_view bytes, PictureFormat format, Picture& out, std::string& error) override;
  // SDL keeps its error text per thread and frees it only for threads it made.
  void ThreadEnding() override;
};

}  // namespace vel::web
