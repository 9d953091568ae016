// Pings: how long a host takes to answer (the ads weigh their networks by it).
//
// SystemPinger measures with the first of these the system allows:
//  1. ICMP echo through an unprivileged datagram socket (socket(AF_INET, SOCK_DGRAM,
//     IPPROTO_ICMP)); Linux allows it to the groups in net.ipv4.ping_group_range.
//  2. ICMP echo through a raw socket (root or CAP_NET_RAW).
//  3. Otherwise the time a TCP connection to port 443 or 80 takes: both are tried at
//     once and the first answer counts; a refused connection is an answer too (the
//     host replied).
// The method is logged once ("Ping: ..."), with why the ones before it were passed
// over. Host names are resolved on the ping's own worker thread; the answer reaches
// `done` on the frame loop (a frame hook), exactly once: a reply time, or a failure
// when the ping cannot start or nothing answered within the timeout (reported by
// the timeout and a quarter second at the latest, even while a name lookup hangs).
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vel {
class Engine;
}

namespace vel::net {

enum class PingMethod { IcmpDatagram, IcmpRaw, TcpConnect };
const char* Describe(PingMethod m);

struct PingResult {
  bool ok = false;
  double ms = 0;                     // the reply time, when ok
  std::string host;                  // as asked
  std::string address;               // what it resolved to, once it did
  std::optional<PingMethod> method;  // the one used, once one could start
  std::string skipped;               // methods passed over and why
  std::string error;                 // why not, when not ok
};

using PingDone = std::function<void(const PingResult&)>;
constexpr double kDefaultPingTimeout = 2.0;

class Pinger {
 public:
  virtual ~Pinger() = default;
  // Pings `host` (empty: the default host, the settings' ping_host); `done` runs on
  // a later frame. The timeout is clamped to 0.01..60 s. Called on the frame loop.
  virtual void Ping(const std::string& host, PingDone done, double timeoutSeconds = kDefaultPingTimeout) = 0;
};

struct PingOptions {
  std::string defaultHost = "8.8.8.8";
  std::vector<PingMethod> methods = {PingMethod::IcmpDatagram, PingMethod::IcmpRaw, PingMethod::TcpConnect};
  std::vector<uint16_t> tcpPorts = {443, 80};
};

// One detached worker thread per ping, at most kMaxInFlight at once (more fail
// at once): a name lookup that hangs holds only its own thread, and the answer,
// once late, is dropped. A ping of a host that is being pinged, before that ping's
// deadline, takes its answer: one thread per host, however often the game asks.
class SystemPinger : public Pinger {
 public:
  explicit SystemPinger(Engine& e, PingOptions options = {});
  ~SystemPinger() override;
  void Ping(const std::string& host, PingDone done, double timeoutSeconds = kDefaultPingTimeout) override;
  static constexpr int kMaxInFlight = 16;
  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

// One ping on the calling thread, done by `deadline`.
PingResult PingNow(const std::string& host, const PingOptions& options,
                   std::chrono::steady_clock::time_point deadline);

// Test double: answers what the test scripted for the host, on the next frame;
// a host with no script fails.
class ScriptedPinger : public Pinger {
 public:
  explicit ScriptedPinger(Engine& e);
  void Answer(const std::string& host, PingResult r);
  void Ping(const std::string& host, PingDone done, double timeoutSeconds = kDefaultPingTimeout) override;
  std::string defaultHost = "8.8.8.8";
  std::vector<std::string> asked;  // every host pinged, in order

 private:
  struct Queue;
  std::shared_ptr<Queue> queue_;
};

}  // namespace vel::net
