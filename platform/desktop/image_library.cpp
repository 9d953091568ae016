/*
 * Loads SDL_image through dlopen and dlsym, fills a table of function pointers from it, and keeps
 * one table for the process that Images hands out and QuitImages shuts down.
 */
#include "platform/desktop/image_library.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace vel::desktop {

namespace {
constexpr const char* kImageLibraryFile = "libSDL2_image-2.0.so.0";

template <typename F>
bool Resolve(void* handle, const char* name, F& out, std::string& error) {
  out = reinterpret_cast<F>(dlsym(handle, name));
  if (!out) error = std::string("no ") + name + " in SDL_image";
  return out != nullptr;
}

// Set only after a successful open, so QuitImages can tell whether there is anything to quit
// without causing a load itself.
std::atomic<const ImageLibrary*> gOpened{nullptr};
}  // namespace

bool OpenImageLibrary(const char* file, ImageLibrary& out, std::string& error) {
  static std::mutex m;  // dlerror's message belongs to the call that failed
  std::lock_guard<std::mutex> lock(m);
  // Lazily bound, as the modules are: only what a run calls is looked up.
  void* handle = dlopen(file, RTLD_LAZY | RTLD_LOCAL);
  if (!handle) {
    const char* e = dlerror();
    error = std::string(file) + " did not load: " + (e ? e : "unknown error");
    return false;
  }
  // Filled locally first, so `out` stays untouched when a function is missing. The && chain stops
  // at the first failure, which is the name the error reports.
  ImageLibrary lib;
  bool ok = Resolve(handle, "IMG_Load", lib.Load, error) && Resolve(handle, "IMG_LoadPNG_RW", lib.LoadPNG_RW, error) &&
            Resolve(handle, "IMG_LoadJPG_RW", lib.LoadJPG_RW, error) &&
            Resolve(handle, "IMG_LoadSizedSVG_RW", lib.LoadSizedSVG_RW, error) &&
            Resolve(handle, "IMG_SaveJPG", lib.SaveJPG, error) && Resolve(handle, "IMG_SaveJPG_RW", lib.SaveJPG_RW, error) &&
            Resolve(handle, "IMG_Init", lib.Init, error) && Resolve(handle, "IMG_Quit", lib.Quit, error);
  if (!ok) {
    error = std::string(file) + ": " + error;
    dlclose(handle);
    return false;
  }
  out = lib;
  return true;
}

const ImageLibrary* Images(std::string& error) {
  static std::once_flag once;
  static ImageLibrary lib;
  static std::string failure;
  // A failed open is not tried again: later calls find gOpened still null and get the stored
  // reason.
  std::call_once(once, [] {
    if (OpenImageLibrary(kImageLibraryFile, lib, failure)) gOpened = &lib;
  });
  const ImageLibrary* opened = gOpened.load();
  if (!opened) error = failure;
  return opened;
}

void QuitImages() {
  if (const ImageLibrary* lib = gOpened.load()) lib->Quit();
}

}  // namespace vel::desktop
