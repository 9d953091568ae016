/*
 * Measures how long a host takes to answer, by ICMP echo or TCP connect, without holding up the
 * frame loop. Ping registers a callback and either joins a running worker for the same host or
 * starts a detached thread, which runs PingNow and files its result under a mutex. A frame hook
 * calls Pump, which matches results to waiting callbacks, reports timeouts and then runs the
 * callbacks. Only the finished list and the in-flight count are written by both sides; the other
 * maps belong to the frame loop and have no lock.
 */
#include "platform/net/ping.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/icmp6.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "engine/engine.h"

namespace vel::net {

using Clock = std::chrono::steady_clock;

const char* Describe(PingMethod m) {
  switch (m) {
    case PingMethod::IcmpDatagram: return "ICMP echo through a datagram socket";
    case PingMethod::IcmpRaw: return "ICMP echo through a raw socket";
    case PingMethod::TcpConnect: return "TCP connect time";
  }
  return "?";
}

namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  // The source is left at -1 so its destructor closes nothing; TcpPing's vector moves these when
  // it grows.
  Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd& operator=(Fd&&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string ErrorText(int err) {
  char buf[128];
  return strerror_r(err, buf, sizeof buf);  // the GNU form: answers the text
}

struct Target {
  sockaddr_storage addr{};
  socklen_t len = 0;
  int family = AF_INET;
};

// IPv4 first: ICMP echo and the fallback both work there wherever anything does.
bool Resolve(const std::string& host, Target& t, PingResult& r) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // One socket type, so that getaddrinfo lists each address once and not once per type; the ICMP
  // sockets use the same address.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &list); rc != 0) {
    r.error = "cannot resolve " + host + ": " + ::gai_strerror(rc);
    return false;
  }
  const addrinfo* pick = nullptr;
  for (int family : {AF_INET, AF_INET6})
    for (const addrinfo* a = list; a && !pick; a = a->ai_next)
      if (a->ai_family == family && a->ai_addrlen <= sizeof t.addr) pick = a;
  if (pick) {
    std::memcpy(&t.addr, pick->ai_addr, pick->ai_addrlen);
    t.len = pick->ai_addrlen;
    t.family = pick->ai_family;
    char text[INET6_ADDRSTRLEN + 16] = "";
    ::getnameinfo(pick->ai_addr, pick->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST);
    r.address = text;
  } else {
    r.error = "no IPv4 or IPv6 address for " + host;
  }
  ::freeaddrinfo(list);
  return pick != nullptr;
}

// Rounds up, so 0.3 ms left waits 1 ms; 0 means the deadline has passed and ends the callers'
// loops. The cap keeps the value within an int.
int MsUntil(Clock::time_point deadline) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 60'000));
}

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

const char* kNoAnswer = "no answer within the timeout";

// The Internet checksum: big-endian 16-bit words are added, carries are folded back in, and the
// sum is inverted. A sum of 0x2fffd folds to 0xfffd + 2 = 0xffff and gives 0. The checksum field
// itself must be zero on entry.
uint16_t Checksum(const uint8_t* p, size_t n) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < n; i += 2) sum += static_cast<uint32_t>(p[i] << 8 | p[i + 1]);
  if (n & 1) sum += static_cast<uint32_t>(p[n - 1] << 8);
  while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
  return static_cast<uint16_t>(~sum);
}

// The echo we send: type, code, checksum, id, sequence, then a random token the
// reply must carry back (other pings of this process share the raw socket's view).
constexpr size_t kEchoSize = 8 + 16;

void IcmpPing(const Fd& fd, PingMethod m, const Target& t, Clock::time_point deadline, PingResult& r) {
  const bool v6 = t.family == AF_INET6;
  thread_local std::mt19937 rng{std::random_device{}()};
  uint8_t echo[kEchoSize] = {};
  echo[0] = v6 ? ICMP6_ECHO_REQUEST : ICMP_ECHO;
  // Starts at 4: the code stays 0, and so does the checksum field until the sum over the whole
  // echo is known.
  for (size_t i = 4; i < kEchoSize; ++i) echo[i] = static_cast<uint8_t>(rng());
  if (!v6) {  // ICMPv6 sums are the kernel's
    uint16_t sum = Checksum(echo, kEchoSize);
    echo[2] = static_cast<uint8_t>(sum >> 8);
    echo[3] = static_cast<uint8_t>(sum);
  }
  // Datagram sockets report unreachable hosts as socket errors only when asked.
  int on = 1;
  if (m == PingMethod::IcmpDatagram)
    ::setsockopt(fd.get(), v6 ? IPPROTO_IPV6 : IPPROTO_IP, v6 ? IPV6_RECVERR : IP_RECVERR, &on, sizeof on);
  // Connected, the kernel passes on only what comes from the target.
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&t.addr), t.len) != 0 ||
      ::send(fd.get(), echo, kEchoSize, 0) < 0) {
    r.error = "cannot send to " + r.address + ": " + ErrorText(errno);
    return;
  }
  const Clock::time_point start = Clock::now();
  const uint8_t reply = v6 ? ICMP6_ECHO_REPLY : ICMP_ECHOREPLY;
  // The datagram socket's kernel sets its own id: match the sequence and token.
  const size_t matchFrom = m == PingMethod::IcmpDatagram ? 6 : 4;
  uint8_t buf[2048];
  for (int wait; (wait = MsUntil(deadline)) > 0;) {
    pollfd p{fd.get(), POLLIN, 0};
    // A timeout or an interrupted poll goes back to the loop's condition, which alone decides
    // whether time is left.
    if (::poll(&p, 1, wait) <= 0) continue;
    ssize_t got = ::recv(fd.get(), buf, sizeof buf, 0);
    if (got < 0) {
      // The socket does not block, so a packet dropped between poll and recv shows up here as
      // EAGAIN instead of stalling past the deadline.
      if (errno == EAGAIN || errno == EINTR) continue;
      r.error = r.address + " is unreachable (" + ErrorText(errno) + ")";  // an ICMP error came back
      return;
    }
    // A raw IPv4 socket delivers the IP header too. Its low nibble counts 32-bit words: 5 means
    // the ICMP part starts at byte 20. The other sockets start with ICMP at byte 0.
    size_t off = !v6 && m == PingMethod::IcmpRaw && got > 0 ? static_cast<size_t>(buf[0] & 0x0f) * 4 : 0;
    if (static_cast<size_t>(got) < off + kEchoSize) continue;
    const uint8_t* icmp = buf + off;
    // A router's "unreachable" quoting our echo ends the wait (raw IPv4 sees them).
    if (!v6 && (icmp[0] == ICMP_DEST_UNREACH || icmp[0] == ICMP_TIME_EXCEEDED)) {
      // The error's own 8 bytes, then the quoted IP header: with 20 bytes of it our echo starts at
      // 28. Only its first 8 bytes are sure to be quoted, so the id and sequence are compared and
      // the token is not.
      size_t inner = 8 + static_cast<size_t>(icmp[8] & 0x0f) * 4;
      if (static_cast<size_t>(got) >= off + inner + 8 && icmp[inner] == ICMP_ECHO &&
          std::memcmp(icmp + inner + 4, echo + 4, 4) == 0) {
        r.error = r.address + (icmp[0] == ICMP_DEST_UNREACH ? " is unreachable" : ": time exceeded on the way");
        return;
      }
      continue;
    }
    // Anything else is skipped without ending the wait, such as replies to other pings, which
    // differ in the random bytes.
    if (icmp[0] != reply || std::memcmp(icmp + matchFrom, echo + matchFrom, kEchoSize - matchFrom) != 0) continue;
    r.ok = true;
    r.ms = MsSince(start);
    return;
  }
  r.error = kNoAnswer;
}

void SetPort(sockaddr_storage& a, uint16_t port) {
  if (a.ss_family == AF_INET6) reinterpret_cast<sockaddr_in6&>(a).sin6_port = htons(port);
  else reinterpret_cast<sockaddr_in&>(a).sin_port = htons(port);
}

// Connects to every port at once; the first to connect or refuse is the answer.
void TcpPing(const Target& t, const std::vector<uint16_t>& ports, Clock::time_point deadline, PingResult& r) {
  const Clock::time_point start = Clock::now();
  std::vector<Fd> socks;
  std::vector<pollfd> polls;
  std::vector<uint16_t> portOf;
  std::string errors;
  auto failed = [&](uint16_t port, int err) {
    errors += (errors.empty() ? "port " : "; port ") + std::to_string(port) + ": " + ErrorText(err);
  };
  for (uint16_t port : ports) {
    Fd fd(::socket(t.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (fd.get() < 0) {
      failed(port, errno);
      continue;
    }
    sockaddr_storage a = t.addr;
    SetPort(a, port);
    // connect can finish at once, for example on this machine. errno is read only when the call
    // failed.
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&a), t.len) == 0 || errno == ECONNREFUSED) {
      r.ok = true;
      r.ms = MsSince(start);
      return;
    }
    if (errno != EINPROGRESS) {
      failed(port, errno);
      continue;
    }
    // polls and portOf stay in step, entry for entry. socks only keeps the descriptors open until
    // the return, so it is not trimmed when a port fails.
    polls.push_back({fd.get(), POLLOUT, 0});
    portOf.push_back(port);
    socks.push_back(std::move(fd));
  }
  for (int wait; !polls.empty() && (wait = MsUntil(deadline)) > 0;) {
    if (::poll(polls.data(), polls.size(), wait) <= 0) continue;
    // Walks down, so erasing entry i does not shift the ones still to be visited.
    for (size_t i = polls.size(); i-- > 0;) {
      if (!polls[i].revents) continue;
      // poll wakes for a failed connect as well as a finished one; SO_ERROR tells which, with 0
      // for connected.
      int err = 0;
      socklen_t len = sizeof err;
      ::getsockopt(polls[i].fd, SOL_SOCKET, SO_ERROR, &err, &len);
      if (err == 0 || err == ECONNREFUSED) {
        r.ok = true;
        r.ms = MsSince(start);
        return;
      }
      failed(portOf[i], err);
      polls.erase(polls.begin() + static_cast<std::ptrdiff_t>(i));
      portOf.erase(portOf.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  // The ports' own errors are reported only when every attempt has failed. If one was still open
  // at the deadline, the timeout is the reason given.
  r.error = polls.empty() && !errors.empty() ? errors : kNoAnswer;
}

int OpenIcmp(PingMethod m, int family) {
  int type = (m == PingMethod::IcmpDatagram ? int{SOCK_DGRAM} : int{SOCK_RAW}) | SOCK_CLOEXEC | SOCK_NONBLOCK;
  return ::socket(family, type, family == AF_INET6 ? int{IPPROTO_ICMPV6} : int{IPPROTO_ICMP});
}

// -5 becomes 0.01 and 300 becomes 60. NaN has no place in clamp's ordering, so it takes the
// default, as infinities do.
double ClampTimeout(double s) { return std::isfinite(s) ? std::clamp(s, 0.01, 60.0) : kDefaultPingTimeout; }

}  // namespace

// Moves on to the next method only when a socket cannot be opened. Once one opens, its result is
// final: an ICMP timeout is not tried again over TCP. The name lookup does not watch the deadline,
// so this call can return after it.
PingResult PingNow(const std::string& host, const PingOptions& options, Clock::time_point deadline) {
  PingResult r;
  r.host = host;
  Target t;
  if (!Resolve(host, t, r)) return r;
  for (PingMethod m : options.methods) {
    if (m == PingMethod::TcpConnect) {
      r.method = m;
      TcpPing(t, options.tcpPorts, deadline, r);
      return r;
    }
    Fd fd(OpenIcmp(m, t.family));
    if (fd.get() < 0) {
      r.skipped += (r.skipped.empty() ? "" : "; ") + std::string(m == PingMethod::IcmpDatagram ? "datagram" : "raw") +
                   " ICMP socket: " + ErrorText(errno);
      continue;
    }
    r.method = m;
    IcmpPing(fd, m, t, deadline, r);
    return r;
  }
  // Reached when the list holds no TCP method and no ICMP socket opened.
  r.error = "no way to ping here (" + r.skipped + ")";
  return r;
}

// ---- SystemPinger ----------------------------------------------------------------

struct SystemPinger::Core {
  LogBook* log = nullptr;
  // Workers read this without the mutex, so it must not change once the first ping has started.
  PingOptions options;
  std::mutex mutex;
  std::vector<std::pair<uint64_t, PingResult>> finished;  // under mutex
  // Workers that have not ended, including those stuck past their deadline.
  std::atomic<int> inFlight{0};
  // The frame loop's own.
  struct Waiting {
    PingDone done;
    Clock::time_point deadline;
    std::string host;
    uint64_t worker = 0;  // the ping whose answer this one takes
  };
  std::map<uint64_t, Waiting> pending;
  // The newest worker per host and its deadline: a ping asked while it runs takes its
  // answer instead of starting a thread of its own.
  std::map<std::string, std::pair<uint64_t, Clock::time_point>> running;
  uint64_t nextId = 1;
  std::set<PingMethod> logged;

  // Ping files its refusals here too, so they reach the callback from Pump like any other answer,
  // never inside Ping.
  void Finish(uint64_t id, PingResult r) {
    std::lock_guard<std::mutex> lock(mutex);
    finished.emplace_back(id, std::move(r));
  }
  void Pump();
};

// A worker stuck in a name lookup past its deadline is not waited for.
constexpr auto kLateGrace = std::chrono::milliseconds(250);

// Results are matched before deadlines are checked, so an answer that has arrived wins over a
// timeout due on the same frame. The lock covers only the swap, and workers never wait for
// callbacks.
void SystemPinger::Core::Pump() {
  std::vector<std::pair<uint64_t, PingResult>> done;
  {
    std::lock_guard<std::mutex> lock(mutex);
    done.swap(finished);
  }
  std::vector<std::pair<PingDone, PingResult>> calls;
  for (auto& [worker, r] : done) {
    // A worker past its deadline may have been replaced by a newer one for the same host; the id
    // check keeps its late result from erasing the newer entry.
    if (auto run = running.find(r.host); run != running.end() && run->second.first == worker) running.erase(run);
    // Those answered late are gone: their timeouts were reported.
    for (auto it = pending.begin(); it != pending.end();) {
      if (it->second.worker != worker) {
        ++it;
        continue;
      }
      // The result is copied, since several pings may be waiting for this worker.
      calls.emplace_back(std::move(it->second.done), r);
      it = pending.erase(it);
    }
  }
  const Clock::time_point now = Clock::now();
  for (auto it = pending.begin(); it != pending.end();) {
    // Each ping keeps its own deadline, even when it joined another's worker: one with a 1 s
    // timeout on a 5 s worker fails after 1.25 s.
    if (now < it->second.deadline + kLateGrace) {
      ++it;
      continue;
    }
    PingResult r;
    r.host = it->second.host;
    r.error = kNoAnswer;
    calls.emplace_back(std::move(it->second.done), std::move(r));
    it = pending.erase(it);
  }
  // Callbacks may ping again: they run once the lists are settled.
  for (auto& [fn, r] : calls) {
    if (r.method && logged.insert(*r.method).second)
      log->Write(std::string("Ping: by ") + Describe(*r.method) + (r.skipped.empty() ? "" : " (" + r.skipped + ")"));
    if (fn) fn(r);
  }
}

SystemPinger::SystemPinger(Engine& e, PingOptions options) : core_(std::make_shared<Core>()) {
  core_->log = &e.log;
  core_->options = std::move(options);
  // Workers can keep the core alive after the pinger is gone. Pump then still runs, but finds no
  // pending callbacks to call.
  e.AddFrameHook([weak = std::weak_ptr<Core>(core_)] {
    if (auto core = weak.lock()) core->Pump();
  });
}

// Workers still running keep the core; the callbacks (game state) go now, here.
SystemPinger::~SystemPinger() { core_->pending.clear(); }

void SystemPinger::Ping(const std::string& host, PingDone done, double timeoutSeconds) {
  Core& c = *core_;
  const std::string target = host.empty() ? c.options.defaultHost : host;
  const auto deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(ClampTimeout(timeoutSeconds)));
  const uint64_t id = c.nextId++;
  // A worker past its deadline is not joined, as it may be stuck; a new one takes its place in the
  // map.
  if (auto run = c.running.find(target); run != c.running.end() && Clock::now() < run->second.second) {
    c.pending[id] = {std::move(done), deadline, target, run->second.first};
    return;
  }
  c.pending[id] = {std::move(done), deadline, target, id};
  PingResult refused;
  refused.host = target;
  // Checking and then raising the count needs no lock: only the frame loop raises it, and workers
  // can only lower it in between.
  if (c.inFlight.load() >= kMaxInFlight) {
    refused.error = "too many pings at once";
    c.Finish(id, std::move(refused));
    return;
  }
  // Raised before the thread starts, so the worker's decrement cannot come first.
  ++c.inFlight;
  c.running[target] = {id, deadline};
  try {
    // Holds a shared pointer to the core, not the pinger, which may be destroyed while this thread
    // runs.
    std::thread([core = core_, id, target, deadline] {
      core->Finish(id, PingNow(target, core->options, deadline));
      --core->inFlight;
    }).detach();
  } catch (const std::system_error& e) {
    // The thread never ran, so its count and map entry are undone here; otherwise later pings of
    // this host would join a worker that does not exist.
    --c.inFlight;
    c.running.erase(target);
    refused.error = std::string("cannot start a ping: ") + e.what();
    c.Finish(id, std::move(refused));
  }
}

// ---- ScriptedPinger --------------------------------------------------------------

struct ScriptedPinger::Queue {
  std::map<std::string, PingResult> answers;
  std::vector<std::pair<PingDone, PingResult>> due;
};

ScriptedPinger::ScriptedPinger(Engine& e) : queue_(std::make_shared<Queue>()) {
  e.AddFrameHook([weak = std::weak_ptr<Queue>(queue_)] {
    auto q = weak.lock();
    if (!q) return;
    // Emptied first, so a callback that pings again is answered on the next frame.
    auto due = std::move(q->due);
    q->due.clear();
    for (auto& [fn, r] : due)
      if (fn) fn(r);
  });
}

void ScriptedPinger::Answer(const std::string& host, PingResult r) { queue_->answers[host] = std::move(r); }

// The answer is fixed when the ping is made: a later Answer changes only later pings. The timeout
// is ignored.
void ScriptedPinger::Ping(const std::string& host, PingDone done, double) {
  const std::string target = host.empty() ? defaultHost : host;
  asked.push_back(target);
  auto it = queue_->answers.find(target);
  PingResult r;
  // Copied, so one script serves repeated pings of the host.
  if (it != queue_->answers.end()) r = it->second;
  else r.error = "no scripted answer";
  r.host = target;
  queue_->due.emplace_back(std::move(done), std::move(r));
}

}  // namespace vel::net
