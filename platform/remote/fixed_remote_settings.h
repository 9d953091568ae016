// The test double: a document the test sets, read exactly as fetched ones are.
#pragma once
#include <string>
#include <string_view>

#include "platform/remote/remote_settings.h"

namespace vel::remote {

class FixedRemoteSettings : public RemoteSettings {
 public:
  // Makes `json` the document (listeners told); false, with `why`, when it is not a
  // document ParseDocument accepts (nothing changes then).
  bool Set(std::string_view json, std::string* why = nullptr) {
    std::string reason;
    auto doc = ParseDocument(json, reason);
    if (why) *why = reason;
    if (!doc) return false;
    Adopt(std::move(doc), true);
    return true;
  }
  void Pump() override {}
};

}  // namespace vel::remote
