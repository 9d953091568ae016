// A writer killed with SIGKILL in the middle of its work, as a crash or the
// system would: it runs in a forked child and acknowledges each write it got
// back; the parent kills it after a number of acknowledgements and checks what
// the next run finds against what was acknowledged.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

namespace vel::testing {

// Every record the child acknowledged before it died, in order: the `acks` the
// parent waited for, then those still in the pipe at the kill. `Record` is plain
// bytes. The child never returns from `writer` (it loops until killed).
template <class Record>
std::vector<Record> KillWriterAfter(int acks, const std::function<void(const std::function<void(const Record&)>&)>& writer) {
  std::vector<Record> got;
  int fds[2];
  if (::pipe(fds) != 0) {
    ADD_FAILURE() << "no pipe";
    return got;
  }
  pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    writer([&](const Record& r) {
      if (::write(fds[1], &r, sizeof r) != sizeof r) ::_exit(3);
    });
    ::_exit(4);
  }
  ::close(fds[1]);
  Record r;
  while (static_cast<int>(got.size()) < acks && ::read(fds[0], &r, sizeof r) == sizeof r) got.push_back(r);
  if (child > 0) ::kill(child, SIGKILL);
  int status = 0;
  if (child > 0) ::waitpid(child, &status, 0);
  while (::read(fds[0], &r, sizeof r) == sizeof r) got.push_back(r);
  ::close(fds[0]);
  EXPECT_TRUE(child > 0 && WIFSIGNALED(status)) << "the writer was to die by the kill";
  return got;
}

}  // namespace vel::testing
