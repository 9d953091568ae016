/*
 * Each change goes to the in-memory looks first and then to the store, so a failed save still
 * leaves the look changed for this run.
 */
#include "platform/storage/sqlite_saved_looks.h"

namespace vel {

SqliteSavedLooks::SqliteSavedLooks(SqlitePrefBackend& store) : store_(store) { looks_ = store_.LoadLooks(); }

bool SqliteSavedLooks::Put(const std::string& scene, int slot, const std::string& code) {
  SavedLooks::Put(scene, slot, code);
  return store_.SaveLook(scene, slot, code);
}

bool SqliteSavedLooks::Remove(const std::string& scene, int slot) {
  SavedLooks::Remove(scene, slot);
  return store_.SaveLook(scene, slot, std::nullopt);
}

}  // namespace vel
