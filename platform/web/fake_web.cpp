/*
 * Hands test-made answers to the same RequestBook that real requests use, with every helper ending
 * in Answer.
 */
#include "platform/web/fake_web.h"

namespace vel::web {

RequestId FakeWeb::Send(Request request, Callback done) {
  bool admitted = false;
  RequestId id = book_.Open(request, std::move(done), admitted);
  // Open only reads the request, so it can still be moved here; refused ones are not recorded.
  if (admitted) sent_.push_back({id, std::move(request)});
  return id;
}

void FakeWeb::Answer(RequestId id, Response r) {
  r.id = id;
  book_.Finish(std::move(r));
}

void FakeWeb::AnswerText(RequestId id, std::string body, int status) {
  Response r;
  r.status = status;
  r.body = std::move(body);
  Answer(id, std::move(r));
}

void FakeWeb::Fail(RequestId id, Failure f, int status) {
  Response r;
  r.failure = f;
  r.status = status;
  Answer(id, std::move(r));
}

}  // namespace vel::web
