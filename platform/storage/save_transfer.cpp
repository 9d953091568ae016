/*
 * Turns a SQLite store into one checksummed JSON document and back. Export reads the tables inside
 * one transaction, encodes each cell as a JSON value and writes the text through the atomic file
 * writer. Import runs the other way in stages that must keep their order: check the document,
 * rebuild its tables in a scratch database, write a backup of the live store, then copy the
 * scratch pages over it. Failures in these stages come back as a refused Outcome with a reason,
 * carried up from the helpers through a shared `why` string.
 */
#include "platform/storage/save_transfer.h"

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/engine.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/save_files.h"

namespace vel::save {

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// 256u << 20 is 268,435,456 bytes. The limit is tested before the file is read, because the text
// and its parsed form are both held whole in memory.
constexpr uintmax_t kMaxFileBytes = 256u << 20;
constexpr const char* kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

Outcome Refused(std::string why) { return {false, std::move(why), {}}; }

// Zero-padded to 16 digits so that each checksum has the same width: 255 gives 00000000000000ff.
// The buffer's 17th byte is for the terminator.
std::string Hex64(uint64_t v) {
  char b[17];
  std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
  return b;
}

// Hashes the compact text, not the file's own. The JSON object keeps its keys sorted, so tables
// parsed from an indented file dump to the same text that export hashed.
std::string Checksum(const json& tables) { return ChecksumOf(tables.dump()); }

// Packs three bytes into 24 bits and emits four 6-bit digits; missing bytes count as zero and
// their digits become '='. The two bytes 48 69 (hex) make v = 0x486900, digits 18, 6, 36, and so
// "SGk=".
std::string Base64(const unsigned char* p, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; i += 3) {
    uint32_t v = uint32_t(p[i]) << 16 | (i + 1 < n ? uint32_t(p[i + 1]) << 8 : 0) | (i + 2 < n ? p[i + 2] : 0);
    out += kBase64[v >> 18 & 63];
    out += kBase64[v >> 12 & 63];
    out += i + 1 < n ? kBase64[v >> 6 & 63] : '=';
    out += i + 2 < n ? kBase64[v & 63] : '=';
  }
  return out;
}

// Strict inverse of Base64: the length must be a multiple of four, and line breaks or other
// foreign characters are refused. On false, `out` may already hold the groups decoded before the
// bad one.
bool Unbase64(const std::string& s, std::string& out) {
  if (s.size() % 4) return false;
  for (size_t i = 0; i < s.size(); i += 4) {
    uint32_t v = 0;
    int pad = 0;
    for (size_t k = 0; k < 4; ++k) {
      char c = s[i + k];
      // strchr also finds the string's terminator, so a zero byte has to be ruled out first or it
      // would pass as digit 64.
      const char* at = c ? std::strchr(kBase64, c) : nullptr;
      // Padding counts only as the third or fourth character of the last group, and no digit may
      // follow it: "SGk=" passes, "SG=k" does not.
      if (c == '=' && i + 4 == s.size() && k >= 2) ++pad, v <<= 6;
      else if (at && !pad) v = v << 6 | uint32_t(at - kBase64);
      else return false;
    }
    // Each '=' takes one byte off the group: "SGk=" has pad 1 and yields two bytes, a group with
    // pad 2 yields one.
    out += char(v >> 16);
    if (pad < 2) out += char(v >> 8 & 0xff);
    if (pad < 1) out += char(v & 0xff);
  }
  return true;
}

// An SQL identifier: inner quotes are doubled, so a"b becomes "a""b". Table names cannot be bound
// as parameters, so names from a store or a document go through here before they enter a
// statement.
std::string Quote(const std::string& name) {
  std::string q = "\"";
  for (char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// Owns one connection and closes it at the end of the scope, so early returns need no cleanup.
// SQLite leaves the handle null only when it could not allocate one, hence the fixed text in
// Error.
struct Db {
  sqlite3* db = nullptr;
  ~Db() { sqlite3_close(db); }
  std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }
};

// Runs `sql` with each result row handed to `row`; false (with `why`) on failure.
bool Each(sqlite3* db, const std::string& sql, std::string& why, const std::function<bool(sqlite3_stmt*)>& row) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) rc = row(st) ? SQLITE_OK : SQLITE_ABORT;
  // An SQLITE_DONE result is the sole success; a `row` that returns false ends the loop as
  // SQLITE_ABORT. A reason already in `why` is kept, and the message is fetched before finalize
  // can alter the connection's error state.
  if (rc != SQLITE_DONE && why.empty()) why = sqlite3_errmsg(db);
  sqlite3_finalize(st);
  return rc == SQLITE_DONE;
}

// The text is asked for before its byte count, since the first call may convert the value and
// change its length. Using the count keeps embedded zero bytes; NULL becomes an empty string.
std::string ColumnText(sqlite3_stmt* st, int i) {
  const unsigned char* p = sqlite3_column_text(st, i);
  return p ? std::string(reinterpret_cast<const char*>(p), size_t(sqlite3_column_bytes(st, i))) : std::string();
}

// Keeps the stored kind of the value, not the column's declared type, so MakeTable can bind the
// same kind again. A real 2.0 is written as 2.0 and is read back as a real, not an integer.
json CellOf(sqlite3_stmt* st, int i) {
  switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return sqlite3_column_int64(st, i);
    case SQLITE_FLOAT: return json(json::number_float_t(sqlite3_column_double(st, i)));
    case SQLITE_TEXT: return ColumnText(st, i);
    case SQLITE_BLOB: {
      auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(st, i));
      // JSON has no byte type, so a blob becomes an object with the one key "blob". No other cell
      // is an object, which is how import tells it from text.
      return json{{"blob", Base64(p, size_t(sqlite3_column_bytes(st, i)))}};
    }
    default: return nullptr;
  }
}

// Every table of the database: {name: {schema, columns, rows}}.
bool DumpTables(sqlite3* db, json& tables, std::string& why) {
  tables = json::object();
  std::vector<std::pair<std::string, std::string>> list;
  // In LIKE a bare underscore matches any character; the escape makes it literal, so SQLite's own
  // sqlite_ tables are skipped but one named sqlitex is not. Indexes, views and triggers are not
  // of type 'table' and stay out of the document.
  if (!Each(db, "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\';",
            why, [&](sqlite3_stmt* st) { list.emplace_back(ColumnText(st, 0), ColumnText(st, 1)); return true; }))
    return false;
  for (auto& [name, schema] : list) {
    json t{{"schema", schema}, {"columns", json::array()}, {"rows", json::array()}};
    if (!Each(db, "PRAGMA table_info(" + Quote(name) + ");", why,
              [&](sqlite3_stmt* st) { t["columns"].push_back(ColumnText(st, 1)); return true; }))
      return false;
    // Rows are plain arrays in column order, without names. MakeTable's INSERT depends on that
    // order.
    if (!Each(db, "SELECT * FROM " + Quote(name) + ";", why, [&](sqlite3_stmt* st) {
          json row = json::array();
          for (int i = 0; i < sqlite3_column_count(st); ++i) row.push_back(CellOf(st, i));
          t["rows"].push_back(std::move(row));
          return true;
        }))
      return false;
    tables[name] = std::move(t);
  }
  return true;
}

// Only what a single CREATE TABLE of the named table does: its entry in the schema
// table and the index SQLite makes for its keys.
int CreateTableOnly(void* table, int action, const char* a, const char* b, const char*, const char*) {
  // The meaning of `a` and `b` depends on the action: for a table `a` is its name, for an index
  // `a` is the index and `b` its table. SQLite passes null for arguments an action does not use,
  // so `is` tests for that.
  const std::string& name = *static_cast<const std::string*>(table);
  auto is = [](const char* s, std::string_view v) { return s && v == s; };
  bool schemaTable = is(a, "sqlite_master") || is(a, "sqlite_schema");
  switch (action) {
    case SQLITE_CREATE_TABLE: return is(a, name) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_CREATE_INDEX:
      return a && std::string_view(a).rfind("sqlite_autoindex_", 0) == 0 && is(b, name) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_INSERT:
    // Creating a table writes its row in the schema table, so these writes must pass there. Writes
    // to other tables are denied, the new one included.
    case SQLITE_UPDATE: return schemaTable ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_READ: return schemaTable || is(a, name) ? SQLITE_OK : SQLITE_DENY;
    // Anything not listed, such as the SELECT in CREATE TABLE ... AS SELECT, makes the prepare
    // fail.
    default: return SQLITE_DENY;
  }
}

// Checks the entry's shape, runs its layout under the authorizer, compares the resulting columns,
// then inserts the rows. A failure can leave the table half filled, so `db` must be a database the
// caller throws away.
bool MakeTable(sqlite3* db, const std::string& name, const json& t, std::string& why) {
  auto bad = [&](const std::string& what) {
    why = "table " + Quote(name) + ": " + what;
    return false;
  };
  if (!t.is_object() || !t.contains("schema") || !t["schema"].is_string() || !t.contains("columns") ||
      !t["columns"].is_array() || !t.contains("rows") || !t["rows"].is_array())
    return bad("needs a schema, columns and rows");
  if (name.empty() || name.rfind("sqlite_", 0) == 0) return bad("is not a name a store may use");
  // A named copy, because `tail` points into this text after the prepare.
  const std::string schema = t["schema"].get<std::string>();
  sqlite3_stmt* st = nullptr;
  const char* tail = nullptr;
  sqlite3_set_authorizer(db, CreateTableOnly, const_cast<std::string*>(&name));
  int rc = sqlite3_prepare_v2(db, schema.c_str(), int(schema.size()), &st, &tail);
  // Prepare compiles just the first statement and leaves the rest in `tail`. A closing semicolon
  // or blanks are accepted; "CREATE TABLE t(x); DROP TABLE t" leaves " DROP TABLE t" and is
  // refused. `st` is null when the text held no statement at all.
  bool single = rc == SQLITE_OK && st && std::string_view(tail).find_first_not_of(" \t\r\n;") == std::string_view::npos;
  if (single) rc = sqlite3_step(st);
  sqlite3_finalize(st);
  sqlite3_set_authorizer(db, nullptr, nullptr);
  if (!single || rc != SQLITE_DONE) return bad("its layout is not one plain CREATE TABLE statement of that table");
  std::vector<std::string> columns, expected;
  std::string ignored;
  Each(db, "PRAGMA table_info(" + Quote(name) + ");", ignored,
       [&](sqlite3_stmt* s) { columns.push_back(ColumnText(s, 1)); return true; });
  for (auto& c : t["columns"]) {
    if (!c.is_string()) return bad("a column name is not text");
    expected.push_back(c.get<std::string>());
  }
  // Names and order must both match, because values are inserted by position: columns a, b listed
  // as b, a would put values in the wrong places.
  if (columns != expected) return bad("its columns do not match its layout");
  std::string insert = "INSERT INTO " + Quote(name) + " VALUES (";
  for (size_t i = 0; i < columns.size(); ++i) insert += i ? ", ?" : "?";
  insert += ");";
  if (sqlite3_prepare_v2(db, insert.c_str(), -1, &st, nullptr) != SQLITE_OK) return bad(sqlite3_errmsg(db));
  size_t n = 0;
  for (auto& row : t["rows"]) {
    ++n;
    if (!row.is_array() || row.size() != columns.size()) {
      sqlite3_finalize(st);
      return bad("row " + std::to_string(n) + " does not have " + std::to_string(columns.size()) + " values");
    }
    // Makes the statement ready for the next row. Old bindings survive a reset, but the size check
    // above ensures that each parameter is bound anew.
    sqlite3_reset(st);
    for (size_t i = 0; i < row.size(); ++i) {
      const json& v = row[i];
      int at = int(i + 1);
      // Lives for this one value, so the bind must copy it (SQLITE_TRANSIENT) before the step
      // runs.
      std::string blob;
      if (v.is_null()) sqlite3_bind_null(st, at);
      else if (v.is_number_integer()) sqlite3_bind_int64(st, at, v.get<int64_t>());
      else if (v.is_number_float()) sqlite3_bind_double(st, at, v.get<double>());
      else if (v.is_string()) sqlite3_bind_text(st, at, v.get_ref<const std::string&>().c_str(),
                                                int(v.get_ref<const std::string&>().size()), SQLITE_TRANSIENT);
      else if (v.is_object() && v.size() == 1 && v.contains("blob") && v["blob"].is_string() &&
               Unbase64(v["blob"].get<std::string>(), blob))
        sqlite3_bind_blob(st, at, blob.data(), int(blob.size()), SQLITE_TRANSIENT);
      else {
        // Reached by booleans, arrays, objects of another shape and blobs with bad Base64. CellOf
        // writes none of these.
        sqlite3_finalize(st);
        return bad("row " + std::to_string(n) + " holds a value of no stored kind");
      }
    }
    // The table's own constraints speak here: a duplicate key or a NULL in a NOT NULL column stops
    // the import with the row's number, counted from 1.
    if (sqlite3_step(st) != SQLITE_DONE) {
      std::string e = sqlite3_errmsg(db);
      sqlite3_finalize(st);
      return bad("row " + std::to_string(n) + ": " + e);
    }
  }
  sqlite3_finalize(st);
  return true;
}

// Whole seconds, so two calls within one second give the same text; ImportSave adds a number when
// the name is taken.
std::string Stamp() {
  return std::to_string(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

// Checks the document whole; the tables on success, else why not.
bool ReadDocument(const std::string& inFile, json& tables, std::string& why) {
  std::error_code ec;
  if (!fs::is_regular_file(inFile, ec)) {
    why = "there is no file " + inFile;
    return false;
  }
  // If the size cannot be read, file_size returns the largest value of its type, so that case is
  // refused here too.
  if (fs::file_size(inFile, ec) > kMaxFileBytes) {
    why = "the file is larger than any save (over 256 MiB)";
    return false;
  }
  std::ifstream in(inFile, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    why = "the file could not be read";
    return false;
  }
  json doc;
  try {
    doc = json::parse(text.str());
  } catch (const json::parse_error& e) {
    why = "the file is not a whole JSON document (damaged or cut short near byte " + std::to_string(e.byte) + ")";
    return false;
  } catch (const json::out_of_range&) {
    // Valid JSON can still hold a number beyond a double's range, such as 1e999; the parser
    // reports it with this exception, not parse_error.
    why = "the file holds a number too large for any save";
    return false;
  }
  if (!doc.is_object() || !doc.contains("format") || doc["format"] != kFormatName) {
    why = "the file is not a Velmira save";
    return false;
  }
  if (!doc.contains("version") || !doc["version"].is_number_integer()) {
    why = "the save has no format version";
    return false;
  }
  // Judged before the tables and the checksum, so a save in a newer format is named as such and
  // not reported as damaged.
  if (int64_t v = doc["version"].get<int64_t>(); v != kFormatVersion) {
    why = v > kFormatVersion ? "the save was made by a newer version of the game (format " + std::to_string(v) +
                                   ", this one reads " + std::to_string(kFormatVersion) + ")"
                             : "the save's format version " + std::to_string(v) + " is not one this game knows";
    return false;
  }
  if (!doc.contains("tables") || !doc["tables"].is_object()) {
    why = "the save holds no tables";
    return false;
  }
  // Computed again from the parsed tables, so a change of spacing or indentation alone does not
  // fail it, while a changed value does.
  if (!doc.contains("checksum") || !doc["checksum"].is_string() || doc["checksum"] != Checksum(doc["tables"])) {
    why = "the save's checksum does not match its contents (the file was changed or damaged)";
    return false;
  }
  if (!doc["tables"].contains("prefs")) {
    why = "the save holds no preferences table";
    return false;
  }
  tables = std::move(doc["tables"]);
  return true;
}

}  // namespace

// FNV-1a: it catches a changed or cut document; it is no seal against a forger,
// which is why an import trusts nothing else the file holds either.
std::string ChecksumOf(const std::string& tablesText) {
  uint64_t h = 1469598103934665603ull;
  // The bytes are unsigned so that those above 127 are not sign-extended into the high bits, which
  // would change the sum. The multiplication wraps modulo 2^64 by design.
  for (unsigned char c : tablesText) h = (h ^ c) * 1099511628211ull;
  return "fnv1a64:" + Hex64(h);
}

Outcome ExportSave(const std::string& dbFile, const std::string& outFile) {
  std::error_code ec;
  if (!fs::is_regular_file(dbFile, ec)) return Refused("there is no saved game at " + dbFile);
  Db src;
  std::string why;
  // Read-only, so an export cannot create or alter a store.
  if (sqlite3_open_v2(dbFile.c_str(), &src.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    return Refused("the store " + dbFile + " cannot be opened (" + src.Error() + ")");
  // Waits up to five seconds for another connection's lock before giving up.
  sqlite3_busy_timeout(src.db, 5000);
  json tables;
  // One read transaction: every table as of one moment.
  bool ok = sqlite3_exec(src.db, "BEGIN;", nullptr, nullptr, nullptr) == SQLITE_OK && DumpTables(src.db, tables, why);
  sqlite3_exec(src.db, "COMMIT;", nullptr, nullptr, nullptr);
  if (!ok) return Refused("the store " + dbFile + " cannot be read (" + (why.empty() ? src.Error() : why) + ")");
  // ReadDocument demands the same table, so a store without it is refused now and not at a later
  // import.
  if (!tables.contains("prefs")) return Refused("the store " + dbFile + " holds no preferences table");
  json doc{{"format", kFormatName}, {"version", kFormatVersion}, {"checksum", Checksum(tables)}, {"tables", tables}};
  if (!WriteFileAtomically(outFile, doc.dump(1) + "\n", why)) return Refused("cannot write " + outFile + " (" + why + ")");
  size_t rows = 0;
  for (auto& [name, t] : tables.items()) rows += t["rows"].size();
  return {true, "Exported " + std::to_string(tables.size()) + " tables (" + std::to_string(rows) + " rows) to " + outFile,
          {}};
}

Outcome ImportSave(const std::string& dbFile, const std::string& inFile) {
  json tables;
  std::string why;
  if (!ReadDocument(inFile, tables, why)) return Refused(inFile + ": " + why + "; nothing was changed");
  std::error_code ec;
  fs::create_directories(fs::path(dbFile).parent_path(), ec);
  // Built whole in a scratch file first: a bad table stops the import before the store is touched.
  const std::string scratch = dbFile + ".import-" + std::to_string(::getpid());
  // Declared before `in`, so it is destroyed after it: the connection closes first, then the
  // scratch file and its journal go, on each way out of the function.
  struct Remove {
    std::string f;
    ~Remove() { std::error_code e; fs::remove(f, e); fs::remove(f + "-journal", e); }
  } removeScratch{scratch};
  // A file left by an earlier process with the same id would already hold tables, and the CREATE
  // TABLE statements would fail.
  fs::remove(scratch, ec);
  Db in;
  if (sqlite3_open_v2(scratch.c_str(), &in.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    return Refused("cannot make " + scratch + " (" + in.Error() + "); nothing was changed");
  // One transaction for all tables spares a commit, with its wait on the disk, for each inserted
  // row.
  sqlite3_exec(in.db, "BEGIN;", nullptr, nullptr, nullptr);
  for (auto& [name, t] : tables.items())
    if (!MakeTable(in.db, name, t, why)) return Refused(inFile + ": " + why + "; nothing was changed");
  if (sqlite3_exec(in.db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK)
    return Refused("cannot write " + scratch + " (" + in.Error() + "); nothing was changed");

  Db live;
  if (sqlite3_open_v2(dbFile.c_str(), &live.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    return Refused("the store " + dbFile + " cannot be opened (" + live.Error() + "); nothing was changed");
  sqlite3_busy_timeout(live.db, 5000);
  // The replaced store, whole and consistent (its WAL included), beside it.
  std::string backup = dbFile + ".before-import-" + Stamp();
  // VACUUM INTO will not write into a file that already has content. If the stamped name is taken,
  // the next tries end in -2, -3 and so on.
  for (int n = 2; fs::exists(backup, ec); ++n) backup = dbFile + ".before-import-" + Stamp() + "-" + std::to_string(n);
  std::string vacuum = "VACUUM INTO '";
  // The path stands inside an SQL string literal, so a quote in a folder name is doubled: it's
  // becomes it''s.
  for (char c : backup) vacuum += c == '\'' ? std::string("''") : std::string(1, c);
  vacuum += "';";
  if (sqlite3_exec(live.db, vacuum.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    return Refused("the current store cannot be backed up (" + live.Error() + "); nothing was changed");
  // SQLite's backup copies every page in one write transaction of the live store.
  sqlite3_backup* copy = sqlite3_backup_init(live.db, "main", in.db, "main");
  if (!copy) return Refused("the store cannot be replaced (" + live.Error() + "); nothing was changed");
  // -1 asks for all pages in one step. Any result but SQLITE_DONE, such as a lock held by another
  // connection, means the copy did not complete.
  int rc = sqlite3_backup_step(copy, -1);
  // Must run before either return: it frees the copy and rolls back an unfinished write to the
  // live store.
  sqlite3_backup_finish(copy);
  if (rc != SQLITE_DONE)
    return Refused("the store cannot be replaced (" + std::string(sqlite3_errstr(rc)) + "); nothing was changed");
  size_t rows = 0;
  for (auto& [name, t] : tables.items()) rows += t["rows"].size();
  return {true,
          "Imported " + std::to_string(tables.size()) + " tables (" + std::to_string(rows) + " rows) from " + inFile +
              "; the previous store is kept as " + backup,
          backup};
}

}  // namespace vel::save

namespace vel {

save::Outcome FolderSaveFiles::Import() {
  save::Outcome r = save::ImportSave(dbFile_, file_);
  // After a refusal the store is as it was, so the preferences in use need no new read.
  if (r.ok) engine_.prefs.Reload();
  return r;
}

}  // namespace vel
