#include "platform/storage/sqlite_prefs.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>

namespace vel {

namespace {
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);";

// Opens and checks a store file; nullptr when it is not a usable store.
sqlite3* OpenChecked(const std::string& file, std::string& why) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    why = db ? sqlite3_errmsg(db) : "cannot open";
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 2000);
  char* err = nullptr;
  // WAL with NORMAL sync: a committed write survives the process being killed.
  const char* setup = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;";
  if (sqlite3_exec(db, setup, nullptr, nullptr, &err) != SQLITE_OK ||
      sqlite3_exec(db, kSchema, nullptr, nullptr, &err) != SQLITE_OK) {
    why = err ? err : "cannot prepare";
    sqlite3_free(err);
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_stmt* st = nullptr;
  bool ok = sqlite3_prepare_v2(db, "PRAGMA quick_check;", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW &&
            std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
  sqlite3_finalize(st);
  if (!ok) {
    why = "integrity check failed";
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}
}  // namespace

std::unique_ptr<SqlitePrefBackend> SqlitePrefBackend::Open(const std::string& file,
                                                           std::function<void(const std::string&)> log) {
  namespace fs = std::filesystem;
  std::unique_ptr<SqlitePrefBackend> b(new SqlitePrefBackend());
  b->file_ = file;
  b->log_ = std::move(log);
  std::error_code ec;
  fs::create_directories(fs::path(file).parent_path(), ec);
  std::string why;
  b->db_ = OpenChecked(file, why);
  if (!b->db_) {
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch()).count();
    std::string aside = file + ".damaged-" + std::to_string(stamp);
    fs::rename(file, aside, ec);
    for (const char* extra : {"-wal", "-shm"}) fs::remove(file + extra, ec);
    b->movedAside_ = aside;
    if (b->log_)
      b->log_("Preferences: " + file + " could not be read (" + why + "); moved aside to " + aside +
              "; starting from defaults");
    b->db_ = OpenChecked(file, why);
    if (!b->db_ && b->log_) b->log_("Preferences: cannot create " + file + " (" + why + "); nothing will be kept");
  }
  return b;
}

SqlitePrefBackend::~SqlitePrefBackend() { sqlite3_close(db_); }

void SqlitePrefBackend::Fail(const std::string& what) {
  if (log_) log_("Preferences: " + what + " failed: " + (db_ ? sqlite3_errmsg(db_) : "no store"));
}

std::map<std::string, PrefValue> SqlitePrefBackend::LoadAll() {
  std::map<std::string, PrefValue> out;
  if (!db_) return out;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs;", -1, &st, nullptr) != SQLITE_OK) {
    Fail("reading");
    return out;
  }
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::string key(reinterpret_cast<const char*>(sqlite3_column_blob(st, 0)), static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    switch (sqlite3_column_int(st, 1)) {
      case 0: out[key] = sqlite3_column_int(st, 2); break;
      case 1: out[key] = static_cast<float>(sqlite3_column_double(st, 2)); break;
      default: {
        const void* p = sqlite3_column_blob(st, 2);
        int n = sqlite3_column_bytes(st, 2);
        out[key] = std::string(p ? static_cast<const char*>(p) : "", static_cast<size_t>(n));
      }
    }
  }
  sqlite3_finalize(st);
  return out;
}

bool SqlitePrefBackend::Write(const std::string& key, const PrefValue& v) {
  if (!db_) return false;
  sqlite3_stmt* st = nullptr;
  // Bound parameters: keys and values of any text are stored as they are.
  if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3);", -1, &st,
                         nullptr) != SQLITE_OK) {
    Fail("writing " + key);
    return false;
  }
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
  bool ok = sqlite3_step(st) == SQLITE_DONE;
  sqlite3_finalize(st);
  if (!ok) Fail("writing " + key);
  return ok;
}

bool SqlitePrefBackend::Erase(const std::string& key) {
  if (!db_) return false;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1;", -1, &st, nullptr) != SQLITE_OK) return false;
  sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  bool ok = sqlite3_step(st) == SQLITE_DONE;
  sqlite3_finalize(st);
  if (!ok) Fail("deleting " + key);
  return ok;
}

bool SqlitePrefBackend::EraseAll() { return db_ && Exec("DELETE FROM prefs;"); }

bool SqlitePrefBackend::Exec(const char* sql) {
  char* err = nullptr;
  bool ok = sqlite3_exec(db_, sql, nullptr, nullptr, &err) == SQLITE_OK;
  if (!ok) Fail(err ? err : sql);
  sqlite3_free(err);
  return ok;
}

}  // namespace vel
