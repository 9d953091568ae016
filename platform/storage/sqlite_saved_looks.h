// Saved looks in the preference store's SQLite file, in a table of their own
// (`looks`: scene, slot, code), on the store's connection: every change is
// committed before it returns, failures are logged like the store's. Where the
// store cannot be written (read-only, locked, full) the looks are kept in memory
// and written with the store's next successful save.
#pragma once
#include "platform/storage/saved_looks.h"
#include "platform/storage/sqlite_prefs.h"

namespace vel {

class SqliteSavedLooks : public SavedLooks {
 public:
  // Reads the table (making it when new); `store` must outlive this.
  explicit SqliteSavedLooks(SqlitePrefBackend& store);
  bool Put(const std::string& scene, int slot, const std::string& code) override;
  bool Remove(const std::string& scene, int slot) override;

 private:
  SqlitePrefBackend& store_;
};

}  // namespace vel
