// One loopback peer that misbehaves in every way a download can meet, chosen by
// the path asked for, and counts what it sent: a body the client never kept still
// shows here, so a test can tell "refused early" from "read it all".
#pragma once
#include <zlib.h>

#include <array>
#include <atomic>
#include <string>
#include <string_view>

#include "tests/platform/loopback.h"

namespace vel::testing {

enum class Hostile {
  Silent,        // accepts, reads the request, never answers
  Trickle,       // the answer one byte a second, head included, forever
  Endless,       // 200 and a body at full speed that never ends
  RedirectLoop,  // every answer a redirect to itself
  Huge,          // 200 announcing 1 GiB and sending it
  Bomb,          // gzip of zeros inflating to 16 GiB, sent without a length
  EndlessHead,   // 200 and header lines at full speed that never reach the body
};

inline constexpr std::array kEveryHostile = {Hostile::Silent,       Hostile::Trickle, Hostile::Endless,
                                             Hostile::RedirectLoop, Hostile::Huge,    Hostile::Bomb,
                                             Hostile::EndlessHead};

inline const char* NameOf(Hostile h) {
  switch (h) {
    case Hostile::Silent: return "Silent";
    case Hostile::Trickle: return "Trickle";
    case Hostile::Endless: return "Endless";
    case Hostile::RedirectLoop: return "RedirectLoop";
    case Hostile::Huge: return "Huge";
    case Hostile::Bomb: return "Bomb";
    case Hostile::EndlessHead: return "EndlessHead";
  }
  return "?";
}

class HostileServer {
 public:
  static constexpr uint64_t kHugeBytes = 1ull << 30;
  static constexpr uint64_t kBombInflated = 16ull << 30;

  // The address that behaves as `h` (the query is kept out of the route).
  std::string Url(Hostile h, const std::string& query = "") const {
    return peer_.Url("/" + std::string(NameOf(h)) + query);
  }
  // Bytes written to clients so far (compressed, for the bomb).
  uint64_t sent() const { return sent_; }
  int requests() const { return requests_; }

 private:
  // Waits up to `ms` while the client stays; false once it has hung up or the peer stops.
  static bool Stays(int fd, const std::atomic<bool>& stop, int ms) {
    char buf[512];
    for (int waited = 0; waited < ms; waited += 10) {
      if (stop) return false;
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 10) > 0 && ::recv(fd, buf, sizeof buf, MSG_DONTWAIT) <= 0) return false;
    }
    return !stop;
  }
  // Writes all of `s` unless the client goes or the peer stops first.
  bool Write(int fd, std::string_view s, const std::atomic<bool>& stop) {
    while (!s.empty()) {
      if (stop) return false;
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      if (p.revents & (POLLERR | POLLHUP)) return false;
      ssize_t n = ::send(fd, s.data(), s.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n <= 0) return false;
      sent_ += static_cast<uint64_t>(n);
      s.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }

  // A posted body is read to its end: closing on unread bytes would reset the
  // connection before the client reads the answer.
  static void ReadBody(int fd, const std::string& head) {
    size_t end = head.find("\r\n\r\n"), at = head.find("Content-Length: ");
    if (end == std::string::npos || at == std::string::npos || at > end) return;
    size_t want = std::stoul(head.substr(at + 16)), have = head.size() - end - 4;
    char buf[4096];
    for (int i = 0; i < 100 && have < want; ++i) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return;
      have += static_cast<size_t>(n);
    }
  }

  void Serve(int fd, const std::atomic<bool>& stop) {
    std::string head = RawPeer::ReadHead(fd);
    ++requests_;
    ReadBody(fd, head);
    size_t from = head.find(" /"), to = head.find_first_of(" ?", from + 2);
    std::string route = from == std::string::npos ? "" : head.substr(from + 2, to - from - 2);
    static const std::string block(64 << 10, ' ');
    if (route == NameOf(Hostile::Silent)) {
      while (Stays(fd, stop, 1000)) {
      }
    } else if (route == NameOf(Hostile::Trickle)) {
      const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n";
      for (size_t i = 0;; ++i) {
        char c = i < answer.size() ? answer[i] : ' ';
        if (!Write(fd, std::string_view(&c, 1), stop) || !Stays(fd, stop, 1000)) return;
      }
    } else if (route == NameOf(Hostile::Endless)) {
      if (!Write(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n", stop)) return;
      while (Write(fd, block, stop)) {
      }
    } else if (route == NameOf(Hostile::RedirectLoop)) {
      Write(fd, "HTTP/1.1 302 Found\r\nLocation: /RedirectLoop\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", stop);
    } else if (route == NameOf(Hostile::Huge)) {
      if (!Write(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                         std::to_string(kHugeBytes) + "\r\nConnection: close\r\n\r\n", stop))
        return;
      for (uint64_t left = kHugeBytes; left > 0;) {
        size_t n = static_cast<size_t>(std::min<uint64_t>(left, block.size()));
        if (!Write(fd, std::string_view(block.data(), n), stop)) return;
        left -= n;
      }
    } else if (route == NameOf(Hostile::Bomb)) {
      if (!Write(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Encoding: gzip\r\n"
                     "Connection: close\r\n\r\n", stop))
        return;
      // Compressed as it goes: a thousandth of the inflated size ever exists here.
      z_stream z{};
      deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
      static const std::string zeros(1 << 20, '\0');
      std::string out(64 << 10, '\0');
      bool going = true;
      for (uint64_t fed = 0; going && fed <= kBombInflated; fed += zeros.size()) {
        bool last = fed == kBombInflated;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        z.avail_in = last ? 0 : static_cast<uInt>(zeros.size());
        do {
          z.next_out = reinterpret_cast<Bytef*>(out.data());
          z.avail_out = static_cast<uInt>(out.size());
          deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
          size_t n = out.size() - z.avail_out;
          if (n && !Write(fd, std::string_view(out.data(), n), stop)) going = false;
        } while (going && z.avail_out == 0);
      }
      deflateEnd(&z);
    } else if (route == NameOf(Hostile::EndlessHead)) {
      if (!Write(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n", stop)) return;
      std::string lines;
      for (int i = 0; lines.size() < block.size(); ++i) lines += "X-Filler-" + std::to_string(i) + ": " + std::string(100, 'h') + "\r\n";
      while (Write(fd, lines, stop)) {
      }
    } else {
      Write(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", stop);
    }
  }

  std::atomic<uint64_t> sent_{0};
  std::atomic<int> requests_{0};
  RawPeer peer_{[this](int fd, const std::atomic<bool>& stop) { Serve(fd, stop); }};  // last: stops first
};

}  // namespace vel::testing
