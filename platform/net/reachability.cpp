#include "platform/net/reachability.h"

#include <ifaddrs.h>
#include <net/if.h>

namespace vel::net {

Network FromInterfaces(const ifaddrs* list) {
  for (const ifaddrs* i = list; i; i = i->ifa_next) {
    unsigned flags = i->ifa_flags;
    if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) return Network::Present;
  }
  return Network::None;
}

Network SystemReachability::Current() {
  if (offline_) return *offline_ ? Network::None : Network::Present;
  const auto now = std::chrono::steady_clock::now();
  if (readAt_ && now - *readAt_ < std::chrono::seconds(1)) return last_;
  readAt_ = now;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return last_ = Network::None;  // nothing to ask: treat as offline
  last_ = FromInterfaces(list);
  freeifaddrs(list);
  return last_;
}

}  // namespace vel::net
