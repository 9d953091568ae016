#include "platform/storage/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace vel {

namespace {
std::mutex gFaultMutex;
std::function<int(FileStep)> gFault;

// Zero, or the errno the step is made to fail with.
int Injected(FileStep step) {
  std::lock_guard lock(gFaultMutex);
  return gFault ? gFault(step) : 0;
}

// The system call's own answer unless a fault stands in for it.
template <class Call>
auto Step(FileStep step, Call call) -> decltype(call()) {
  if (int e = Injected(step)) {
    errno = e;
    return -1;
  }
  return call();
}
}  // namespace

void SetFileFaults(std::function<int(FileStep)> fault) {
  std::lock_guard lock(gFaultMutex);
  gFault = std::move(fault);
}

bool WriteFileAtomically(const std::string& file, std::string_view text, std::string& why) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path dir = fs::path(file).parent_path();
  if (dir.empty()) dir = ".";
  fs::create_directories(dir, ec);
  std::string tmp = file + ".tmp-" + std::to_string(::getpid());
  int fd = Step(FileStep::Open, [&] { return ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); });
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  bool ok = true;
  for (size_t done = 0; ok && done < text.size();) {
    ssize_t n = Step(FileStep::Write, [&] { return ::write(fd, text.data() + done, text.size() - done); });
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;  // nothing taken and no reason given: the disk is full
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  ok = ok && Step(FileStep::Sync, [&] { return ::fsync(fd); }) == 0;
  if (!ok) why = std::strerror(errno);
  // Some file systems report a failed write only when the file is closed; the
  // descriptor is released either way.
  int closed = ::close(fd);
  if (int e = Injected(FileStep::Close)) closed = -1, errno = e;
  if (closed != 0 && ok) {
    why = std::strerror(errno);
    ok = false;
  }
  if (ok && Step(FileStep::Rename, [&] { return ::rename(tmp.c_str(), file.c_str()); }) != 0) {
    why = std::strerror(errno);
    ok = false;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  if (int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
    ::fsync(d);
    ::close(d);
  }
  return true;
}

}  // namespace vel
