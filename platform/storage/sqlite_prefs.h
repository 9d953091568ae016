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
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vel {

struct SqlitePrefOptions {
  int busyTimeoutMs = 5000;   // how long to wait for another process holding the file
  const char* vfs = nullptr;  // SQLite VFS by name; tests inject faults through one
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
  // True when nothing can be saved: the values were read once and live in memory.
  bool readOnly() const { return !db_; }
  // Reads and writes that did not reach the file.
  int failures() const { return failures_; }

 private:
  friend class SqliteSavedLooks;  // keeps its table in the same file, on this connection
  SqlitePrefBackend() = default;
  // Null, with the failure logged, when there is no file or the SQL does not prepare.
  sqlite3_stmt* Prepare(const char* sql, const std::string& what);
  bool Finish(sqlite3_stmt* st, const std::string& what);
  void Fail(const std::string& what);
  sqlite3* db_ = nullptr;
  std::string file_, movedAside_;
  std::map<std::string, PrefValue> loaded_;  // the values, when there is no db_
  std::set<std::string> reasonsLogged_;
  int failures_ = 0;
  std::function<void(const std::string&)> log_;
};

}  // namespace vel
