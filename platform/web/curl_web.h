// WebRequests over libcurl, for the desktop and headless program alike. One worker
// thread (started by the first request) drives a curl multi handle; finished
// transfers, pictures decoded there too, wait in a queue that Pump() empties on the
// engine's thread. The engine's thread never touches curl beyond a wake-up call.
//
// Each transfer: http/https only (redirects too), Limits' timeouts, low-speed
// limit and redirect cap, the body cap counted on the decompressed body as it
// arrives (any encoding curl knows is accepted), loopback never through a proxy.
#pragma once
#include <memory>

#include "platform/web/request_book.h"
#include "platform/web/web.h"

namespace vel::web {

class CurlWeb : public WebRequests {
 public:
  // `decoder` decodes pictures on the worker thread; null answers them Decode.
  explicit CurlWeb(std::shared_ptr<PictureDecoder> decoder = nullptr);
  ~CurlWeb() override;  // stops the worker; answers still owed are dropped unheard
  CurlWeb(const CurlWeb&) = delete;

  RequestId Send(Request request, Callback done) override;
  bool Cancel(RequestId id) override;
  void Pump() override;
  size_t pending() const override { return book_.pending(); }

 private:
  class Worker;
  RequestBook book_;
  std::shared_ptr<PictureDecoder> decoder_;
  std::unique_ptr<Worker> worker_;
};

}  // namespace vel::web
