// The schedules of local notifications, kept in one JSON file in the data folder
// (notifications.json). Every change is written to a temporary file, synced and
// renamed over the old one, so a process killed at any moment leaves either the
// schedules before the change or after it, never a mix. Changes read, change and
// write back under a lock on notifications.lock, so two runs on one folder never
// undo each other's changes nor both take the same due notification.
//
// A file that does not hold schedules (not JSON, wrong fields, out of range) is
// renamed notifications.json.damaged-<time>, never deleted, and reads as none.
// A file that cannot be read is left alone and no change is written over it.
#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/notify/notify.h"

namespace vel {

class ScheduleFile {
 public:
  // Limits of what is kept; a schedule outside them is refused.
  static constexpr size_t kMaxSchedules = 64;
  static constexpr size_t kMaxIdBytes = 128;
  static constexpr size_t kMaxTextBytes = 1024;
  static constexpr int64_t kMaxTime = 253402300799;        // 9999-12-31
  static constexpr int64_t kMinRepeat = 60;                 // as mobile alarms allow
  static constexpr int64_t kMaxRepeat = 366LL * 24 * 3600;  // a year

  ScheduleFile(const std::string& folder, LogBook& log);
  ~ScheduleFile();
  ScheduleFile(const ScheduleFile&) = delete;

  // The schedules as stored; empty when there are none or they cannot be read.
  std::vector<LocalNotification> Read();
  // Reads the schedules, lets `change` edit them and writes them back when it
  // returns true, all under the lock. False when they could not be read or written
  // (logged; the file is as it was).
  bool Update(const std::function<bool(std::vector<LocalNotification>&)>& change);
  // "" when `n` may be stored, else why not.
  static std::string Check(const LocalNotification& n);

  const std::string& path() const { return path_; }
  // Where a damaged file was moved, if one was.
  const std::string& movedAside() const { return movedAside_; }

 private:
  enum class ReadResult { Ok, Unreadable };
  ReadResult Load(std::vector<LocalNotification>& out);
  bool Write(const std::vector<LocalNotification>& list);
  bool Lock();
  void Unlock();
  void Fail(const std::string& what, const std::string& why);

  std::string folder_, path_, lockPath_, movedAside_;
  LogBook& log_;
  int lockFd_ = -1;
  std::set<std::string> reasonsLogged_;
};

}  // namespace vel
