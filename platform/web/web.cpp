/*
 * Holds what all WebRequests share: the convenience calls, the limits arithmetic, log-fit
 * addresses and the RequestBook. A request's entry is made by Open, marked answered by Finish and
 * removed by Deliver, which logs a failure and then runs the callback. Cancel and a refused scheme
 * take the same path through Finish, so no callback runs inside the call that caused it.
 * ProvideWeb ties Pump to the engine's frames.
 */
#include "platform/web/web.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/parse.h"
#include "platform/web/request_book.h"

namespace vel::web {

std::string Describe(Failure f, int status) {
  switch (f) {
    case Failure::None: return "ok";
    case Failure::Timeout: return "timed out";
    case Failure::TooLarge: return "too large";
    case Failure::RefusedScheme: return "refused scheme (only http and https)";
    case Failure::HttpStatus: return "HTTP " + std::to_string(status);
    case Failure::TooManyRedirects: return "too many redirects";
    case Failure::Decode: return "cannot decode";
    case Failure::Refused: return "connection refused";
    case Failure::Network: return "network failure";
    case Failure::Cancelled: return "cancelled";
  }
  return "unknown failure";
}

uint64_t BodyCap(Kind kind, const Limits& limits) {
  // A request's own cap wins even when it is above the kind's default.
  if (limits.maxBytes > 0) return limits.maxBytes;
  switch (kind) {
    case Kind::Text: return kDefaultMaxTextBytes;
    case Kind::Bytes: return kDefaultMaxBytes;
    case Kind::Picture: return kDefaultMaxPictureBytes;
  }
  return kDefaultMaxTextBytes;
}

Limits WithTimeout(Limits limits, std::optional<double> seconds) {
  if (!seconds) return limits;
  // With 2.5 seconds the total becomes 2500 ms and a 10000 ms connect timeout drops to 2500. Zero
  // or a fraction below a millisecond becomes 1 ms.
  limits.totalTimeoutMs = std::max(1, static_cast<int>(*seconds * 1000));
  limits.connectTimeoutMs = std::min(limits.connectTimeoutMs, limits.totalTimeoutMs);
  return limits;
}

namespace {
RequestId Get(WebRequests& web, const std::string& url, Kind kind, Callback done, const Limits& limits) {
  Request r;
  r.url = url;
  r.kind = kind;
  r.limits = limits;
  return web.Send(std::move(r), std::move(done));
}
}  // namespace

RequestId WebRequests::GetText(const std::string& url, Callback done, Limits limits) {
  return Get(*this, url, Kind::Text, std::move(done), limits);
}
RequestId WebRequests::GetBytes(const std::string& url, Callback done, Limits limits) {
  return Get(*this, url, Kind::Bytes, std::move(done), limits);
}
RequestId WebRequests::GetPicture(const std::string& url, Callback done, Limits limits) {
  return Get(*this, url, Kind::Picture, std::move(done), limits);
}
RequestId WebRequests::PostJson(const std::string& url, std::string json, Callback done, Limits limits) {
  Request r;
  r.method = Method::Post;
  r.url = url;
  r.body = std::move(json);
  r.contentType = "application/json";
  r.limits = limits;
  return Send(std::move(r), std::move(done));
}

void ProvideWeb(Engine& engine, std::shared_ptr<WebRequests> web) {
  // The hook holds only a weak pointer, so it does not keep `web` alive; once that is gone the
  // hook does nothing.
  engine.AddFrameHook([weak = std::weak_ptr<WebRequests>(web)] {
    if (auto w = weak.lock()) w->Pump();
  });
  engine.Provide<WebRequests>(std::move(web));
}

std::string LoggableUrl(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  std::string out(url);
  size_t scheme = out.find("://");
  if (scheme != std::string::npos) {
    size_t host = scheme + 3;
    size_t end = out.find('/', host);
    // The last '@' before the path ends the user part, so a password containing '@' goes
    // completely, while an '@' in the path stays.
    size_t at = out.rfind('@', end == std::string::npos ? out.size() : end);
    if (at != std::string::npos && at >= host) out.erase(host, at + 1 - host);
  }
  return Printable(out);
}

// ---- RequestBook ----------------------------------------------------------------

RequestId RequestBook::Open(const Request& request, Callback done, bool& admitted) {
  RequestId id = next_++;
  // The entry must exist before the Finish below, which ignores ids it does not find.
  open_[id] = Entry{std::move(done), (request.method == Method::Post ? "POST " : "GET ") + LoggableUrl(request.url)};
  admitted = IsWebScheme(request.url);
  if (!admitted) {
    Response r;
    r.id = id;
    r.failure = Failure::RefusedScheme;
    Finish(std::move(r));
  }
  return id;
}

void RequestBook::Finish(Response r) {
  auto it = open_.find(r.id);
  if (it == open_.end() || it->second.answered) return;
  // The entry stays in open_ until Deliver, so pending() still counts it; the mark turns away a
  // second answer or a late Cancel.
  it->second.answered = true;
  ready_.push_back(std::move(r));
}

bool RequestBook::Cancel(RequestId id) {
  auto it = open_.find(id);
  if (it == open_.end() || it->second.answered) return false;
  Response r;
  r.id = id;
  r.failure = Failure::Cancelled;
  Finish(std::move(r));
  return true;
}

void RequestBook::Deliver() {
  // The count is taken once, so a callback that queues new answers cannot keep this loop running.
  for (size_t n = ready_.size(); n > 0; --n) {
    Response r = std::move(ready_.front());
    ready_.pop_front();
    auto it = open_.find(r.id);
    if (it == open_.end()) continue;
    // Moved out and erased before the callback runs, since a callback may open requests and so
    // invalidate the iterator.
    Entry e = std::move(it->second);
    open_.erase(it);
    if (!r.ok() && Engine::HasCurrent()) {
      std::string line = "Web: " + e.what + ": " + Describe(r.failure, r.status);
      if (!r.detail.empty()) line += " (" + Printable(r.detail) + ")";
      Engine::Current().log.Write(std::move(line), LogLevel::Warning);
    }
    if (e.done) e.done(r);
  }
}

}  // namespace vel::web
