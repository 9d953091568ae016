// Reachability and pings: the interface rule, the settings' override, real pings
// of loopback (ICMP where allowed, the TCP fallback against listeners the tests
// open), silent peers that must end in a failure within the timeout, and answers
// that arrive only on the frame loop.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/net/ping.h"
#include "platform/net/reachability.h"
#include "tests/harness/harness.h"

namespace vel::net {
namespace {

using Clock = std::chrono::steady_clock;

// An entry counts only when it has both IFF_UP and IFF_RUNNING and lacks IFF_LOOPBACK. In the last
// row the loopback and the link that is merely up don't count, but the third entry does, and one
// is enough for Present.
TEST(Reachability, OnlyAnInterfaceOtherThanLoopbackThatIsUpAndRunningCounts) {
  struct Case {
    std::vector<unsigned> flags;  // one interface each
    Network expected;
  };
  const Case cases[] = {
      {{}, Network::None},
      {{IFF_UP | IFF_RUNNING | IFF_LOOPBACK}, Network::None},
      {{IFF_UP | IFF_RUNNING | IFF_LOOPBACK, IFF_UP}, Network::None},  // cable out
      {{IFF_UP | IFF_RUNNING | IFF_LOOPBACK, IFF_RUNNING}, Network::None},  // switched off
      {{IFF_UP | IFF_RUNNING | IFF_LOOPBACK, IFF_UP, IFF_UP | IFF_RUNNING}, Network::Present},
  };
  for (const Case& c : cases) {
    // The vector gets its full size before the linking starts, because each ifa_next points into
    // its storage and a later reallocation would leave those pointers dangling. Fields not set
    // below stay zero, so the entries have no name or address.
    std::vector<ifaddrs> list(c.flags.size());
    for (size_t i = 0; i < list.size(); ++i) {
      list[i].ifa_flags = c.flags[i];
      list[i].ifa_next = i + 1 < list.size() ? &list[i + 1] : nullptr;
    }
    // An interface list without entries is a null head, so the empty row passes nullptr explicitly
    // rather than whatever data() gives for an empty vector.
    EXPECT_EQ(FromInterfaces(list.empty() ? nullptr : list.data()), c.expected) << c.flags.size() << " interfaces";
  }
}

// The kernel's list of links answers as the interface list of getifaddrs does.
TEST(Reachability, TheHostsLinksAnswerAsItsInterfaceListDoes) {
  ifaddrs* list = nullptr;
  ASSERT_EQ(getifaddrs(&list), 0);
  // The verdict is taken before freeifaddrs, since FromInterfaces walks the list's own memory.
  const Network expected = FromInterfaces(list);
  freeifaddrs(list);
  EXPECT_EQ(SystemLinks(), expected);
}

// The flag means "offline": true gives None even on a connected machine, and false gives Present
// even on one with nothing but loopback, so the result doesn't depend on where the test runs.
TEST(Reachability, TheSettingsWinOverTheInterfaces) {
  EXPECT_EQ(SystemReachability(true).Current(), Network::None);
  EXPECT_EQ(SystemReachability(false).Current(), Network::Present);
}

// ---- loopback peers ---------------------------------------------------------------

int LoopbackSocket(int backlog, uint16_t& port) {
  // Leaving sin_port at zero lets the kernel pick a free port, which getsockname then reads back.
  // Tests running side by side therefore don't collide on a fixed number.
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  // A negative backlog skips listen, leaving the socket bound only. A failure is recorded without
  // ending the test, and the descriptor is still returned to the owner that closes it.
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      (backlog >= 0 && ::listen(fd, backlog) != 0) || ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    ADD_FAILURE() << "cannot open a loopback socket";
  port = ntohs(a.sin_port);
  return fd;
}

// Nobody calls accept: the kernel finishes the handshake for a queued connection by itself, which
// is all a TCP ping needs. In this and the next two structs port must stay declared before fd,
// because fd's initializer writes port by reference; in the other order the "= 0" would wipe it.
struct Listener {
  uint16_t port = 0;
  int fd = LoopbackSocket(16, port);
  ~Listener() { ::close(fd); }
};

// Bound, never listening: connections are refused.
struct ClosedPort {
  uint16_t port = 0;
  // Keeping the socket bound for the object's lifetime reserves the port, so no other process can
  // start listening on it and turn the refusal into an accept.
  int fd = LoopbackSocket(-1, port);
  ~ClosedPort() { ::close(fd); }
};

// A listener whose accept queue is full: the kernel drops further connection
// attempts without a word, as a host behind a silent firewall does.
struct SilentPeer {
  uint16_t port = 0;
  // Linux calls the accept queue full once its length exceeds the backlog, so a backlog of 0 still
  // lets one connection through. That one has to be used up before the port goes silent.
  int fd = LoopbackSocket(0, port);
  std::vector<int> fillers;
  SilentPeer() {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    // One connection would fill the queue; the others are spare. The sockets are non-blocking
    // because connect on the ones that get no reply would otherwise hang here.
    for (int i = 0; i < 4; ++i) {
      int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
      fillers.push_back(c);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let the handshakes that can finish, finish
  }
  ~SilentPeer() {
    // The fillers stay open until now, since they are what keeps the queue occupied while a test
    // pings the port.
    for (int c : fillers) ::close(c);
    ::close(fd);
  }
};

// ---- pings on the frame loop -----------------------------------------------------

class PingTest : public testing::EngineTest {
 protected:
  struct Answer {
    std::optional<PingResult> result;
    int calls = 0;
    double seconds = 0;  // real time from the ping to its answer
  };
  // Pings and runs frames until the answer (at most timeout + 5 s).
  Answer PingAndWait(Pinger& p, const std::string& host, double timeout) {
    // The answer is shared with the callback rather than held on this stack frame: if the wait
    // below gives up first, a late callback still writes to live memory.
    auto got = std::make_shared<Answer>();
    const auto start = Clock::now();
    p.Ping(host, [got, start](const PingResult& r) {
      got->result = r;
      ++got->calls;
      // Taken inside the callback, so the extra frames run after the answer don't count towards
      // the measured time.
      got->seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }, timeout);
    // The five spare seconds turn a pinger that never answers into an empty result the test can
    // report, instead of a hung run.
    while (!got->result && Clock::now() - start < std::chrono::duration<double>(timeout + 5)) {
      engine.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Frames(3);  // a second answer would come now
    return *got;
  }
  SystemPinger MakePinger(std::vector<PingMethod> methods, std::vector<uint16_t> ports = {443, 80}) {
    PingOptions o;
    o.methods = std::move(methods);
    o.tcpPorts = std::move(ports);
    return SystemPinger(engine, o);
  }
  // Tries to open the kind of socket the method needs, because permission for ICMP sockets depends
  // on the user and the system's settings. The test then knows whether to expect an answer or an
  // explained failure.
  static bool CanOpen(PingMethod m, int family) {
    int fd = ::socket(family, m == PingMethod::IcmpDatagram ? SOCK_DGRAM : SOCK_RAW,
                      family == AF_INET6 ? int{IPPROTO_ICMPV6} : int{IPPROTO_ICMP});
    if (fd >= 0) ::close(fd);
    return fd >= 0;
  }
};

TEST_F(PingTest, LoopbackAnswersThroughWhicheverWayTheSystemAllows) {
  struct Case {
    std::vector<PingMethod> methods;
    const char* host;
    int family;
  };
  const Case cases[] = {
      {{PingMethod::IcmpDatagram}, "127.0.0.1", AF_INET},
      {{PingMethod::IcmpRaw}, "127.0.0.1", AF_INET},
      {{PingMethod::IcmpRaw}, "::1", AF_INET6},
      {{PingMethod::IcmpDatagram, PingMethod::IcmpRaw, PingMethod::TcpConnect}, "localhost", AF_INET},
  };
  for (const Case& c : cases) {
    SystemPinger p = MakePinger(c.methods);
    Answer a = PingAndWait(p, c.host, 5);
    ASSERT_TRUE(a.result) << c.host;
    EXPECT_EQ(a.calls, 1) << c.host;
    PingMethod first = c.methods.front();
    // Only a single-method row may fail for lack of permission. The mixed row must succeed
    // everywhere, as TCP needs no privilege and even a refused connection counts as an answer.
    if (c.methods.size() == 1 && !CanOpen(first, c.family)) {
      EXPECT_FALSE(a.result->ok) << c.host << ": " << Describe(first) << " is not allowed here";
      EXPECT_NE(a.result->error.find("no way to ping here"), std::string::npos) << a.result->error;
      EXPECT_NE(a.result->skipped.find("socket:"), std::string::npos) << "says why";
      continue;
    }
    EXPECT_TRUE(a.result->ok) << c.host << " via " << Describe(first) << ": " << a.result->error;
    EXPECT_GE(a.result->ms, 0);
    EXPECT_LT(a.result->ms, 5000);
    ASSERT_TRUE(a.result->method);
    if (c.methods.size() == 1) {
      EXPECT_EQ(*a.result->method, first);
    } else if (::geteuid() == 0) {
      EXPECT_NE(*a.result->method, PingMethod::TcpConnect) << "root has raw sockets";
    }
  }
}

TEST_F(PingTest, TheTcpFallbackTimesAConnectionOrARefusal) {
  Listener open;
  ClosedPort closed;
  SilentPeer silent;
  struct Case {
    std::vector<uint16_t> ports;
    const char* what;
  };
  const Case cases[] = {
      {{open.port}, "a listener accepts"},
      {{closed.port}, "a refusal is the host answering"},
      {{silent.port, open.port}, "the ports are tried at once: a silent first one does not hold up the second"},
  };
  for (const Case& c : cases) {
    SystemPinger p = MakePinger({PingMethod::TcpConnect}, c.ports);
    Answer a = PingAndWait(p, "127.0.0.1", 3);
    ASSERT_TRUE(a.result) << c.what;
    EXPECT_TRUE(a.result->ok) << c.what << ": " << a.result->error;
    // The limit lies below the 3 s timeout, so an answer that came only after waiting out the
    // silent port would fail here.
    EXPECT_LT(a.seconds, 2) << c.what;
    // Comparing the optional directly also fails when no method was recorded.
    EXPECT_EQ(a.result->method, PingMethod::TcpConnect);
  }
  EXPECT_TRUE(Logged("Ping: by TCP connect time")) << "the method is logged";
}

TEST_F(PingTest, SilentPeersFailWithinTheTimeout) {
  SilentPeer silent;
  struct Case {
    std::vector<PingMethod> methods;
    std::vector<uint16_t> ports;
    const char* host;  // multicast: echo replies would come from elsewhere, and none is taken
  };
  const Case cases[] = {
      {{PingMethod::TcpConnect}, {silent.port}, "127.0.0.1"},
      {{PingMethod::IcmpRaw, PingMethod::IcmpDatagram, PingMethod::TcpConnect}, {silent.port}, "239.255.255.250"},
  };
  const double timeout = 0.5;
  for (const Case& c : cases) {
    SystemPinger p = MakePinger(c.methods, c.ports);
    Answer a = PingAndWait(p, c.host, timeout);
    ASSERT_TRUE(a.result) << c.host << ": no answer at all";
    EXPECT_EQ(a.calls, 1);
    EXPECT_FALSE(a.result->ok) << c.host;
    EXPECT_FALSE(a.result->error.empty());
    // The limit of 1.5 s is for the whole ping, including the row that lists three methods, and
    // not for each method tried.
    EXPECT_LT(a.seconds, timeout + 1) << c.host;
  }
}

// A host name that can't be resolved must still produce a callback, carrying the name exactly as
// it was asked for.
TEST_F(PingTest, FailuresToStartAreReportedNotHung) {
  SystemPinger p = MakePinger({PingMethod::TcpConnect});
  Answer a = PingAndWait(p, "bad host name with blanks", 1);
  ASSERT_TRUE(a.result);
  EXPECT_FALSE(a.result->ok);
  EXPECT_LT(a.seconds, 2);
  EXPECT_EQ(a.result->host, "bad host name with blanks");
}

TEST_F(PingTest, TheAnswerWaitsForAFrame) {
  Listener open;
  SystemPinger p = MakePinger({PingMethod::TcpConnect}, {open.port});
  int calls = 0;
  p.Ping("127.0.0.1", [&](const PingResult&) { ++calls; });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the worker is long done
  EXPECT_EQ(calls, 0) << "answered off the frame loop";
  // Up to 500 rounds of 10 ms give a slow machine about five seconds, while a normal run stops at
  // the first frame that delivers the answer.
  for (int i = 0; i < 500 && calls == 0; ++i) {
    Frames(1);
    if (calls == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(calls, 1);
}

TEST_F(PingTest, TheMethodIsLoggedOnce) {
  Listener open;
  SystemPinger p = MakePinger({PingMethod::TcpConnect}, {open.port});
  PingAndWait(p, "127.0.0.1", 2);
  PingAndWait(p, "127.0.0.1", 2);
  int lines = 0;
  // rfind with position 0 matches only at the start of the line, and each match adds one. Both
  // pings go through the same pinger, so a line logged per ping would give 2.
  for (std::string_view l : engine.log.lines()) lines += l.rfind("Ping: by", 0) == 0;
  EXPECT_EQ(lines, 1);
}

// A game that asks again and again while a host is silent (a fast-forwarded run asks
// every few milliseconds) must not pile up a thread for each ask.
TEST_F(PingTest, PingsOfAHostBeingPingedShareItsThread) {
  // Linux lists one directory per live thread under /proc/self/task, so counting the entries
  // counts this process's threads.
  auto threads = [] {
    int n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
  };
  SilentPeer silent;
  SystemPinger p = MakePinger({PingMethod::TcpConnect}, {silent.port});
  // Counted after the pinger is built, so that any thread its construction starts isn't mistaken
  // for one started by a ping.
  const int before = threads();
  std::vector<PingResult> got;
  for (int i = 0; i < 4; ++i) p.Ping("127.0.0.1", [&](const PingResult& r) { got.push_back(r); }, 0.5);
  // No frame has run yet and the silent port keeps the first ping pending, so the other three asks
  // arrive while it is in flight. One thread per ask would show a difference of 4.
  EXPECT_LE(threads() - before, 1);
  const auto start = Clock::now();
  while (got.size() < 4 && Clock::now() - start < std::chrono::seconds(5)) {
    engine.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  Frames(3);
  ASSERT_EQ(got.size(), 4u) << "each ask is answered once";
  for (const PingResult& r : got) EXPECT_FALSE(r.ok);
  // Once that ping's time is up, the next ask starts afresh.
  Answer later = PingAndWait(p, "127.0.0.1", 0.3);
  // A request attached to the finished ping would get no answer or a stale one; exactly one call
  // shows that the host was released.
  EXPECT_EQ(later.calls, 1);
}

TEST_F(PingTest, ADroppedPingerCallsNoOne) {
  SilentPeer silent;
  bool called = false;
  {
    SystemPinger p = MakePinger({PingMethod::TcpConnect}, {silent.port});
    // The pinger is destroyed with this ping still pending. The sleep of 500 ms outlasts its 0.2 s
    // timeout, and the frames after it would deliver any callback left in the queue.
    p.Ping("127.0.0.1", [&](const PingResult&) { called = true; }, 0.2);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Frames(3);
  EXPECT_FALSE(called);
}

TEST_F(PingTest, TheScriptedPingerAnswersWhatTheTestSays) {
  ScriptedPinger p(engine);
  PingResult fast;
  fast.ok = true;
  fast.ms = 12;
  p.Answer("ads.example", fast);
  std::vector<PingResult> got;
  p.Ping("ads.example", [&](const PingResult& r) { got.push_back(r); });
  p.Ping("", [&](const PingResult& r) { got.push_back(r); });
  EXPECT_TRUE(got.empty()) << "answers come on the frame loop";
  Frames(1);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got[0].ok);
  EXPECT_EQ(got[0].ms, 12);
  EXPECT_FALSE(got[1].ok) << "an unscripted host fails";
  EXPECT_EQ(p.asked, (std::vector<std::string>{"ads.example", "8.8.8.8"}));
}

}  // namespace
}  // namespace vel::net
