// One running copy per data folder: an advisory lock (flock) on "velmira.lock" in
// the folder, held for the life of the object. The kernel drops it on any exit, a
// crash or kill -9 too, so it never outlives its process.
#pragma once
#include <string>

namespace vel {

// What a second copy on a folder in use says before it exits.
inline constexpr const char* kAlreadyRunning = "Velmira is already running with this data folder";
inline constexpr const char* kLockFileName = "velmira.lock";
// The exit status of a run refused for that reason (1 is a failure, 2 a usage error).
inline constexpr int kExitAlreadyRunning = 3;

class FolderLock {
 public:
  enum class State {
    Held,         // this process holds the folder
    InUse,        // another process holds it
    Unavailable,  // no lock file could be made (a read-only or missing folder): nothing
                  // can be saved there either, so the run goes on without one
  };
  // Takes the lock on `folder` (made if missing) without waiting.
  explicit FolderLock(const std::string& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  State state() const { return state_; }
  // Why the lock file could not be made (Unavailable), for the log.
  const std::string& problem() const { return problem_; }

 private:
  int fd_ = -1;
  State state_ = State::Unavailable;
  std::string problem_;
};

}  // namespace vel
