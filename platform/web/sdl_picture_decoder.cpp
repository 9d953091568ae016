#include "platform/web/sdl_picture_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>

namespace vel::web {

SdlPictureDecoder::SdlPictureDecoder() { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); }

void SdlPictureDecoder::ThreadEnding() { SDL_TLSCleanup(); }

bool SdlPictureDecoder::Decode(std::string_view bytes, PictureFormat format, Picture& out, std::string& error) {
  if (bytes.size() > INT_MAX) {
    error = "too many bytes for SDL_image";
    return false;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    error = SDL_GetError();
    return false;
  }
  SDL_Surface* loaded = format == PictureFormat::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
  SDL_RWclose(rw);
  if (!loaded) {
    error = IMG_GetError();
    return false;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    error = SDL_GetError();
    return false;
  }
  out.width = rgba->w;
  out.height = rgba->h;
  size_t row = static_cast<size_t>(rgba->w) * 4;
  out.rgba.resize(row * rgba->h);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(out.rgba.data() + row * y, static_cast<const uint8_t*>(rgba->pixels) + rgba->pitch * y, row);
  SDL_FreeSurface(rgba);
  return true;
}

}  // namespace vel::web
