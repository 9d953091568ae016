// What every promotion list shares: its files in the data folder, one web answer
// awaited by a routine, the network check, and cached pictures made into sprites.
#pragma once
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "platform/web/picture.h"
#include "platform/web/web.h"

namespace vel::game {

// The data folder the lists keep their files in; empty when the run has none.
std::string PromoDataFolder();
// `dir` joined with `file`; empty when `dir` is.
std::string PromoPath(const std::string& dir, const std::string& file);
bool PromoFileExists(const std::string& path);
// The file's bytes, when it can be read and holds at most `maxBytes`.
std::optional<std::string> ReadPromoFile(const std::string& path, size_t maxBytes);
// Writes `bytes` as `file` of the data folder (nothing else: `file` is a plain name
// the lists make from fixed words and an index), whole or not at all, on a thread
// of its own: a sync to disk can outlast a frame. The answer is why it failed,
// empty when written; a routine awaits it with `while (!Done(w)) co_await NextFrame();`.
using PromoWrite = std::shared_future<std::string>;
PromoWrite WritePromoFile(const std::string& file, std::string bytes);

// The lists' background jobs (file writes, picture checks) not yet finished: what a
// caller that must see their results on disk waits for.
int PromoJobsRunning();

// Whether background work of the lists has finished.
template <class T>
bool Done(const std::shared_future<T>& w) {
  return w.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}
void DeletePromoFile(const std::string& path);

// Whether the platform reports any network (a run that provides no check: yes).
bool AnyNetwork();

// One web answer, filled when it arrives; a routine awaits `done`. The slot is
// shared with the request, so a routine ended early leaves nothing dangling.
struct WebAnswer {
  bool done = false;
  web::Response response;
};
std::shared_ptr<WebAnswer> SendPromoRequest(const std::string& url, web::Kind kind, const web::Limits& limits);

// The picture file at `path` decoded (PNG or JPEG within the pixel cap) into the
// sprite named "crosspromo/<file>"; null, logged under `logPrefix`, when the file is
// missing (silently) or does not decode.
Sprite* SpriteOfPromoFile(const std::string& path, const std::string& logPrefix);

// A promotion picture fills a card, never more than a screen: pictures past this are
// dropped, which also bounds the JPEG encoding and decoding done between frames.
constexpr uint64_t kMaxPromoPixels = 2'500'000;

// A downloaded picture checked as the lists keep them (PNG or JPEG within
// kMaxPromoPixels), or made a JPEG, with the run's PictureCodec on a thread of its
// own: a screenful of pixels takes longer than a frame.
struct PromoPicture {
  web::PictureVerdict verdict = web::PictureVerdict::Undecodable;
  web::Picture picture;  // CheckPromoPicture: the decoded pixels
  std::string jpeg;      // EncodePromoJpeg: the file's bytes
  std::string detail;    // what failed
};
std::shared_future<PromoPicture> CheckPromoPicture(std::string bytes);
std::shared_future<PromoPicture> EncodePromoJpeg(web::Picture picture);

// The limits of the lists' requests: a descriptor is small and a picture one screen.
web::Limits PromoLimits();

}  // namespace vel::game
