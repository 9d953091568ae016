/*
 * Runs web requests on one background thread and hands their answers over when the owner calls
 * Pump. Send registers a request in book_ and, once admitted, passes it to the Worker, whose loop
 * turns it into a Transfer and lets curl's multi interface drive all transfers together. Finished
 * Responses, with pictures already decoded, wait in done_ until Pump moves them into the book and
 * delivers. The two sides share only the mutex-guarded lists and the stop flag; the worker never
 * touches book_.
 */
#include "platform/web/curl_web.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vel::web {

namespace {

// One request in flight. curl keeps raw pointers into it (error buffer, callback data, post body),
// so it stays at one heap address for as long as its easy handle lives.
struct Transfer {
  RequestId id = 0;
  Request request;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;
  uint64_t cap = 0;
  bool tooLarge = false;
  uint64_t headBytes = 0;    // of the current answer
  bool headTooLarge = false;
  bool started = false;      // the first piece of the final body has come
  bool encoded = false;      // the current answer names a Content-Encoding
  int64_t declared = -1;     // its Content-Length
  char error[CURL_ERROR_SIZE] = {};

  // The handle goes before the header list it refers to. By then it must already be out of the
  // multi handle.
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }
};

// Header lines come with their line ending, which would otherwise make the whole-value check on
// Content-Length fail.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// A real answer's head is a few KiB; one that goes on is refused as too large
// (curl's own, larger bound would end it as a network failure).
constexpr uint64_t kMaxHeadBytes = 64 * 1024;

// Headers of every answer on the way (redirects too): the last one's decide.
// Returning short of the whole line makes curl abort.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  // A status line begins a new answer, so what a redirect declared is forgotten and cannot be held
  // against the final body.
  if (StartsWithNoCase(line, "http/")) {
    t->encoded = false;
    t->declared = -1;
    t->headBytes = 0;
  } else if (StartsWithNoCase(line, "content-encoding:")) {
    std::string_view v = Trim(line.substr(17));
    t->encoded = !v.empty() && !StartsWithNoCase(v, "identity");
  } else if (StartsWithNoCase(line, "content-length:")) {
    std::string_view v = Trim(line.substr(15));
    int64_t n = -1;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // The number must fill the whole value: "12x" or one too big for 64 bits counts as undeclared
    // (-1), leaving only the running count in OnBody.
    t->declared = ec == std::errc() && end == v.data() + v.size() ? n : -1;
  }
  t->headBytes += line.size();
  if (t->headBytes > kMaxHeadBytes) {
    t->tooLarge = t->headTooLarge = true;
    return 0;
  }
  return size * count;
}

// Returning short of the whole piece makes curl abort with CURLE_WRITE_ERROR.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  // An encoded body's Content-Length counts its encoded bytes, not what it unpacks to, so such a
  // body is judged by the running count alone.
  if (!t->started) {
    t->started = true;
    // An unencoded body that announces more than the cap is refused before it comes.
    if (!t->encoded && t->declared > 0 && static_cast<uint64_t>(t->declared) > t->cap) {
      t->tooLarge = true;
      return 0;
    }
  }
  // Tested before appending, so body never exceeds the cap: with a cap of 100 and 90 bytes held, a
  // piece of 20 is refused whole.
  if (t->body.size() + n > t->cap) {
    t->tooLarge = true;
    return 0;
  }
  t->body.append(data, n);
  return n;
}

// Complete asks this only after ruling out tooLarge, since the callbacks' own aborts would
// otherwise come out as Network.
Failure FailureOf(CURLcode rc) {
  switch (rc) {
    case CURLE_OPERATION_TIMEDOUT: return Failure::Timeout;
    case CURLE_UNSUPPORTED_PROTOCOL: return Failure::RefusedScheme;
    case CURLE_TOO_MANY_REDIRECTS: return Failure::TooManyRedirects;
    case CURLE_HTTP_RETURNED_ERROR: return Failure::HttpStatus;
    case CURLE_COULDNT_CONNECT: return Failure::Refused;
    case CURLE_BAD_CONTENT_ENCODING: return Failure::Decode;
    case CURLE_FILESIZE_EXCEEDED: return Failure::TooLarge;
    default: return Failure::Network;
  }
}

std::unique_ptr<Transfer> MakeTransfer(RequestId id, Request request) {
  auto t = std::make_unique<Transfer>();
  t->id = id;
  // Moved in before any option is set, because the post body is handed to curl by pointer and must
  // be the copy that stays.
  t->request = std::move(request);
  t->cap = BodyCap(t->request.kind, t->request.limits);
  t->easy = curl_easy_init();
  if (!t->easy) return nullptr;
  CURL* e = t->easy;
  const Request& r = t->request;
  const Limits& l = r.limits;
  curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
  curl_easy_setopt(e, CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
#endif
  // Without this curl may use signals for timeouts, which is unsafe off the main thread.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(e, CURLOPT_USERAGENT, "Velmira/1");
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, l.maxRedirects > 0 ? 1L : 0L);
  // A negative count would mean unlimited redirects to curl, hence the floor of 0.
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, l.maxRedirects)));
  // curl reads 0 as its long default here and as no limit at all for the total time, so both are
  // at least 1 ms.
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(1, l.connectTimeoutMs)));
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(1, l.totalTimeoutMs)));
  if (l.lowSpeedBytesPerSecond > 0 && l.lowSpeedSeconds > 0) {
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(l.lowSpeedBytesPerSecond));
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(l.lowSpeedSeconds));
  }
  // A status of 400 or more ends the transfer with CURLE_HTTP_RETURNED_ERROR instead of delivering
  // the error page as a body.
  curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  if (r.method == Method::Post) {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // The explicit size lets a body with zero bytes inside go out whole; curl does not copy the
    // data set next.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
    std::string type = "Content-Type: " + (r.contentType.empty() ? std::string("application/json") : r.contentType);
    t->headers = curl_slist_append(t->headers, type.c_str());
    t->headers = curl_slist_append(t->headers, "Expect:");  // no 100-continue round trip
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
  }
  return t;
}

}  // namespace

// Owns the multi handle and every transfer; only its thread touches them.
class CurlWeb::Worker {
 public:
  // The thread starts last, when everything Run uses is ready. curl's global setup happens once
  // for all workers.
  explicit Worker(std::shared_ptr<PictureDecoder> decoder) : decoder_(std::move(decoder)) {
    static std::once_flag global;
    std::call_once(global, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    thread_ = std::thread([this] { Run(); });
  }
  // The join must come before the cleanup, or Run could still be using multi_. Transfers not
  // finished by then are dropped without a Response.
  ~Worker() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    curl_multi_wakeup(multi_);
    thread_.join();
    curl_multi_cleanup(multi_);
  }
  void Submit(RequestId id, Request r) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      incoming_.emplace_back(id, std::move(r));
    }
    // A wakeup sent while the worker is not polling makes its next poll return at once, so a
    // request queued in between does not wait out the timeout.
    curl_multi_wakeup(multi_);
  }
  void Cancel(RequestId id) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      cancels_.push_back(id);
    }
    curl_multi_wakeup(multi_);
  }
  std::vector<Response> Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(done_, {});
  }

 private:
  void Run();
  Response Complete(Transfer& t, CURLcode rc);

  std::shared_ptr<PictureDecoder> decoder_;
  CURLM* multi_ = nullptr;
  // Guards incoming_, cancels_, done_ and stop_.
  std::mutex mutex_;
  std::vector<std::pair<RequestId, Request>> incoming_;
  std::vector<RequestId> cancels_;
  std::vector<Response> done_;
  bool stop_ = false;
  std::thread thread_;
};

void CurlWeb::Worker::Run() {
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> live;
  // The handle must leave multi_ before the erase, which destroys the Transfer and cleans the
  // handle up.
  auto drop = [&](CURL* e) {
    curl_multi_remove_handle(multi_, e);
    live.erase(e);
  };
  for (;;) {
    std::vector<std::pair<RequestId, Request>> add;
    std::vector<RequestId> cancels;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) break;
      // Both lists are taken under one lock, so a request sent and cancelled before this pass is
      // seen in both and never started.
      add.swap(incoming_);
      cancels.swap(cancels_);
    }
    std::unordered_set<RequestId> cancelled(cancels.begin(), cancels.end());
    if (!cancelled.empty()) {
      // Collected first, since dropping inside the loop would erase the entry being visited.
      std::vector<CURL*> gone;
      for (auto& [e, t] : live)
        if (cancelled.count(t->id)) gone.push_back(e);
      for (CURL* e : gone) drop(e);
    }
    std::vector<Response> finished;
    for (auto& [id, request] : add) {
      if (cancelled.count(id)) continue;
      auto t = MakeTransfer(id, std::move(request));
      // A request that cannot start still gets a Response, so its entry in the book is not left
      // waiting.
      if (!t || curl_multi_add_handle(multi_, t->easy) != CURLM_OK) {
        Response r;
        r.id = id;
        r.failure = Failure::Network;
        r.detail = "cannot start a transfer";
        finished.push_back(std::move(r));
        continue;
      }
      CURL* e = t->easy;
      live.emplace(e, std::move(t));
    }
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      // Copied out because the message is no longer valid once its handle is removed.
      CURL* e = m->easy_handle;
      auto it = live.find(e);
      if (it == live.end()) continue;
      finished.push_back(Complete(*it->second, m->data.result));
      drop(e);
    }
    if (!finished.empty()) {
      // Complete has already decoded any picture outside the lock, so Take never waits for a
      // decode, though other transfers on this thread do.
      std::lock_guard<std::mutex> lock(mutex_);
      for (auto& r : finished) done_.push_back(std::move(r));
    }
    // Wakes for socket activity, curl's own timers (timeouts), or Submit/Cancel/stop.
    curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
  }
  for (auto& [e, t] : live) curl_multi_remove_handle(multi_, e);
  if (decoder_) decoder_->ThreadEnding();
}

// The size refusal is checked first, then curl's result, then the status; only an answer passing
// all three has its body used.
Response CurlWeb::Worker::Complete(Transfer& t, CURLcode rc) {
  Response r;
  r.id = t.id;
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  r.status = static_cast<int>(status);
  if (t.tooLarge) {
    r.failure = Failure::TooLarge;
    r.detail = t.headTooLarge ? "headers past " + std::to_string(kMaxHeadBytes) + " bytes"
                              : "more than " + std::to_string(t.cap) + " bytes";
    return r;
  }
  if (rc != CURLE_OK) {
    r.failure = FailureOf(rc);
    // An HTTP failure is told by r.status alone; for others curl's specific message is preferred
    // to the general text for the code.
    if (r.failure != Failure::HttpStatus) r.detail = t.error[0] ? t.error : curl_easy_strerror(rc);
    return r;
  }
  // Catches what curl counts as success, such as a 302 when redirects are off.
  if (status < 200 || status > 299) {
    r.failure = Failure::HttpStatus;
    return r;
  }
  if (t.request.kind != Kind::Picture) {
    r.body = std::move(t.body);
    return r;
  }
  // The pixel limit is separate from the byte cap because a small file can unpack into a huge
  // picture.
  switch (DecodePicture(decoder_.get(), t.body, t.request.limits.maxPixels, r.picture, r.detail)) {
    case PictureVerdict::Ok: break;
    case PictureVerdict::TooManyPixels: r.failure = Failure::TooLarge; break;
    case PictureVerdict::NotAPicture:
    case PictureVerdict::Undecodable: r.failure = Failure::Decode; break;
  }
  return r;
}

// ---- CurlWeb --------------------------------------------------------------------

CurlWeb::CurlWeb(std::shared_ptr<PictureDecoder> decoder) : decoder_(std::move(decoder)) {}

// Defined here, where Worker is complete. Destroying the worker waits for its thread to end.
CurlWeb::~CurlWeb() = default;

// The id is returned even when the request is not admitted; the thread is made only for the first
// admitted one.
RequestId CurlWeb::Send(Request request, Callback done) {
  bool admitted = false;
  RequestId id = book_.Open(request, std::move(done), admitted);
  if (admitted) {
    if (!worker_) worker_ = std::make_unique<Worker>(decoder_);
    worker_->Submit(id, std::move(request));
  }
  return id;
}

// An answer already in done_ is not withdrawn, so Pump may still pass Finish an id cancelled here.
bool CurlWeb::Cancel(RequestId id) {
  if (!book_.Cancel(id)) return false;
  if (worker_) worker_->Cancel(id);
  return true;
}

void CurlWeb::Pump() {
  if (worker_)
    for (Response& r : worker_->Take()) book_.Finish(std::move(r));
  // Runs even without a worker, since a request that was not admitted never reaches one.
  book_.Deliver();
}

}  // namespace vel::web
