// Web requests: GET as text, as bytes or as a decoded picture, and POST of a text
// body (JSON), all asynchronous. A call returns an id at once; the answer arrives
// through the callback, run from a frame hook on the engine's thread (never inside
// the call, never on another thread), so no frame waits on the network.
//
// Every request ends in exactly one answer. A failure carries its reason and is
// logged once, as "Web: GET <url>: <reason>", the address cut before its query (a
// query may carry a token). Only http and https are fetched, redirects included.
//
// This header is the interface the game sees: no libcurl, no SDL. The program
// provides CurlWeb (curl_web.h); tests provide FakeWeb (fake_web.h) or a CurlWeb
// against loopback servers.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/url.h"
#include "platform/web/picture.h"

namespace vel {
class Engine;
}

namespace vel::web {

using RequestId = uint64_t;

enum class Kind { Text, Bytes, Picture };
enum class Method { Get, Post };

enum class Failure {
  None,
  Timeout,           // connect or overall timeout, or slower than the low-speed limit
  TooLarge,          // body past its cap (counted decoded), a head past 64 KiB, or a picture past the pixel cap
  RefusedScheme,     // not http/https, also where a redirect points
  HttpStatus,        // final answer not 2xx: Response::status holds the code
  TooManyRedirects,  // more than Limits::maxRedirects
  Decode,            // a picture that is not a PNG or JPEG, or does not decode; a broken compressed body
  Refused,           // nothing listens there (connection refused)
  Network,           // any other transport failure: no such host, reset, TLS, bad address
  Cancelled,         // Cancel() was called first
};

// Short words for logs ("timed out", "HTTP 404", ...).
std::string Describe(Failure f, int status = 0);

// Per-request limits; the defaults are what a request gets unless it says otherwise.
struct Limits {
  int connectTimeoutMs = 10'000;
  int totalTimeoutMs = 30'000;  // the whole request, redirects included
  // A peer sending fewer than lowSpeedBytesPerSecond, averaged over lowSpeedSeconds,
  // ends the request as Timeout: a trickling server cannot hold it until the total
  // timeout. 0 turns the check off.
  int lowSpeedBytesPerSecond = 100;
  int lowSpeedSeconds = 10;
  int maxRedirects = 5;
  // Body cap in bytes after decompression, enforced while receiving; 0 takes the
  // kind's default below.
  uint64_t maxBytes = 0;
  uint64_t maxPixels = kDefaultMaxPixels;  // pictures only, checked in the header before decoding
};

constexpr uint64_t kDefaultMaxTextBytes = 1ull << 20;     // 1 MiB
constexpr uint64_t kDefaultMaxBytes = 8ull << 20;         // 8 MiB
constexpr uint64_t kDefaultMaxPictureBytes = 8ull << 20;  // 8 MiB
uint64_t BodyCap(Kind kind, const Limits& limits);

// `limits` with the whole request held to `seconds` (the connect timeout within it);
// unchanged when empty. What the settings' download timeout does to each download.
Limits WithTimeout(Limits limits, std::optional<double> seconds);

struct Request {
  Method method = Method::Get;
  std::string url;
  Kind kind = Kind::Text;
  std::string body;         // POST only
  std::string contentType;  // POST only
  Limits limits;
};

struct Response {
  RequestId id = 0;
  Failure failure = Failure::None;
  int status = 0;      // the final HTTP status, when one came
  std::string body;    // Text and Bytes: as received (decompressed); empty for pictures
  Picture picture;     // Picture: the decoded pixels
  std::string detail;  // what the transport said on failure
  bool ok() const { return failure == Failure::None; }
};

using Callback = std::function<void(const Response&)>;

class WebRequests {
 public:
  virtual ~WebRequests() = default;
  virtual RequestId Send(Request request, Callback done) = 0;
  // Stops a request; its callback then runs once with Cancelled at the next frame.
  // False when the request has already been answered (that answer still comes) or
  // is unknown.
  virtual bool Cancel(RequestId id) = 0;
  // Runs the callbacks of the answers that have arrived (the frame hook calls it).
  virtual void Pump() = 0;
  // Requests not yet answered.
  virtual size_t pending() const = 0;

  RequestId GetText(const std::string& url, Callback done, Limits limits = {});
  RequestId GetBytes(const std::string& url, Callback done, Limits limits = {});
  RequestId GetPicture(const std::string& url, Callback done, Limits limits = {});
  RequestId PostJson(const std::string& url, std::string json, Callback done, Limits limits = {});
};

// Installs `web` as the engine's WebRequests and pumps it at the start of every frame.
void ProvideWeb(Engine& engine, std::shared_ptr<WebRequests> web);

// The address as it may be logged: no query, no fragment, no user or password.
std::string LoggableUrl(std::string_view url);

}  // namespace vel::web
