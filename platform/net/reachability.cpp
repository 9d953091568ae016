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
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return Network::None;  // nothing to ask: treat as offline
  Network n = FromInterfaces(list);
  freeifaddrs(list);
  return n;
}

}  // namespace vel::net
