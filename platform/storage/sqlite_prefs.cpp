#include "platform/storage/sqlite_prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/parse.h"

namespace vel {

namespace {
namespace fs = std::filesystem;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);";
constexpr const char* kLooksSchema =
    "CREATE TABLE IF NOT EXISTS looks (scene TEXT NOT NULL, slot INTEGER NOT NULL, code TEXT NOT NULL, "
    "PRIMARY KEY (scene, slot));";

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

using Looks = std::map<std::pair<std::string, int>, std::string>;

int ReadLooks(sqlite3* db, Looks& out) {
  return Query(db, "SELECT scene, slot, code FROM looks;",
               [&](sqlite3_stmt* st) { out[{Text(st, 0), sqlite3_column_int(st, 1)}] = Text(st, 2); });
}

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string Stamp() {
  return std::to_string(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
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

// The game keeps one small store open. SQLite's defaults (120 KiB of lookaside
// slots and 20 cache pages set up at open, every slot written as it is listed)
// fault in more memory than the whole store holds; a start paid for them first of
// all. Pages and slots now come as they are needed. SQLite takes this only before
// it starts; where something in the process started it already, its defaults stay.
void SizeSqliteForSmallStores() {
  static const bool once = [] {
    sqlite3_config(SQLITE_CONFIG_LOOKASIDE, 128, 32);
    sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    return true;
  }();
  (void)once;
}

// Opens the store for writing and proves it sound, making the table when new.
Attempt OpenWritable(const std::string& file, const SqlitePrefOptions& o) {
  SizeSqliteForSmallStores();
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
  std::error_code ec;
  if (fs::is_directory(file, ec)) return damaged("a folder stands in its place");
  // SQLite would take an empty file for a new store and write over the log's saves.
  const bool empty = fs::exists(file, ec) && fs::file_size(file, ec) == 0;
  if (empty && fs::file_size(file + "-wal", ec) > 32 && !ec)
    return damaged("it is empty, though its write-ahead log holds saves");
  // A store made now holds nothing anyone was told is saved until its first
  // commit, so it is made without waiting on the disk (SQLite synced its journal,
  // the file, the log and the folder: six waits on a start). The first checkpoint
  // brings all of it to the disk with the first saves, the folder's names too.
  ec.clear();
  const bool making = empty || (!fs::exists(file, ec) && !ec);
  int rc = sqlite3_open_v2(file.c_str(), &a.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, o.vfs);
  if (rc != SQLITE_OK) return failed(rc);
  // Before the first lock: another process may be making this very file.
  sqlite3_busy_timeout(a.db, o.busyTimeoutMs);
  // WAL with NORMAL sync: a committed write survives the process being killed.
  // Turning a new file into WAL upgrades a read lock, which SQLite will not wait
  // for, so that step is tried again until the same wait is used up.
  const char* setup = making ? "PRAGMA synchronous=OFF; PRAGMA journal_mode=WAL;"
                             : "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;";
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
  if (making && (rc = sqlite3_exec(a.db, "PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr)) != SQLITE_OK)
    return failed(rc);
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
                        Looks& looks, std::string& why) {
  for (const char* how : {"mode=ro", "immutable=1"}) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(Uri(file, how).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, o.vfs);
    if (rc == SQLITE_OK) {
      sqlite3_busy_timeout(db, o.busyTimeoutMs);
      rc = ReadAll(db, out);
      if (rc == SQLITE_OK && ReadLooks(db, looks) != SQLITE_OK) looks.clear();  // a store from before the looks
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
  std::string base = file + ".damaged-" + Stamp();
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

// A name beside `file` for a copy or a move of it that no earlier one has taken.
std::string FreeName(const std::string& file) {
  std::error_code ec;
  std::string base = file + ".damaged-" + Stamp(), name = base;
  for (int n = 2; fs::exists(name, ec); ++n) name = base + "-" + std::to_string(n);
  return name;
}

uint32_t Big32(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// SQLite's log checksum: pairs of 32-bit words folded into `s`, in the log's byte order.
void LogSum(const unsigned char* p, size_t n, bool big, uint32_t s[2]) {
  for (size_t i = 0; i + 8 <= n; i += 8) {
    uint32_t x0 = big ? Big32(p + i) : uint32_t{p[i]} | uint32_t{p[i + 1]} << 8 | uint32_t{p[i + 2]} << 16 | uint32_t{p[i + 3]} << 24;
    uint32_t x1 = big ? Big32(p + i + 4)
                      : uint32_t{p[i + 4]} | uint32_t{p[i + 5]} << 8 | uint32_t{p[i + 6]} << 16 | uint32_t{p[i + 7]} << 24;
    s[0] += x0 + s[1];
    s[1] += x1 + s[0];
  }
}

// Why the write-ahead log `wal` lost saves SQLite would silently drop, or "". A log
// cut short (a process killed mid-save leaves one) is not damage: SQLite keeps every
// save it holds whole. Damage is a header that does not check in front of frames, or a
// frame that does not check followed by one of the same log that does: saves were
// written after it, so it was whole once.
std::string LogDamage(const std::string& wal) {
  std::ifstream in(wal, std::ios::binary);
  if (!in) return "";
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() <= 32) return "";
  uint32_t magic = Big32(b), pageSize = Big32(b + 8);
  bool big = magic == 0x377f0683;
  if (magic != 0x377f0682 && !big) return "";  // not a log SQLite wrote: nothing of the save is in it
  if (Big32(b + 4) != 3007000 || pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)))
    return "the write-ahead log's header is not one";
  uint32_t s[2] = {0, 0};
  LogSum(b, 24, big, s);
  if (s[0] != Big32(b + 24) || s[1] != Big32(b + 28)) return "the write-ahead log's header does not check";
  const size_t frame = 24 + size_t{pageSize};
  auto ours = [&](size_t at) { return at + frame <= bytes.size() && std::memcmp(b + at + 8, b + 16, 8) == 0; };
  auto checks = [&](size_t at, const uint32_t seed[2]) {
    uint32_t c[2] = {seed[0], seed[1]};
    LogSum(b + at, 8, big, c);
    LogSum(b + at + 24, pageSize, big, c);
    return c[0] == Big32(b + at + 16) && c[1] == Big32(b + at + 20);
  };
  for (size_t at = 32; at + frame <= bytes.size(); at += frame) {
    if (ours(at) && checks(at, s)) {
      LogSum(b + at, 8, big, s);
      LogSum(b + at + 24, pageSize, big, s);
      continue;
    }
    // The next frame chains from this one's stored sum, or from its true one when
    // only the stored sum was hit.
    uint32_t stored[2] = {Big32(b + at + 16), Big32(b + at + 20)}, actual[2] = {s[0], s[1]};
    LogSum(b + at, 8, big, actual);
    LogSum(b + at + 24, pageSize, big, actual);
    size_t next = at + frame;
    if (ours(next) && (checks(next, stored) || checks(next, actual)))
      return "frame " + std::to_string((at - 32) / frame + 1) + " of the write-ahead log does not check";
    break;
  }
  return "";
}

// Whether another process has the store open: it holds SQLite's locks on the file's
// lock bytes, or on the -shm's, and may be writing the log or a journal right now.
// Asked only when something looks wrong: closing the probe's descriptors drops any
// POSIX locks this process itself holds on those files.
bool InUse(const std::string& file) {
  auto locked = [](const std::string& name, off_t start, off_t length) {
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = start;
    probe.l_len = length;
    bool held = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return held;
  };
  return locked(file, 0x40000000, 512) || locked(file + "-shm", 120, 9);
}

// The store runs with a write-ahead log, never a rollback journal; one found beside it
// came from elsewhere and is not played back over the save (nor deleted, as SQLite
// would delete one beside an empty file). A file whose header says it keeps a journal
// is left to SQLite.
bool KeepsJournal(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  char header[20] = {};
  return in.read(header, sizeof header) && std::memcmp(header, "SQLite format 3", 16) == 0 && header[18] == 1;
}
}  // namespace

std::unique_ptr<SqlitePrefBackend> SqlitePrefBackend::Open(const std::string& file,
                                                           std::function<void(const std::string&)> log,
                                                           const SqlitePrefOptions& options) {
  std::unique_ptr<SqlitePrefBackend> b(new SqlitePrefBackend());
  b->file_ = file;
  b->log_ = std::move(log);
  // SQLite's messages about a damaged file may quote its bytes.
  auto say = [&](const std::string& line) {
    if (b->log_) b->log_("Preferences: " + Printable(file + " " + line));
  };
  b->options_ = options;
  std::error_code ec;
  fs::create_directories(fs::path(file).parent_path(), ec);
  // What SQLite would throw away or trip over beside the file goes aside first,
  // unless another process is working on the store (its journal is no stray then).
  for (const char* extra : {"-wal", "-shm", "-journal"}) {
    std::string side = file + extra;
    bool stray = fs::is_directory(side, ec) ||
                 (extra == std::string("-journal") && fs::exists(side, ec) && !KeepsJournal(file));
    if (!stray || InUse(file)) continue;
    std::string aside = FreeName(side);
    fs::rename(side, aside, ec);
    if (ec) say("has a stray " + side + " that could not be moved aside (" + ec.message() + ")");
    else say("has a stray " + side + "; moved aside to " + aside);
  }
  // The probe for another process comes last: closing any descriptor of the file
  // drops the locks this process holds on it.
  if (std::string damage = LogDamage(file + "-wal"); !damage.empty() && !InUse(file)) {
    // SQLite keeps the saves in front of the damage and writes over the rest: a copy keeps every byte.
    std::string copy = FreeName(file + "-wal");
    fs::copy_file(file + "-wal", copy, ec);
    if (ec) {
      say("is damaged (" + damage + ") and its log could not be copied aside (" + ec.message() +
          "); playing on from the saves before the damage, but progress cannot be saved");
      std::string why;
      ReadWithoutWriting(file, options, b->loaded_, b->readLooks_, why);
      b->saving_ = false;
      return b;
    }
    b->movedAside_ = copy;
    say("is damaged (" + damage + "); its log was copied aside to " + copy + "; playing on from the saves before the damage");
  }
  Attempt a = OpenWritable(file, options);
  if (a.verdict == Verdict::Damaged) {
    Discard(a.db);
    std::string why;
    if (!SetAside(file, b->movedAside_, why)) {
      say("is damaged (" + a.why + ") and could not be moved aside (" + why +
          "); left as it is, playing on from defaults, but progress cannot be saved");
      b->saving_ = false;
      return b;
    }
    say("is damaged (" + a.why + "); moved aside to " + b->movedAside_ + "; starting from defaults");
    a = OpenWritable(file, options);
  }
  if (a.verdict != Verdict::Ok) {
    Discard(a.db);
    std::string why;
    b->saving_ = false;
    if (ReadWithoutWriting(file, options, b->loaded_, b->readLooks_, why) || !fs::exists(file, ec)) {
      say("cannot be written (" + a.why + "); playing on, but progress cannot be saved until it can");
      b->canReopen_ = true;
      b->Backoff();
    } else {
      say("cannot be written (" + a.why + ") nor read (" + why +
          "); playing on from defaults, but progress cannot be saved");
    }
    return b;
  }
  b->db_ = a.db;
  return b;
}

SqlitePrefBackend::~SqlitePrefBackend() {
  // A last try for what is kept in memory; the log may be gone by now, so stderr.
  if (unsaved()) {
    retryAtMs_ = 0;
    if (!(db_ || (canReopen_ && Reopen())) || !Flush().empty())
      std::fprintf(stderr, "velmira: Preferences: %zu changes could not be saved to %s\n", unsaved(),
                   Printable(file_).c_str());
  }
  sqlite3_close(db_);
}

void SqlitePrefBackend::Fail(const std::string& what) {
  ++failures_;
  std::string why = !lastError_.empty() ? lastError_ : db_ ? sqlite3_errmsg(db_) : "nothing can be saved";
  lastError_.clear();
  // Once per reason: a full disk fails every write that follows.
  if (reasonsLogged_.insert(why).second && log_)
    log_("Preferences: " + Printable(what + " failed (" + why + ")") + "; more failures like it are counted, not logged");
  Saving(false);
}

void SqlitePrefBackend::Saving(bool now) {
  if (saving_ == now) return;
  saving_ = now;
  if (now) {
    retryDelayMs_ = 0;
    if (log_) log_("Preferences: " + file_ + " is saved again, with every change kept meanwhile");
  }
  if (savingListener_) savingListener_(now);
}

void SqlitePrefBackend::Backoff() {
  retryDelayMs_ = std::min<long long>(retryDelayMs_ ? retryDelayMs_ * 2 : options_.retryAfterMs, 60'000);
  retryAtMs_ = NowMs() + retryDelayMs_;
}

std::map<std::string, PrefValue> SqlitePrefBackend::WithPending(std::map<std::string, PrefValue> values) const {
  if (pendingEraseAll_) values.clear();
  for (auto& [key, v] : pending_) {
    if (v) values[key] = *v;
    else values.erase(key);
  }
  return values;
}

std::map<std::string, PrefValue> SqlitePrefBackend::LoadAll() {
  if (!db_) return WithPending(loaded_);
  std::map<std::string, PrefValue> out;
  if (ReadAll(db_, out) != SQLITE_OK) Fail("reading");
  return WithPending(std::move(out));
}

bool SqlitePrefBackend::Reopen() {
  if (!canReopen_ || NowMs() < retryAtMs_) return false;
  SqlitePrefOptions quick = options_;
  quick.busyTimeoutMs = 0;  // a frame does not wait for another process
  Attempt a = OpenWritable(file_, quick);
  if (a.verdict != Verdict::Ok) {
    Discard(a.db);
    lastError_ = a.why;
    Backoff();
    return false;
  }
  retryDelayMs_ = 0;
  sqlite3_busy_timeout(a.db, options_.busyTimeoutMs);
  db_ = a.db;
  // What was read at the start and not changed since is in the file already.
  loaded_.clear();
  readLooks_.clear();
  return true;
}

std::string SqlitePrefBackend::Flush() {
  size_t n = unsaved();
  if (!n) return "";
  std::string why;
  auto run = [&](sqlite3_stmt* st) {
    bool ok = st && sqlite3_step(st) == SQLITE_DONE;
    if (!ok && why.empty()) why = sqlite3_errmsg(db_);
    sqlite3_finalize(st);
    return ok;
  };
  auto prepare = [&](const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK && why.empty()) why = sqlite3_errmsg(db_);
    return st;
  };
  auto exec = [&](const char* sql) { return run(prepare(sql)); };
  auto bind = [](sqlite3_stmt* st, int at, const std::string& text) {
    if (st) sqlite3_bind_text(st, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  };
  // One change goes alone, committed as it is made; several go in one transaction.
  bool ok = n == 1 || exec("BEGIN IMMEDIATE;");
  if (ok && pendingEraseAll_) ok = exec("DELETE FROM prefs;");
  for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
    const auto& [key, v] = *it;
    sqlite3_stmt* st = prepare(v ? "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3);"
                                 : "DELETE FROM prefs WHERE key = ?1;");
    bind(st, 1, key);
    if (st && v) {
      // Bound parameters: keys and values of any text are stored as they are.
      if (auto* i = std::get_if<int>(&*v)) {
        sqlite3_bind_int(st, 2, 0);
        sqlite3_bind_int(st, 3, *i);
      } else if (auto* f = std::get_if<float>(&*v)) {
        sqlite3_bind_int(st, 2, 1);
        sqlite3_bind_double(st, 3, *f);
      } else {
        sqlite3_bind_int(st, 2, 2);
        bind(st, 3, std::get<std::string>(*v));
      }
    }
    ok = run(st);
  }
  if (ok && !pendingLooks_.empty()) ok = exec(kLooksSchema);
  for (auto it = pendingLooks_.begin(); ok && it != pendingLooks_.end(); ++it) {
    const auto& [where, code] = *it;
    sqlite3_stmt* st = prepare(code ? "INSERT OR REPLACE INTO looks (scene, slot, code) VALUES (?1, ?2, ?3);"
                                    : "DELETE FROM looks WHERE scene = ?1 AND slot = ?2;");
    bind(st, 1, where.first);
    if (st) sqlite3_bind_int(st, 2, where.second);
    if (code) bind(st, 3, *code);
    ok = run(st);
  }
  if (ok && n > 1) ok = exec("COMMIT;");
  if (!ok) {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
    return why.empty() ? "unknown failure" : why;
  }
  pending_.clear();
  pendingLooks_.clear();
  pendingEraseAll_ = false;
  return "";
}

bool SqlitePrefBackend::Save(const std::string& what) {
  if (!db_ && !Reopen()) {
    Fail(what);
    return false;
  }
  if (std::string why = Flush(); !why.empty()) {
    lastError_ = why;
    Fail(what);
    if (NowMs() >= retryAtMs_) Backoff();  // grows once per wait, however many writes fail meanwhile
    return false;
  }
  Saving(true);
  return true;
}

void SqlitePrefBackend::RetryIfDue() {
  if (!unsaved() || NowMs() < retryAtMs_) return;
  if (!db_ && !canReopen_) return;
  Save("saving what was kept in memory");
}

bool SqlitePrefBackend::SaveLook(const std::string& scene, int slot, std::optional<std::string> code) {
  pendingLooks_[{scene, slot}] = std::move(code);
  return Save("saving a look");
}

std::map<std::pair<std::string, int>, std::string> SqlitePrefBackend::LoadLooks() {
  Looks out = readLooks_;
  if (db_ && (sqlite3_exec(db_, kLooksSchema, nullptr, nullptr, nullptr) != SQLITE_OK || ReadLooks(db_, out) != SQLITE_OK))
    Fail("reading the looks");
  for (auto& [where, code] : pendingLooks_) {
    if (code) out[where] = *code;
    else out.erase(where);
  }
  return out;
}

bool SqlitePrefBackend::Write(const std::string& key, const PrefValue& v) {
  pending_[key] = v;
  return Save("writing " + key);
}

bool SqlitePrefBackend::Erase(const std::string& key) {
  pending_[key] = std::nullopt;
  return Save("deleting " + key);
}

bool SqlitePrefBackend::EraseAll() {
  pending_.clear();
  pendingEraseAll_ = true;
  return Save("deleting all");
}

}  // namespace vel
