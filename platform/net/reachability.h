// Whether the device has a network at all (the ads and the remote settings ask
// before they try). Only a yes/no: a present network may still not reach anyone.
#pragma once
#include <chrono>
#include <optional>

struct ifaddrs;

namespace vel::net {

enum class Network { None, Present };

class Reachability {
 public:
  virtual ~Reachability() = default;
  virtual Network Current() = 0;
};

// The host's interfaces: a network is present when an interface other than
// loopback is up and running. `offline` from the settings wins when set:
// true reads None, false reads Present. The interfaces are read at most once a
// second (a read costs tens of microseconds; callers may ask every frame).
class SystemReachability : public Reachability {
 public:
  explicit SystemReachability(std::optional<bool> offline = {}) : offline_(offline) {}
  Network Current() override;

 private:
  std::optional<bool> offline_;
  std::optional<std::chrono::steady_clock::time_point> readAt_;
  Network last_ = Network::None;
};

// The rule over an interface list, apart from the system call.
Network FromInterfaces(const ifaddrs* list);
// The rule over the host's links as the kernel reports them (its routing socket,
// or getifaddrs where that cannot be asked).
Network SystemLinks();

// Test double: answers what the test sets.
class FixedReachability : public Reachability {
 public:
  explicit FixedReachability(Network n = Network::Present) : network(n) {}
  Network Current() override { return network; }
  Network network;
};

}  // namespace vel::net
