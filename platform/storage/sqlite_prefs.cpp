#include "platform/storage/sqlite_prefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

namespace vel {

namespace {
namespace fs = std::filesystem;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);";

enum class Verdict { Ok, Damaged, Unwritable };

struct Attempt {
  sqlite3* db = nullptr;
  Verdict verdict = Verdict::Ok;
  std::string why;
};

std::string Text(sqlite3_stmt* st, int column) {
  const void* p = sqlite3_column_blob(st, column);
  return std::string(p ? static_cast<const char*>(p) : "", static_cast<size_t>(sqlite3_column_bytes(st, column)));
}

// Calls `row` for each result row of `sql`; SQLITE_OK when all went through.
int Query(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    row(st);
    rc = SQLITE_OK;
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int ReadAll(sqlite3* db, std::map<std::string, PrefValue>& out) {
  return Query(db, "SELECT key, kind, value FROM prefs;", [&](sqlite3_stmt* st) {
    std::string key = Text(st, 0);
    switch (sqlite3_column_int(st, 1)) {
      case 0: out[key] = sqlite3_column_int(st, 2); break;
      case 1: out[key] = static_cast<float>(sqlite3_column_double(st, 2)); break;
      default: out[key] = Text(st, 2);
    }
  });
}

std::string Reason(sqlite3* db, int rc) {
  std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  int primary = rc & 0xff;
  if (db && (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR) && sqlite3_system_errno(db))
    why += std::string(": ") + std::strerror(sqlite3_system_errno(db));
  return why;
}

// Closes without the checkpoint of a last close: that would write into a file
// that may be damaged, or that another process is still working on.
void Discard(sqlite3* db) {
  if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close(db);
}

// Opens the store for writing and proves it sound, making the table when new.
Attempt OpenWritable(const std::string& file, const SqlitePrefOptions& o) {
  Attempt a;
  auto damaged = [&](std::string why) {
    a.verdict = Verdict::Damaged;
    a.why = std::move(why);
    return a;
  };
  // Only SQLite's own word that the bytes are wrong proves damage; locks, a full
  // disk or a read-only folder say nothing about the save.
  auto failed = [&](int rc) {
    int primary = rc & 0xff;
    a.verdict = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Verdict::Damaged : Verdict::Unwritable;
    a.why = Reason(a.db, rc);
    return a;
  };
  int rc = sqlite3_open_v2(file.c_str(), &a.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, o.vfs);
  if (rc != SQLITE_OK) return failed(rc);
  // Before the first lock: another process may be making this very file.
  sqlite3_busy_timeout(a.db, o.busyTimeoutMs);
  // WAL with NORMAL sync: a committed write survives the process being killed.
  // Turning a new file into WAL upgrades a read lock, which SQLite will not wait
  // for, so that step is tried again until the same wait is used up.
  const char* setup = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;";
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(o.busyTimeoutMs);
  while ((rc = sqlite3_exec(a.db, setup, nullptr, nullptr, nullptr)) == SQLITE_BUSY &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (rc != SQLITE_OK) return failed(rc);
  std::string check;
  rc = Query(a.db, "PRAGMA quick_check;", [&](sqlite3_stmt* st) { if (check.empty()) check = Text(st, 0); });
  if (rc != SQLITE_OK) return failed(rc);
  if (check != "ok") return damaged("integrity check: " + check);
  std::string type;
  rc = Query(a.db, "SELECT type FROM sqlite_master WHERE name = 'prefs' COLLATE NOCASE AND type <> 'trigger';",
             [&](sqlite3_stmt* st) { type = Text(st, 0); });
  if (rc != SQLITE_OK) return failed(rc);
  if (type.empty()) {
    if ((rc = sqlite3_exec(a.db, kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) return failed(rc);
  } else if (type != "table") {
    return damaged("prefs is a " + type + ", not a table");
  } else {
    std::vector<std::string> columns;
    rc = Query(a.db, "PRAGMA table_info(prefs);", [&](sqlite3_stmt* st) { columns.push_back(Text(st, 1)); });
    if (rc != SQLITE_OK) return failed(rc);
    std::sort(columns.begin(), columns.end());
    if (columns != std::vector<std::string>{"key", "kind", "value"}) {
      std::string list;
      for (auto& c : columns) list += (list.empty() ? "" : ", ") + c;
      return damaged("prefs has the columns " + list);
    }
  }
  if (sqlite3_db_readonly(a.db, "main") == 1) {
    a.verdict = Verdict::Unwritable;
    a.why = "opened read-only";
  }
  return a;
}

std::string Uri(const std::string& file, const char* query) {
  std::string uri = "file:";
  for (char c : file) {
    if (c == '%' || c == '?' || c == '#') {
      static const char* hex = "0123456789ABCDEF";
      uri += {'%', hex[(c >> 4) & 0xf], hex[c & 0xf]};
    } else {
      uri += c;
    }
  }
  return uri + "?" + query;
}

// The values of a store that cannot be written. Reading a WAL store read-only still
// needs its -shm, which a full disk or a read-only folder may not let SQLite make;
// then the main file is read as it stands.
bool ReadWithoutWriting(const std::string& file, const SqlitePrefOptions& o, std::map<std::string, PrefValue>& out,
                        std::string& why) {
  for (const char* how : {"mode=ro", "immutable=1"}) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(Uri(file, how).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, o.vfs);
    if (rc == SQLITE_OK) {
      sqlite3_busy_timeout(db, o.busyTimeoutMs);
      rc = ReadAll(db, out);
    }
    if (rc != SQLITE_OK) why = Reason(db, rc);
    sqlite3_close(db);
    if (rc == SQLITE_OK) return true;
    out.clear();
  }
  return false;
}

// Moves a damaged store with its -wal and -shm to names no earlier one has taken.
bool SetAside(const std::string& file, std::string& aside, std::string& why) {
  std::error_code ec;
  auto taken = [&](const std::string& name) {
    return fs::exists(name, ec) || fs::exists(name + "-wal", ec) || fs::exists(name + "-shm", ec);
  };
  std::string base = file + ".damaged-" +
                     std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                        std::chrono::system_clock::now().time_since_epoch()).count());
  std::string name = base;
  for (int n = 2; taken(name); ++n) name = base + "-" + std::to_string(n);
  fs::rename(file, name, ec);
  if (ec) {
    why = ec.message();
    return false;
  }
  for (const char* extra : {"-wal", "-shm"})
    if (fs::exists(file + extra, ec)) fs::rename(file + extra, name + extra, ec);
  aside = name;
  return true;
}
}  // namespace

std::unique_ptr<SqlitePrefBackend> SqlitePrefBackend::Open(const std::string& file,
                                                           std::function<void(const std::string&)> log,
                                                           const SqlitePrefOptions& options) {
  std::unique_ptr<SqlitePrefBackend> b(new SqlitePrefBackend());
  b->file_ = file;
  b->log_ = std::move(log);
  auto say = [&](const std::string& line) {
    if (b->log_) b->log_("Preferences: " + file + " " + line);
  };
  std::error_code ec;
  fs::create_directories(fs::path(file).parent_path(), ec);
  Attempt a = OpenWritable(file, options);
  if (a.verdict == Verdict::Damaged) {
    Discard(a.db);
    std::string why;
    if (!SetAside(file, b->movedAside_, why)) {
      say("is damaged (" + a.why + ") and could not be moved aside (" + why +
          "); left as it is, playing on from defaults, but progress cannot be saved");
      return b;
    }
    say("is damaged (" + a.why + "); moved aside to " + b->movedAside_ + "; starting from defaults");
    a = OpenWritable(file, options);
  }
  if (a.verdict != Verdict::Ok) {
    Discard(a.db);
    std::string why;
    if (ReadWithoutWriting(file, options, b->loaded_, why) || !fs::exists(file, ec))
      say("cannot be written (" + a.why + "); playing on, but progress cannot be saved");
    else
      say("cannot be written (" + a.why + ") nor read (" + why +
          "); playing on from defaults, but progress cannot be saved");
    return b;
  }
  b->db_ = a.db;
  return b;
}

SqlitePrefBackend::~SqlitePrefBackend() { sqlite3_close(db_); }

void SqlitePrefBackend::Fail(const std::string& what) {
  ++failures_;
  std::string why = db_ ? sqlite3_errmsg(db_) : "nothing can be saved";
  // Once per reason: a full disk fails every write that follows.
  if (reasonsLogged_.insert(why).second && log_)
    log_("Preferences: " + what + " failed (" + why + "); more failures like it are counted, not logged");
}

std::map<std::string, PrefValue> SqlitePrefBackend::LoadAll() {
  if (!db_) return loaded_;
  std::map<std::string, PrefValue> out;
  if (ReadAll(db_, out) != SQLITE_OK) Fail("reading");
  return out;
}

sqlite3_stmt* SqlitePrefBackend::Prepare(const char* sql, const std::string& what) {
  sqlite3_stmt* st = nullptr;
  if (!db_ || sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) Fail(what);
  return st;
}

bool SqlitePrefBackend::Finish(sqlite3_stmt* st, const std::string& what) {
  bool ok = sqlite3_step(st) == SQLITE_DONE;
  sqlite3_finalize(st);
  if (!ok) Fail(what);
  return ok;
}

bool SqlitePrefBackend::Write(const std::string& key, const PrefValue& v) {
  // Bound parameters: keys and values of any text are stored as they are.
  sqlite3_stmt* st = Prepare("INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3);", "writing " + key);
  if (!st) return false;
  sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (auto* i = std::get_if<int>(&v)) {
    sqlite3_bind_int(st, 2, 0);
    sqlite3_bind_int(st, 3, *i);
  } else if (auto* f = std::get_if<float>(&v)) {
    sqlite3_bind_int(st, 2, 1);
    sqlite3_bind_double(st, 3, *f);
  } else {
    const std::string& s = std::get<std::string>(v);
    sqlite3_bind_int(st, 2, 2);
    sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  return Finish(st, "writing " + key);
}

bool SqlitePrefBackend::Erase(const std::string& key) {
  sqlite3_stmt* st = Prepare("DELETE FROM prefs WHERE key = ?1;", "deleting " + key);
  if (!st) return false;
  sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  return Finish(st, "deleting " + key);
}

bool SqlitePrefBackend::EraseAll() {
  sqlite3_stmt* st = Prepare("DELETE FROM prefs;", "deleting all");
  return st && Finish(st, "deleting all");
}

}  // namespace vel
