// JPEG writing and picture files as sprites.
#include "platform/desktop/capture.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

#include "platform/desktop/image_library.h"
#include "platform/desktop/renderer.h"

namespace vel::desktop {

namespace {

// Writes through `save` into a sibling temporary file, then renames it into place,
// so a reader never sees half a picture.
template <class Save>
bool WriteAtomically(const std::string& path, const std::vector<uint8_t>& rgb, int w, int h, Save save) {
  // Widening w first keeps the product out of int range trouble: 1080x1920 needs 6,220,800 bytes,
  // and a longer buffer passes with its tail unused.
  if (w <= 0 || h <= 0 || rgb.size() < static_cast<size_t>(w) * h * 3) return false;
  // The surface borrows rgb's pixels without copying them, so rgb must outlive it; a pitch of w *
  // 3 means rows without padding.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgb.data()), w, h, 24, w * 3,
                                                      SDL_PIXELFORMAT_RGB24);
  if (!s) return false;
  std::filesystem::path target(path);
  std::filesystem::path tmp = target;
  // "a.jpg" becomes "a.jpg.part" in the same folder, so the rename stays within one directory.
  tmp += ".part";
  bool ok = save(s, tmp.string().c_str()) == 0;
  SDL_FreeSurface(s);
  std::error_code ec;
  if (ok) std::filesystem::rename(tmp, target, ec);
  // After a failed save ec is still clear, hence both tests.
  if (!ok || ec) {
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace

bool WriteJPG(const std::string& path, const std::vector<uint8_t>& rgb, int w, int h, int quality) {
  if (quality < 1) quality = 1;
  if (quality > 100) quality = 100;
  std::string unopened;
  const ImageLibrary* img = Images(unopened);
  if (!img) {
    // The "%s" keeps a percent sign in the message from being read as a format.
    SDL_SetError("%s", unopened.c_str());
    return false;
  }
  return WriteAtomically(path, rgb, w, h,
                         [img, quality](SDL_Surface* s, const char* file) { return img->SaveJPG(s, file, quality); });
}

Sprite* SpriteFromFile(const std::string& path) {
  // Looked up on each call, so no renderer pointer is kept here.
  Renderer* r = Renderer::Active();
  return r ? r->sprites().AddFromFile(path) : nullptr;
}

}  // namespace vel::desktop
