/*
 * Creates the real WebRequests inside the first Send and falls back to a RequestBook when that
 * fails. The stored error text also marks the failed attempt, so later calls do not retry and a
 * single side serves all requests of the object. Failed requests still pass through Open and
 * Finish, so their callbacks run from Pump like real answers.
 */
#include "platform/web/deferred_curl.h"

#include "platform/modules/modules.h"
#include "platform/web/request_book.h"

namespace vel::web {

namespace {

class DeferredWeb : public WebRequests {
 public:
  explicit DeferredWeb(std::shared_ptr<PictureDecoder> decoder) : decoder_(std::move(decoder)) {}

  RequestId Send(Request request, Callback done) override {
    if (!real_ && error_.empty()) {
      if (void* e = modules::Entry(kCurlFile, kCurlEntry, error_)) real_.reset(reinterpret_cast<CurlEntry>(e)(decoder_));
      if (!real_ && error_.empty()) error_ = "no downloads";
    }
    if (real_) return real_->Send(std::move(request), std::move(done));
    bool admitted = false;
    RequestId id = failed_.Open(request, std::move(done), admitted);
    // Open has already queued RefusedScheme for an address it did not admit; only admitted
    // requests get the load error.
    if (admitted) {
      Response r;
      r.id = id;
      r.failure = Failure::Network;
      r.detail = error_;
      failed_.Finish(std::move(r));
    }
    return id;
  }
  bool Cancel(RequestId id) override { return real_ ? real_->Cancel(id) : failed_.Cancel(id); }
  void Pump() override {
    if (real_) real_->Pump();
    failed_.Deliver();
  }
  size_t pending() const override { return (real_ ? real_->pending() : 0) + failed_.pending(); }

 private:
  std::shared_ptr<PictureDecoder> decoder_;
  std::unique_ptr<WebRequests> real_;
  std::string error_;  // why the module could not be loaded
  RequestBook failed_;  // the answers owed meanwhile
};

}  // namespace

std::shared_ptr<WebRequests> DeferredCurlWeb(std::shared_ptr<PictureDecoder> decoder) {
  return std::make_shared<DeferredWeb>(std::move(decoder));
}

}  // namespace vel::web
