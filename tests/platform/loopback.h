// Servers on 127.0.0.1 that web tests start themselves (the machine has no other
// network), and a frame loop with real time steps that measures its frames.
#pragma once
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "tests/harness/harness.h"

namespace vel::testing {

// cpp-httplib on a free port; routes are set before it starts serving.
class LoopbackServer {
 public:
  explicit LoopbackServer(const std::function<void(httplib::Server&)>& routes) {
    routes(http_);
    // One request a connection: an idle kept-alive one would hold stop() for seconds.
    http_.set_keep_alive_max_count(1);
    port_ = http_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { http_.listen_after_bind(); });
    // stop() before the loop runs would be lost and the join would hang.
    while (!http_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    http_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int port() const { return port_; }

 private:
  httplib::Server http_;
  int port_ = 0;
  std::thread thread_;
};

// A raw TCP listener whose connections each run `serve(fd, stop)` on a thread of
// their own: for peers no HTTP server would be (silent, trickling).
class RawPeer {
 public:
  using Serve = std::function<void(int fd, const std::atomic<bool>& stop)>;
  explicit RawPeer(Serve serve) : serve_(std::move(serve)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener_, 16);
    socklen_t len = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    accepter_ = std::thread([this] { Accept(); });
  }
  ~RawPeer() {
    stop_ = true;
    accepter_.join();
    for (auto& t : connections_) t.join();
    ::close(listener_);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // Sleeps up to `ms`, waking early when the peer stops; false once it has.
  static bool Nap(const std::atomic<bool>& stop, int ms) {
    for (int i = 0; i < ms / 10 && !stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !stop;
  }
  // Reads the request's head (up to the blank line) or gives up after a second;
  // answers what came.
  static std::string ReadHead(int fd) {
    std::string got;
    char buf[1024];
    for (int i = 0; i < 100 && got.find("\r\n\r\n") == std::string::npos; ++i) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    return got;
  }
  static bool Send(int fd, const std::string& s) {
    return ::send(fd, s.data(), s.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(s.size());
  }

 private:
  void Accept() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      connections_.emplace_back([this, fd] {
        serve_(fd, stop_);
        ::close(fd);
      });
    }
  }
  Serve serve_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread accepter_;
  std::vector<std::thread> connections_;
};

// The first bytes of a PNG stating w x h, and nothing after them that decodes.
inline std::string PngHead(uint32_t w, uint32_t h) {
  std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>(v >> shift & 0xFF);
  return s + std::string("\x08\x06\0\0\0", 5) + "garbage, not a PNG body";
}

// `plain` gzip-compressed (a body with "Content-Encoding: gzip").
inline std::string Gzip(const std::string& plain) {
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, plain.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
  z.avail_in = static_cast<uInt>(plain.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Accepts and says nothing; notes when the client hangs up.
struct SilentPeer {
  std::atomic<int> hungUp{0};
  RawPeer peer{[this](int fd, const std::atomic<bool>& stop) {
    char buf[512];
    while (!stop) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      if (::recv(fd, buf, sizeof buf, 0) <= 0) {
        ++hungUp;
        return;
      }
    }
  }};
};

// Answers a head promising 100,000 bytes, then sends one a second.
struct TricklePeer {
  RawPeer peer{[](int fd, const std::atomic<bool>& stop) {
    RawPeer::ReadHead(fd);
    if (!RawPeer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nContent-Type: text/plain\r\n\r\n")) return;
    while (RawPeer::Nap(stop, 1000) && RawPeer::Send(fd, "x")) {
    }
  }};
};

// A port nothing listens on (bound, then closed: nobody takes it in a test's time).
inline int ClosedPort() {
  int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(s);
  return ntohs(a.sin_port);
}

// Steps `engine` with real time until `done()` or `limitSeconds` pass, a few
// milliseconds apart like a window's frames; answers the slowest frame in seconds.
inline double RunFramesUntil(Engine& engine, const std::function<bool()>& done, double limitSeconds) {
  using Clock = std::chrono::steady_clock;
  auto start = Clock::now(), last = start;
  double worst = 0;
  while (!done() && std::chrono::duration<double>(Clock::now() - start).count() < limitSeconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
    auto before = Clock::now();
    engine.Step(std::chrono::duration<double>(before - last).count());
    last = Clock::now();
    worst = std::max(worst, std::chrono::duration<double>(last - before).count());
  }
  return worst;
}

}  // namespace vel::testing
