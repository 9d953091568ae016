/*
 * Does the file, picture and web work of the promotion lists. Writes, picture checks and JPEG
 * encoding each run on a thread of their own and return a shared future for a routine to poll;
 * reads, and the decoding of a cached picture for display, happen on the calling thread. Services
 * are looked up before a job starts, never inside its thread. One atomic counts the jobs under
 * way.
 */
#include "game/crosspromo/promo_files.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>

#include "game/crosspromo/descriptor.h"
#include "platform/device/folders.h"
#include "platform/net/reachability.h"
#include "platform/settings/settings.h"
#include "platform/storage/atomic_file.h"
#include "platform/web/picture.h"

namespace vel::game {

namespace fs = std::filesystem;

namespace {
std::atomic<int> jobsRunning{0};
// A background job counts from its launch to the end of its thread's work (not the
// end of its future, which a routine may hold for longer).
struct JobEnd {
  // Runs however the job ends, a thrown exception included, so a started job cannot leave the
  // count raised.
  ~JobEnd() { --jobsRunning; }
};
}  // namespace

int PromoJobsRunning() { return jobsRunning.load(); }

std::string PromoDataFolder() { return Engine::Current().Service<device::Folders>().Data().string(); }

// The empty path means "no data folder": PromoFileExists answers false for it and DeletePromoFile
// skips it, so callers need no check of their own.
std::string PromoPath(const std::string& dir, const std::string& file) {
  return dir.empty() ? std::string() : (fs::path(dir) / file).string();
}

bool PromoFileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

std::optional<std::string> ReadPromoFile(const std::string& path, size_t maxBytes) {
  std::error_code ec;
  if (!PromoFileExists(path)) return std::nullopt;
  auto size = fs::file_size(path, ec);
  // Tested before the buffer is made, so an oversized file costs no memory; exactly maxBytes
  // passes. An empty file gives an empty string, not nullopt.
  if (ec || size > maxBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::string bytes(static_cast<size_t>(size), '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
  return bytes;
}

PromoWrite WritePromoFile(const std::string& file, std::string bytes) {
  std::string why;
  fs::path target = Engine::Current().Service<device::Folders>().FileIn(device::Folder::Data, "", file, why);
  if (target.empty()) {
    // A refusal is a future that is already ready, so the caller's polling loop ends at once and
    // reads the reason like that of a failed write.
    std::promise<std::string> refused;
    refused.set_value(why.empty() ? "no data folder" : why);
    return refused.get_future().share();
  }
  // Counted before the launch: counted inside the thread, a caller could read zero while the job
  // had yet to start. Keep the future until Done, as dropping the last copy of a std::async future
  // blocks until the thread ends.
  ++jobsRunning;
  return std::async(std::launch::async, [target = target.string(), bytes = std::move(bytes)] {
           JobEnd end;
           std::string failed;
           // Empty means written, so a failure without a reason still has to return some text.
           return WriteFileAtomically(target, bytes, failed) ? std::string() : failed.empty() ? "not written" : failed;
         }).share();
}

namespace {
// Runs `job` with the run's codec on a thread of its own, which then frees what the
// decoder keeps per thread.
std::shared_future<PromoPicture> WithCodec(std::function<void(const web::PictureCodec&, PromoPicture&)> job) {
  web::PictureCodec codec = Engine::Current().Service<web::PictureCodec>();
  ++jobsRunning;
  return std::async(std::launch::async, [codec, job = std::move(job)] {
           JobEnd end;
           PromoPicture out;
           job(codec, out);
           if (codec.decoder) codec.decoder->ThreadEnding();
           return out;
         }).share();
}
}  // namespace

std::shared_future<PromoPicture> CheckPromoPicture(std::string bytes) {
  return WithCodec([bytes = std::move(bytes)](const web::PictureCodec& codec, PromoPicture& out) {
    out.verdict = codec.Decode(bytes, out.picture, out.detail, kMaxPromoPixels);
  });
}

std::shared_future<PromoPicture> EncodePromoJpeg(web::Picture picture) {
  return WithCodec([picture = std::move(picture)](const web::PictureCodec& codec, PromoPicture& out) {
    out.verdict = codec.EncodeJpeg(picture, 90, out.jpeg, out.detail) ? web::PictureVerdict::Ok
                                                                     : web::PictureVerdict::Undecodable;
  });
}

void DeletePromoFile(const std::string& path) {
  std::error_code ec;
  if (!path.empty()) fs::remove(path, ec);
}

bool AnyNetwork() {
  Engine& e = Engine::Current();
  return !e.Has<net::Reachability>() || e.Service<net::Reachability>().Current() != net::Network::None;
}

std::shared_ptr<WebAnswer> SendPromoRequest(const std::string& url, web::Kind kind, const web::Limits& limits) {
  auto answer = std::make_shared<WebAnswer>();
  web::Request r;
  r.url = url;
  r.kind = kind;
  r.limits = limits;
  Engine::Current().Service<web::WebRequests>().Send(std::move(r), [answer](const web::Response& got) {
    // done is set last, so a routine that sees it finds the response filled.
    answer->response = got;
    answer->done = true;
  });
  return answer;
}

Sprite* SpriteOfPromoFile(const std::string& path, const std::string& logPrefix) {
  std::optional<std::string> bytes = ReadPromoFile(path, web::kDefaultMaxPictureBytes);
  if (!bytes) return nullptr;
  Engine& e = Engine::Current();
  web::Picture picture;
  std::string detail;
  if (e.Service<web::PictureCodec>().Decode(*bytes, picture, detail, kMaxPromoPixels) != web::PictureVerdict::Ok) {
    Debug::LogError(logPrefix + "cannot show " + fs::path(path).filename().string() + ": " + detail);
    return nullptr;
  }
  return e.device->SpriteFromPixels("crosspromo/" + fs::path(path).filename().string(), picture.width,
                                    picture.height, picture.rgba);
}

web::Limits PromoLimits() {
  web::Limits l;
  l.totalTimeoutMs = 20'000;
  l.maxPixels = kMaxPromoPixels;
  return web::WithTimeout(l, Engine::Current().Service<RunSettings>().download_timeout_s);
}

}  // namespace vel::game
