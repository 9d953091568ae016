// Preferences in an SQLite file. Every write is committed before it returns, so
// a killed process loses nothing already set.
//
// Only a file proven damaged is moved aside: one SQLite calls not a database or
// corrupt, one failing its integrity check, or one whose prefs is not the table
// this store makes. It is renamed `<file>.damaged-<stamp>` with its -wal and -shm
// beside it (nothing is ever deleted) and a fresh store is made. A file that is
// locked past the wait, on a full disk or in a read-only place is a healthy save:
// its values are read and kept in memory, and writes return false. Each of these
// is logged once, and a failing write once per reason.
//
// Nothing played while saving fails is lost once it works again: a change that
// did not reach the file is kept in memory and written with the next write, or by
// `RetryIfDue` (a frame hook), all together in one transaction; a store that could
// not be opened for writing is opened again then, after a back-off.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/prefs.h"

struct sqlite3;

namespace vel {

struct SqlitePrefOptions {
  int busyTimeoutMs = 5000;   // how long to wait for another process holding the file
  const char* vfs = nullptr;  // SQLite VFS by name; tests inject faults through one
  // The first wait before trying again what failed, doubled up to a minute.
  int retryAfterMs = 2000;
};

class SqlitePrefBackend : public PrefBackend {
 public:
  // `log` receives the lines about damaged or unwritable files and failed writes.
  static std::unique_ptr<SqlitePrefBackend> Open(const std::string& file,
                                                 std::function<void(const std::string&)> log,
                                                 const SqlitePrefOptions& options = {});
  ~SqlitePrefBackend() override;

  std::map<std::string, PrefValue> LoadAll() override;
  bool Write(const std::string& key, const PrefValue& value) override;
  bool Erase(const std::string& key) override;
  bool EraseAll() override;

  // Where a damaged file was moved, if one was.
  const std::string& movedAside() const { return movedAside_; }
  // True when the file is not open for writing: the values were read once and live in memory.
  bool readOnly() const { return !db_; }
  // Reads and writes that did not reach the file.
  int failures() const { return failures_; }
  // Changes kept in memory because they did not reach the file yet.
  size_t unsaved() const { return pending_.size() + pendingLooks_.size() + (pendingEraseAll_ ? 1 : 0); }
  // Writes what is kept in memory when the back-off since the last failure is over.
  void RetryIfDue();
  // Told false when saving starts failing and true when it works again.
  void SetSavingListener(std::function<void(bool)> listener) { savingListener_ = std::move(listener); }

  // Saved looks share the file: a look, or its removal (no code), saved like a preference.
  bool SaveLook(const std::string& scene, int slot, std::optional<std::string> code);
  // Every saved look by scene and slot (the table is made when new).
  std::map<std::pair<std::string, int>, std::string> LoadLooks();

 private:
  SqlitePrefBackend() = default;
  void Fail(const std::string& what);
  // Writes every kept change in one transaction; "" when it went through, else why not.
  std::string Flush();
  // Flushes, opening the file again first when it is not open; false (logged) when it failed.
  bool Save(const std::string& what);
  bool Reopen();
  void Backoff();
  void Saving(bool now);
  std::map<std::string, PrefValue> WithPending(std::map<std::string, PrefValue> values) const;

  sqlite3* db_ = nullptr;
  std::string file_, movedAside_, lastError_;
  SqlitePrefOptions options_;
  std::map<std::string, PrefValue> loaded_;  // the values, when there is no db_
  std::map<std::pair<std::string, int>, std::string> readLooks_;
  // Changes not yet in the file: a value, or a deletion (none).
  std::map<std::string, std::optional<PrefValue>> pending_;
  std::map<std::pair<std::string, int>, std::optional<std::string>> pendingLooks_;
  bool pendingEraseAll_ = false;
  bool canReopen_ = false;  // only a store whose values were read, or that did not exist
  bool saving_ = true;
  long long retryAtMs_ = 0, retryDelayMs_ = 0;
  std::function<void(bool)> savingListener_;
  std::set<std::string> reasonsLogged_;
  int failures_ = 0;
  std::function<void(const std::string&)> log_;
};

}  // namespace vel
