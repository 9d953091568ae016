#include "platform/storage/sqlite_saved_looks.h"

#include <sqlite3.h>

namespace vel {

namespace {
std::string Column(sqlite3_stmt* st, int column) {
  const unsigned char* p = sqlite3_column_text(st, column);
  return p ? reinterpret_cast<const char*>(p) : "";
}

void Bind(sqlite3_stmt* st, int at, const std::string& text) {
  sqlite3_bind_text(st, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}
}  // namespace

SqliteSavedLooks::SqliteSavedLooks(SqlitePrefBackend& store) : store_(store) {
  if (store_.readOnly()) return;
  if (sqlite3_stmt* st = store_.Prepare(
          "CREATE TABLE IF NOT EXISTS looks (scene TEXT NOT NULL, slot INTEGER NOT NULL, code TEXT NOT NULL, "
          "PRIMARY KEY (scene, slot));",
          "making the looks table"))
    if (!store_.Finish(st, "making the looks table")) return;
  sqlite3_stmt* st = store_.Prepare("SELECT scene, slot, code FROM looks;", "reading the looks");
  if (!st) return;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) looks_[{Column(st, 0), sqlite3_column_int(st, 1)}] = Column(st, 2);
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) store_.Fail("reading the looks");
}

bool SqliteSavedLooks::Put(const std::string& scene, int slot, const std::string& code) {
  SavedLooks::Put(scene, slot, code);
  sqlite3_stmt* st =
      store_.Prepare("INSERT OR REPLACE INTO looks (scene, slot, code) VALUES (?1, ?2, ?3);", "saving a look");
  if (!st) return false;
  Bind(st, 1, scene);
  sqlite3_bind_int(st, 2, slot);
  Bind(st, 3, code);
  return store_.Finish(st, "saving a look");
}

bool SqliteSavedLooks::Remove(const std::string& scene, int slot) {
  SavedLooks::Remove(scene, slot);
  sqlite3_stmt* st = store_.Prepare("DELETE FROM looks WHERE scene = ?1 AND slot = ?2;", "deleting a look");
  if (!st) return false;
  Bind(st, 1, scene);
  sqlite3_bind_int(st, 2, slot);
  return store_.Finish(st, "deleting a look");
}

}  // namespace vel
