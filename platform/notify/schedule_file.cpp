/*
 * Stores the schedules as JSON and guards them against other processes. Read and Update both take
 * the lock, then call Load, which reads the file, has Parse validate it and moves a damaged one
 * aside. Update goes on to run the caller's edit, sort the list and pass it through Serialise to
 * an atomic write. Load's result steers this: Ok, even with an empty list, allows writing, while
 * Unreadable forbids it. Failures are logged and returned, not thrown.
 */
#include "platform/notify/schedule_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/storage/atomic_file.h"

namespace vel {

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

constexpr size_t kMaxFileBytes = 1 << 20;  // 64 full schedules need about 140 KB
// How long a Read or Update may hold up its caller while another process has the lock.
constexpr auto kLockWait = std::chrono::seconds(2);

std::string ErrnoText() { return std::strerror(errno); }

// Accepts whole numbers only; 60.0 is refused. The JSON library keeps non-negative numbers as
// unsigned, so those are compared with hi before the cast, where a huge one would turn negative.
// hi itself must not be negative.
bool Integer(const json& v, int64_t lo, int64_t hi, int64_t& out) {
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(hi)) return false;
    out = static_cast<int64_t>(u);
  } else if (v.is_number_integer()) {
    out = v.get<int64_t>();
  } else {
    return false;
  }
  return out >= lo && out <= hi;
}

// The schedules in `bytes`; "" when they are sound, else what is wrong.
std::string Parse(const std::string& bytes, std::vector<LocalNotification>& out) {
  // With exceptions off, bad input comes back as a discarded value.
  json j = json::parse(bytes, nullptr, false);
  if (j.is_discarded()) return "not JSON";
  if (!j.is_object()) return "not a JSON object";
  int64_t version = 0;
  // Presence is tested before each lookup, because indexing a constant JSON object with a missing
  // key is undefined.
  if (!j.contains("version") || !Integer(j["version"], 1, 1, version)) return "not version 1";
  if (!j.contains("notifications") || !j["notifications"].is_array()) return "no notifications list";
  const json& list = j["notifications"];
  if (list.size() > ScheduleFile::kMaxSchedules) return "more than " + std::to_string(ScheduleFile::kMaxSchedules);
  std::set<std::string> ids;
  for (size_t i = 0; i < list.size(); ++i) {
    const json& e = list[i];
    std::string where = "entry " + std::to_string(i + 1) + ": ";
    if (!e.is_object()) return where + "not an object";
    LocalNotification n;
    const std::pair<const char*, std::string*> texts[] = {{"id", &n.id}, {"title", &n.title}, {"text", &n.text}};
    for (auto [field, target] : texts) {
      if (!e.contains(field) || !e[field].is_string()) return where + field + " is not text";
      *target = e[field].get<std::string>();
    }
    const std::pair<const char*, std::string*> extras[] = {
        {"small_icon", &n.smallIcon}, {"large_icon", &n.largeIcon}, {"data", &n.data}};
    for (auto [field, target] : extras) {  // optional: files written before them have none
      if (!e.contains(field)) continue;
      if (!e[field].is_string()) return where + field + " is not text";
      *target = e[field].get<std::string>();
    }
    if (!e.contains("fire_at") || !Integer(e["fire_at"], 0, ScheduleFile::kMaxTime, n.fireAt))
      return where + "fire_at out of range";
    // Only the outer range is tested here. A repeat_s of 30 passes and is then refused by Check,
    // which knows the minimum.
    if (!e.contains("repeat_s") || !Integer(e["repeat_s"], 0, ScheduleFile::kMaxRepeat, n.repeatEvery))
      return where + "repeat_s out of range";
    if (std::string bad = ScheduleFile::Check(n); !bad.empty()) return where + bad;
    // Ids must be unique, as replacing and cancelling find an entry by its id.
    if (!ids.insert(n.id).second) return where + "a second " + n.id;
    out.push_back(std::move(n));
  }
  return "";
}

// Empty optional fields are left out, and Parse reads a missing one as empty, so they survive the
// round trip.
std::string Serialise(const std::vector<LocalNotification>& list) {
  json entries = json::array();
  for (const auto& n : list) {
    json e = {{"id", n.id}, {"title", n.title}, {"text", n.text}, {"fire_at", n.fireAt}, {"repeat_s", n.repeatEvery}};
    if (!n.smallIcon.empty()) e["small_icon"] = n.smallIcon;
    if (!n.largeIcon.empty()) e["large_icon"] = n.largeIcon;
    if (!n.data.empty()) e["data"] = n.data;
    entries.push_back(std::move(e));
  }
  json j = {{"version", 1}, {"notifications", std::move(entries)}};
  // Bytes that are not UTF-8 are stored replaced, never thrown on.
  return j.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace

ScheduleFile::ScheduleFile(const std::string& folder, LogBook& log)
    : folder_(folder.empty() ? "." : folder),
      path_((fs::path(folder_) / "notifications.json").string()),
      lockPath_((fs::path(folder_) / "notifications.lock").string()),
      log_(log) {
  std::error_code ec;
  // A failure is not reported here; it shows up when Lock cannot open its file in the folder.
  fs::create_directories(folder_, ec);
}

ScheduleFile::~ScheduleFile() {
  if (lockFd_ >= 0) ::close(lockFd_);
}

// Applied both to new schedules and to entries read back, so tightening a limit makes existing
// files that exceed it count as damaged. Sizes are in bytes, not characters: an accented letter
// takes two or more in UTF-8.
std::string ScheduleFile::Check(const LocalNotification& n) {
  if (n.id.empty() || n.id.size() > kMaxIdBytes) return "the id must have 1 to " + std::to_string(kMaxIdBytes) + " bytes";
  if (n.title.size() > kMaxTextBytes || n.text.size() > kMaxTextBytes)
    return "title and text may have " + std::to_string(kMaxTextBytes) + " bytes each";
  if (n.title.empty() && n.text.empty()) return "nothing to show";
  for (const std::string* s : {&n.smallIcon, &n.largeIcon, &n.data})
    if (s->size() > kMaxTextBytes) return "icons and data may have " + std::to_string(kMaxTextBytes) + " bytes each";
  if (n.fireAt < 0 || n.fireAt > kMaxTime) return "the time must be from 1970 to 9999";
  // Besides 0, the range is 60 to 31622400 seconds, both ends included.
  if (n.repeatEvery != 0 && (n.repeatEvery < kMinRepeat || n.repeatEvery > kMaxRepeat))
    return "a repeat must be 0 or " + std::to_string(kMinRepeat) + " s to a year";
  return "";
}

void ScheduleFile::Fail(const std::string& what, const std::string& why) {
  // Once per reason: a full disk fails every write that follows.
  if (reasonsLogged_.insert(what + why).second)
    log_.Write("Notifications: " + what + " " + path_ + " failed (" + why + "); more failures like it are not logged",
               LogLevel::Error);
}

bool ScheduleFile::Lock() {
  // Opened once and kept for later calls. The lock has a file of its own because each write
  // renames a new file over the data, and a lock on the old one would no longer keep anyone out.
  // O_CLOEXEC keeps started programs from inheriting the descriptor, and the lock with it.
  if (lockFd_ < 0) lockFd_ = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lockFd_ < 0) {
    Fail("locking", ErrnoText());
    return false;
  }
  auto deadline = std::chrono::steady_clock::now() + kLockWait;
  // Tries without blocking and sleeps 5 ms in between, as a blocking flock has no time limit. Any
  // error other than "held" or "interrupted" ends the wait at once.
  while (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
      Fail("locking", errno == EWOULDBLOCK ? "held by another run" : ErrnoText());
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void ScheduleFile::Unlock() {
  if (lockFd_ >= 0) ::flock(lockFd_, LOCK_UN);
}

ScheduleFile::ReadResult ScheduleFile::Load(std::vector<LocalNotification>& out) {
  out.clear();
  int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // No file yet is the normal first start: an empty list that may be written.
    if (errno == ENOENT) return ReadResult::Ok;
    Fail("reading", ErrnoText());
    return ReadResult::Unreadable;
  }
  std::string bytes, damage;
  struct stat st {};
  bool readFailed = false;
  if (::fstat(fd, &st) != 0) {
    readFailed = true;
  } else if (!S_ISREG(st.st_mode)) {
    damage = "not a file";
  } else if (static_cast<size_t>(st.st_size) > kMaxFileBytes) {
    damage = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
  } else {
    char buf[8192];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) readFailed = true;
      if (n <= 0) break;
      bytes.append(buf, static_cast<size_t>(n));
      // The size was checked before reading, but the file may grow meanwhile; this bounds the
      // memory used.
      if (bytes.size() > kMaxFileBytes) break;
    }
  }
  // Taken before close, which may change errno.
  std::string why = readFailed ? ErrnoText() : "";
  ::close(fd);
  if (readFailed) {
    Fail("reading", why);
    return ReadResult::Unreadable;
  }
  if (damage.empty()) damage = Parse(bytes, out);
  if (damage.empty()) return ReadResult::Ok;
  // Parse may have added sound entries before it met the bad one; none of them are kept.
  out.clear();
  // Set aside under a name no earlier one took; the game starts with none.
  std::error_code ec;
  std::string base = path_ + ".damaged-" +
                     std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                        std::chrono::system_clock::now().time_since_epoch()).count());
  std::string aside = base;
  // Two damaged files within one second would share a name, so the second gets "-2", the next
  // "-3"; a rename onto an existing name would replace it.
  for (int k = 2; fs::exists(aside, ec); ++k) aside = base + "-" + std::to_string(k);
  fs::rename(path_, aside, ec);
  if (ec) {
    log_.Write("Notifications: " + path_ + " is damaged (" + damage + ") and could not be moved aside (" +
                   ec.message() + "); left as it is, no notification is scheduled",
               LogLevel::Error);
    // Reported as unreadable so that Update does not write over the damaged file still in place.
    return ReadResult::Unreadable;
  }
  movedAside_ = aside;
  log_.Write("Notifications: " + path_ + " is damaged (" + damage + "); moved aside to " + aside +
                 "; starting with none",
             LogLevel::Error);
  return ReadResult::Ok;
}

bool ScheduleFile::Write(const std::vector<LocalNotification>& list) {
  // After a power cut the name holds the old bytes or the new.
  std::string why;
  if (WriteFileAtomically(path_, Serialise(list), why)) return true;
  Fail("writing", why);
  return false;
}

std::vector<LocalNotification> ScheduleFile::Read() {
  std::vector<LocalNotification> list;
  // Without the lock (a read-only folder) the file is still read as it stands.
  bool locked = Lock();
  Load(list);
  if (locked) Unlock();
  return list;
}

// The edit works on a copy in memory, so returning false leaves the file untouched and still
// counts as success. It must not call Read or Update on this object: the inner call would get the
// lock again through the same descriptor, and its Unlock would release it for the outer one as
// well.
bool ScheduleFile::Update(const std::function<bool(std::vector<LocalNotification>&)>& change) {
  if (!Lock()) return false;
  std::vector<LocalNotification> list;
  bool ok = Load(list) == ReadResult::Ok;
  if (ok && change(list)) {
    // Sorted by time, then id, so equal times have a fixed order. NotificationCenter::List returns
    // the stored order as it is and relies on this to give the soonest first.
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
      return a.fireAt != b.fireAt ? a.fireAt < b.fireAt : a.id < b.id;
    });
    ok = Write(list);
  }
  Unlock();
  return ok;
}

}  // namespace vel
