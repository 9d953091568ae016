// SDL_image, opened the first time a picture is decoded or encoded or an SVG is
// rasterised. A window start whose pictures all come from the raster cache needs
// none of it, nor the PNG, JPEG, TIFF and WebP libraries it brings (a dozen
// libraries to map and relocate, one of them a second libstdc++).
#pragma once
#include <string>

struct SDL_Surface;
struct SDL_RWops;

namespace vel::desktop {

// The functions the game calls, named as in SDL_image.h.
struct ImageLibrary {
  SDL_Surface* (*Load)(const char* file) = nullptr;
  SDL_Surface* (*LoadPNG_RW)(SDL_RWops* src) = nullptr;
  SDL_Surface* (*LoadJPG_RW)(SDL_RWops* src) = nullptr;
  SDL_Surface* (*LoadSizedSVG_RW)(SDL_RWops* src, int width, int height) = nullptr;
  int (*SaveJPG)(SDL_Surface* surface, const char* file, int quality) = nullptr;
  int (*SaveJPG_RW)(SDL_Surface* surface, SDL_RWops* dst, int freedst, int quality) = nullptr;
  int (*Init)(int flags) = nullptr;
  void (*Quit)() = nullptr;
};

// The library `file` (a name the dynamic loader looks up, or a path) with every
// function above; false with `error` set when it cannot be opened or lacks one.
// The library stays loaded.
bool OpenImageLibrary(const char* file, ImageLibrary& out, std::string& error);

// The game's SDL_image, opened once (any thread); null with the reason in `error`
// when it is not there.
const ImageLibrary* Images(std::string& error);

// IMG_Quit, when the library was opened.
void QuitImages();

}  // namespace vel::desktop
