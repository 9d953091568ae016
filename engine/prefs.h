// The preference store: int, float and string values under case-sensitive keys,
// kept by a storage backend. Every write reaches the backend before it returns.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace vel {

using PrefValue = std::variant<int, float, std::string>;

class PrefBackend {
 public:
  virtual ~PrefBackend() = default;
  virtual std::map<std::string, PrefValue> LoadAll() = 0;
  // Each returns false when the value could not be stored (the store logs why).
  virtual bool Write(const std::string& key, const PrefValue& value) = 0;
  virtual bool Erase(const std::string& key) = 0;
  virtual bool EraseAll() = 0;
};

class MemoryPrefBackend : public PrefBackend {
 public:
  std::map<std::string, PrefValue> LoadAll() override { return values; }
  bool Write(const std::string& k, const PrefValue& v) override { values[k] = v; return true; }
  bool Erase(const std::string& k) override { values.erase(k); return true; }
  bool EraseAll() override { values.clear(); return true; }
  std::map<std::string, PrefValue> values;
};

class PrefStore {
 public:
  explicit PrefStore(std::unique_ptr<PrefBackend> backend = nullptr);
  PrefStore(const PrefStore&) = delete;  // the last read points into this store's values
  PrefStore& operator=(const PrefStore&) = delete;
  void SetBackend(std::unique_ptr<PrefBackend> backend);
  // Reads every value again from the backend (its store was replaced underneath).
  void Reload() {
    recentSet_ = false;
    values_ = backend_->LoadAll();
  }

  // A missing key, or one holding another type, reads as the default.
  int GetInt(const std::string& key, int def = 0) const;
  float GetFloat(const std::string& key, float def = 0) const;
  std::string GetString(const std::string& key, const std::string& def = {}) const;
  void SetInt(const std::string& key, int v) { Set(key, v); }
  void SetFloat(const std::string& key, float v) { Set(key, v); }
  void SetString(const std::string& key, const std::string& v) { Set(key, v); }
  bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
  void DeleteKey(const std::string& key);
  void DeleteAll();
  const std::map<std::string, PrefValue>& all() const { return values_; }

 private:
  using Values = std::map<std::string, PrefValue>;
  void Set(const std::string& key, PrefValue v);
  // Counters are read every frame, mostly the same key again: the last key found is
  // kept (a map's entries stay put until erased; erasing or reloading forgets it).
  Values::const_iterator Find(const std::string& key) const;
  std::unique_ptr<PrefBackend> backend_;
  Values values_;
  mutable Values::const_iterator recent_;
  mutable bool recentSet_ = false;
};

}  // namespace vel
