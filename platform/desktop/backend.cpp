/*
 * Puts off loading the SDL module until something needs it. Each wrapper asks its Deferred for the
 * real object, which is made from the function table that LoadBackend returns, and then forwards
 * the call to it; later calls reuse the object. A failed load is remembered too, so callers keep
 * getting a false or null result with the same reason.
 */
#include "platform/desktop/backend.h"

#include <mutex>

#include "engine/engine.h"
#include "platform/capture/scene_capture.h"
#include "platform/modules/modules.h"
#include "platform/web/picture.h"

namespace vel::desktop {

using Entry = const Backend* (*)();

const Backend* LoadBackend(std::string& error) {
  static std::once_flag once;
  static const Backend* backend = nullptr;
  static std::string failure;
  std::call_once(once, [] {
    // The symbol is a function that returns the module's static table, so its signature must match
    // Entry.
    if (void* e = modules::Entry(kBackendFile, kBackendEntry, failure)) backend = reinterpret_cast<Entry>(e)();
  });
  if (!backend) error = failure;
  return backend;
}

namespace {

// A facility made by the module on its first use; the reason it could not be,
// logged once.
template <typename T>
class Deferred {
 public:
  template <typename Make>
  T* Get(Make make, std::string& error) {
    // Threads that arrive together wait here until one of them has finished. Afterwards `real_`
    // and `error_` are only read, and a null result is kept rather than tried again.
    std::call_once(once_, [&] {
      if (const Backend* b = LoadBackend(error_)) real_ = make(*b);
    });
    // Empty after a successful load, so this also clears an old message in the caller's string.
    error = error_;
    return real_.get();
  }
  T* IfMade() const { return real_.get(); }

 private:
  std::once_flag once_;
  std::shared_ptr<T> real_;
  std::string error_;
};

class LazyCapture : public capture::SceneCapture {
 public:
  LazyCapture(Engine& engine, bool headless) : engine_(engine), headless_(headless) {}
  bool Frame(capture::Picture& out) override {
    capture::SceneCapture* c = Real();
    return c && c->Frame(out);
  }
  Sprite* LoadPicture(const std::string& path) override {
    capture::SceneCapture* c = Real();
    return c ? c->LoadPicture(path) : nullptr;
  }

 private:
  capture::SceneCapture* Real() {
    std::string error;
    capture::SceneCapture* c = real_.Get([this](const Backend& b) { return b.sceneCapture(engine_, headless_); }, error);
    // Each Frame or LoadPicture call comes through here, so the reason is logged for the first
    // failure only.
    if (!c && !told_) {
      told_ = true;
      engine_.log.Write("Capture: no renderer: " + error, LogLevel::Error);
    }
    return c;
  }
  Engine& engine_;
  bool headless_;
  bool told_ = false;
  Deferred<capture::SceneCapture> real_;
};

// Decodes on the web worker's thread: the module may be loaded there.
class LazyDecoder : public web::PictureDecoder {
 public:
  bool Decode(std::string_view bytes, web::PictureFormat format, web::Picture& out, std::string& error) override {
    web::PictureDecoder* d = real_.Get([](const Backend& b) { return b.pictureDecoder(); }, error);
    return d && d->Decode(bytes, format, out, error);
  }
  void ThreadEnding() override {
    // Goes through IfMade so that a thread ending before any decoding does not load the module
    // just to clean up.
    if (web::PictureDecoder* d = real_.IfMade()) d->ThreadEnding();
  }

 private:
  Deferred<web::PictureDecoder> real_;
};

class LazyEncoder : public web::PictureEncoder {
 public:
  bool EncodeJpeg(const web::Picture& p, int quality, std::string& out, std::string& error) override {
    web::PictureEncoder* e = real_.Get([](const Backend& b) { return b.jpegEncoder(); }, error);
    return e && e->EncodeJpeg(p, quality, out, error);
  }

 private:
  Deferred<web::PictureEncoder> real_;
};

}  // namespace

std::shared_ptr<capture::SceneCapture> LazySceneCapture(Engine& engine, bool headless) {
  return std::make_shared<LazyCapture>(engine, headless);
}

std::shared_ptr<web::PictureCodec> LazyPictureCodec() {
  return std::make_shared<web::PictureCodec>(
      web::PictureCodec{std::make_shared<LazyDecoder>(), std::make_shared<LazyEncoder>()});
}

}  // namespace vel::desktop
