/*
 * Serves typed reads from a map loaded whole from the backend, and passes each change to the
 * backend before altering the map. Reads go through Find, which remembers the last entry found as
 * an iterator into that map. Code that erases or replaces entries must therefore also reset
 * recentSet_, or a later read would follow a dead iterator.
 */
#include "prefs.h"

namespace vel {

PrefStore::PrefStore(std::unique_ptr<PrefBackend> backend) { SetBackend(std::move(backend)); }

void PrefStore::SetBackend(std::unique_ptr<PrefBackend> backend) {
  backend_ = backend ? std::move(backend) : std::make_unique<MemoryPrefBackend>();
  recentSet_ = false;
  values_ = backend_->LoadAll();
}

PrefStore::Values::const_iterator PrefStore::Find(const std::string& key) const {
  if (recentSet_ && recent_->first == key) return recent_;
  auto it = values_.find(key);
  if (it != values_.end()) {
    recent_ = it;
    recentSet_ = true;
  }
  return it;
}

int PrefStore::GetInt(const std::string& key, int def) const {
  auto it = Find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return def;
}

float PrefStore::GetFloat(const std::string& key, float def) const {
  auto it = Find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return def;
}

std::string PrefStore::GetString(const std::string& key, const std::string& def) const {
  auto it = Find(key);
  if (it == values_.end()) return def;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return def;
}

// Overwriting keeps the key's map node, so recent_ stays valid and reads the new value without a
// reset.
void PrefStore::Set(const std::string& key, PrefValue v) {
  backend_->Write(key, v);
  values_[key] = std::move(v);
}

void PrefStore::DeleteKey(const std::string& key) {
  backend_->Erase(key);
  recentSet_ = false;
  values_.erase(key);
}

void PrefStore::DeleteAll() {
  backend_->EraseAll();
  recentSet_ = false;
  values_.clear();
}

}  // namespace vel
