/*
 * Converts between file bytes in memory and Picture's tightly packed RGBA rows by way of SDL
 * surfaces. Decoding loads a surface, converts it to one pixel format and copies it row by row;
 * encoding wraps the caller's pixels in a surface and saves into a buffer sized beforehand. Each
 * step frees what the earlier ones made before it returns, on failure too.
 */
#include "platform/web/sdl_picture_decoder.h"

#include <SDL.h>
#include <SDL_image.h>  // its constants; the functions come through desktop::Images

#include <climits>
#include <cstring>

#include "platform/desktop/image_library.h"

namespace vel::web {

SdlPictureDecoder::SdlPictureDecoder() : img_(desktop::Images(unopened_)) {
  if (img_) img_->Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

void SdlPictureDecoder::ThreadEnding() { SDL_TLSCleanup(); }

bool SdlPictureDecoder::Decode(std::string_view bytes, PictureFormat format, Picture& out, std::string& error) {
  // SDL takes the size as an int, so a larger count would not survive the cast below.
  if (bytes.size() > INT_MAX) {
    error = "too many bytes for SDL_image";
    return false;
  }
  if (!img_) {
    error = unopened_;
    return false;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    error = SDL_GetError();
    return false;
  }
  SDL_Surface* loaded = format == PictureFormat::Png ? img_->LoadPNG_RW(rw) : img_->LoadJPG_RW(rw);
  // The loaders leave the stream open, so it is closed here whether or not loading worked.
  SDL_RWclose(rw);
  if (!loaded) {
    error = SDL_GetError();
    return false;
  }
  // RGBA32 means the byte order R, G, B, A on any machine, which is the layout Picture promises.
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
  // Copied by row because a surface's pitch may exceed width * 4, while Picture has no padding.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(out.rgba.data() + row * y, static_cast<const uint8_t*>(rgba->pixels) + rgba->pitch * y, row);
  SDL_FreeSurface(rgba);
  return true;
}

bool SdlJpegEncoder::EncodeJpeg(const Picture& p, int quality, std::string& out, std::string& error) {
  if (p.width <= 0 || p.height <= 0 || p.rgba.size() < static_cast<size_t>(p.width) * p.height * 4) {
    error = "no pixels";
    return false;
  }
  // A baseline JPEG of these pixels stays well below their raw size; the margin
  // covers the headers of a tiny picture.
  size_t room = static_cast<size_t>(p.width) * p.height * 4 + 65536;
  if (room > INT_MAX) {
    error = "too many pixels for SDL_image";
    return false;
  }
  const desktop::ImageLibrary* img = desktop::Images(error);
  if (!img) return false;
  // The surface borrows p's pixels without copying them, so `p` must outlive it; saving only reads
  // them, hence the const_cast.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(p.rgba.data()), p.width, p.height, 32,
                                                      p.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    error = SDL_GetError();
    return false;
  }
  std::string buffer(room, '\0');
  SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  // The 0 keeps the stream open after saving, so that its position can give the file's length.
  // Quality is clamped: 0 becomes 1 and 150 becomes 100.
  bool ok = rw && img->SaveJPG_RW(s, rw, 0, quality < 1 ? 1 : quality > 100 ? 100 : quality) == 0;
  if (!ok) error = SDL_GetError();
  Sint64 written = ok ? SDL_RWtell(rw) : 0;
  if (rw) SDL_RWclose(rw);
  SDL_FreeSurface(s);
  if (!ok || written <= 0) {
    if (ok) error = "nothing written";
    return false;
  }
  buffer.resize(static_cast<size_t>(written));
  out = std::move(buffer);
  return true;
}

}  // namespace vel::web
