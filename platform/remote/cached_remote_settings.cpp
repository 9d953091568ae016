/*
 * Answers from the last good document on disk until a fresher one arrives from the web. Fetch
 * starts a request, its callback Fetched hands the body to a background task, and a later Pump
 * collects the Outcome and adopts the document; without Pump a fetched document never reaches the
 * reads. request_ and then job_ mark the two stages, and fetching() covers both, so another Fetch
 * does nothing until Pump has taken the result.
 */
#include "platform/remote/cached_remote_settings.h"

#include "platform/storage/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace vel::remote {

namespace fs = std::filesystem;

namespace {

// Moves a damaged file to a name no earlier one has taken; "" (with `why`) when it cannot.
std::string SetAside(const std::string& file, std::string& why) {
  std::error_code ec;
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  std::string base = file + ".damaged-" + std::to_string(seconds.count()), name = base;
  // Two damaged files in second 1000 become .damaged-1000 and .damaged-1000-2. A failed exists
  // check answers false, which ends the loop and leaves the rename to report the trouble.
  for (int n = 2; fs::exists(name, ec); ++n) name = base + "-" + std::to_string(n);
  fs::rename(file, name, ec);
  if (ec) {
    why = ec.message();
    return "";
  }
  return name;
}

}  // namespace

CachedRemoteSettings::CachedRemoteSettings(std::string dataDir, std::string url,
                                           std::shared_ptr<web::WebRequests> web, DocumentLimits limits,
                                           web::Limits fetchLimits)
    : cacheFile_((fs::path(dataDir) / "cache" / "remote_settings.json").string()),
      url_(std::move(url)),
      web_(std::move(web)),
      limits_(limits),
      fetchLimits_(fetchLimits) {
  LoadCache();
}

CachedRemoteSettings::~CachedRemoteSettings() {
  // The callback holds only a weak reference to alive_, so one that comes after destruction does
  // nothing. The wait for a running task comes from job_, since the future of std::async blocks in
  // its destructor.
  if (request_ != 0 && web_) web_->Cancel(request_);
}

void CachedRemoteSettings::LoadCache() {
  std::error_code ec;
  auto status = fs::status(cacheFile_, ec);
  if (!fs::exists(status)) return;
  const std::string said = "Remote settings: the cache " + cacheFile_;
  if (!fs::is_regular_file(status)) {
    Log(said + " is not a file; the defaults answer");
    return;
  }
  std::ifstream in(cacheFile_, std::ios::binary);
  std::string text(limits_.maxBytes + 1, '\0');  // one byte more tells a file that is too large
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A cache shorter than the buffer sets failbit and eofbit, which is the usual case, so bad() is
  // asked and not fail().
  if (in.bad() || !in.is_open()) {
    Log(said + " cannot be read; the defaults answer");
    return;
  }
  text.resize(static_cast<size_t>(in.gcount()));
  std::string why;
  auto doc = ParseDocument(text, why, limits_);
  if (!doc) {
    std::string failure;
    std::string aside = SetAside(cacheFile_, failure);
    Log(said + " is damaged (" + why + "); " +
        (aside.empty() ? "it could not be moved aside (" + failure + ")" : "moved aside to " + aside) +
        "; the defaults answer");
    return;
  }
  // This runs during construction, before a listener can be added, so nothing is announced; the
  // generation still goes from 0 to 1.
  Adopt(std::move(doc), false);
  source_ = Source::Cache;
}

void CachedRemoteSettings::Fetch() {
  if (url_.empty() || !web_ || fetching()) return;
  web::Limits l = fetchLimits_;
  // Bytes past the document's limit would be downloaded only to be refused: with the default
  // 262144, a fetch limit of 0 or 1000000 becomes 262144.
  if (l.maxBytes == 0 || l.maxBytes > limits_.maxBytes) l.maxBytes = limits_.maxBytes;
  // Kept from the start of the fetch, because SetUrl may change url_ before the answer is logged.
  fetchedFrom_ = web::LoggableUrl(url_);
  request_ = web_->GetText(
      url_,
      [this, alive = std::weak_ptr<int>(alive_)](const web::Response& r) {
        if (!alive.expired()) Fetched(r);
      },
      l);
}

void CachedRemoteSettings::Fetched(const web::Response& r) {
  request_ = 0;
  if (!r.ok()) {
    Log("Remote settings: no fresh document from " + fetchedFrom_ + " (" + web::Describe(r.failure, r.status) +
        "); " + (source_ == Source::Defaults ? "the defaults answer" : "the last good document answers"));
    return;
  }
  // Parsing and the disk write stay off the engine's thread.
  job_ = std::async(std::launch::async, [text = r.body, file = cacheFile_, limits = limits_] {
    // The task works on its own copies and touches no member, so it needs no lock; the future
    // carries the result back.
    Outcome o;
    o.doc = ParseDocument(text, o.bad, limits);
    if (o.doc) WriteFileAtomically(file, text, o.cacheError);
    return o;
  });
}

void CachedRemoteSettings::Pump() {
  // A wait of zero only polls, so a frame is not held up. get() then empties job_, which lets
  // Fetch start again.
  if (!job_.valid() || job_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  Outcome o = job_.get();
  if (!o.doc) {
    Log("Remote settings: the document from " + fetchedFrom_ + " is ignored (" + o.bad + ")");
    return;
  }
  if (!o.cacheError.empty()) Log("Remote settings: cannot keep the document in " + cacheFile_ + ": " + o.cacheError);
  // Set before Adopt calls the listeners, so one that asks source() sees Fetched.
  source_ = Source::Fetched;
  Adopt(std::move(o.doc), true);
}

}  // namespace vel::remote
