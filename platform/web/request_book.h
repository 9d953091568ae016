// The engine-thread side of any WebRequests: ids, callbacks, the answers waiting
// for the next pump, and the promise of exactly one answer each. Implementations
// feed it answers; it alone runs callbacks and writes the failure lines.
#pragma once
#include <deque>
#include <string>
#include <unordered_map>

#include "platform/web/web.h"

namespace vel::web {

class RequestBook {
 public:
  // A new id for `request`. A request whose address is not http(s) is answered
  // RefusedScheme at once (delivered at the next pump) and `admitted` is false.
  RequestId Open(const Request& request, Callback done, bool& admitted);
  // The answer for r.id; ignored when that request was cancelled or answered.
  void Finish(Response r);
  bool Cancel(RequestId id);
  // Runs the callbacks of the answers queued before this call; answers queued by
  // those callbacks wait for the next one.
  void Deliver();
  size_t pending() const { return open_.size(); }
  bool IsOpen(RequestId id) const { return open_.count(id) != 0; }

 private:
  struct Entry {
    Callback done;
    std::string what;  // "GET <loggable url>"
    bool answered = false;
  };
  std::unordered_map<RequestId, Entry> open_;
  std::deque<Response> ready_;
  RequestId next_ = 1;
};

}  // namespace vel::web
