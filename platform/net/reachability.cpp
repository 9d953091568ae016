#include "platform/net/reachability.h"

#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vel::net {

namespace {

bool Counts(unsigned flags) { return (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK); }

// The links' flags straight from the kernel: one dump of the links, where
// getifaddrs also dumps every address and builds a list of both. Nothing when
// the kernel's routing socket cannot be asked.
std::optional<Network> FromLinkDump() {
  const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
  if (fd < 0) return std::nullopt;
  struct {
    nlmsghdr header;
    ifinfomsg link;
    rtattr maskHeader;
    uint32_t mask;
  } request{};
  request.header.nlmsg_len = sizeof request;
  request.header.nlmsg_type = RTM_GETLINK;
  request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  request.header.nlmsg_seq = 1;
  request.link.ifi_family = AF_UNSPEC;
  // Only the flags are read: the links' counters, most of each answer, are left out
  // (a kernel that does not know the filter sends them all the same).
  request.maskHeader.rta_type = IFLA_EXT_MASK;
  request.maskHeader.rta_len = RTA_LENGTH(sizeof request.mask);
  request.mask = RTEXT_FILTER_SKIP_STATS;
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  std::optional<Network> answer;
  if (::sendto(fd, &request, sizeof request, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) ==
      static_cast<ssize_t>(sizeof request)) {
    alignas(nlmsghdr) char buffer[16384];
    Network seen = Network::None;
    for (bool done = false; !done;) {
      sockaddr_nl from{};
      socklen_t fromLength = sizeof from;
      ssize_t n = ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
      if (n <= 0 || from.nl_pid != 0) break;  // only the kernel answers
      // The messages of one answer, each whole inside what was received.
      for (size_t at = 0, left = static_cast<size_t>(n); left >= sizeof(nlmsghdr) && !done;) {
        const auto* h = reinterpret_cast<const nlmsghdr*>(buffer + at);
        if (h->nlmsg_len < sizeof(nlmsghdr) || h->nlmsg_len > left) break;
        if (h->nlmsg_seq == request.header.nlmsg_seq) {
          if (h->nlmsg_type == NLMSG_DONE) answer = seen;
          done = h->nlmsg_type == NLMSG_DONE || h->nlmsg_type == NLMSG_ERROR;
          if (h->nlmsg_type == RTM_NEWLINK && h->nlmsg_len >= NLMSG_LENGTH(sizeof(ifinfomsg)) &&
              Counts(reinterpret_cast<const ifinfomsg*>(buffer + at + NLMSG_HDRLEN)->ifi_flags))
            seen = Network::Present;
        }
        const size_t step = NLMSG_ALIGN(h->nlmsg_len);
        if (step >= left) break;
        at += step;
        left -= step;
      }
    }
  }
  ::close(fd);
  return answer;
}

}  // namespace

Network FromInterfaces(const ifaddrs* list) {
  for (const ifaddrs* i = list; i; i = i->ifa_next)
    if (Counts(i->ifa_flags)) return Network::Present;
  return Network::None;
}

Network SystemLinks() {
  if (std::optional<Network> links = FromLinkDump()) return *links;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return Network::None;  // nothing to ask: treat as offline
  Network n = FromInterfaces(list);
  freeifaddrs(list);
  return n;
}

Network SystemReachability::Current() {
  if (offline_) return *offline_ ? Network::None : Network::Present;
  const auto now = std::chrono::steady_clock::now();
  if (readAt_ && now - *readAt_ < std::chrono::seconds(1)) return last_;
  readAt_ = now;
  return last_ = SystemLinks();
}

}  // namespace vel::net
