// The test double: requests are recorded and answered only when a test says so,
// delivered like real answers (at the next frame, failures logged, one answer
// each). Unanswered requests stay pending, as on a machine with no network.
#pragma once
#include <vector>

#include "platform/web/request_book.h"
#include "platform/web/web.h"

namespace vel::web {

class FakeWeb : public WebRequests {
 public:
  RequestId Send(Request request, Callback done) override;
  bool Cancel(RequestId id) override { return book_.Cancel(id); }
  void Pump() override { book_.Deliver(); }
  size_t pending() const override { return book_.pending(); }

  // Every request admitted (http/https), in order.
  struct Sent {
    RequestId id;
    Request request;
  };
  const std::vector<Sent>& sent() const { return sent_; }
  // Answers request `id` (its id in `r` is set here) at the next frame.
  void Answer(RequestId id, Response r);
  void AnswerText(RequestId id, std::string body, int status = 200);
  void Fail(RequestId id, Failure f, int status = 0);

 private:
  RequestBook book_;
  std::vector<Sent> sent_;
};

}  // namespace vel::web
