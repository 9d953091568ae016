// Preferences in an SQLite file. Every write is committed before it returns, so
// a killed process loses nothing already set. A file that cannot be read is moved
// aside (named in the log) and the game starts from defaults.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/prefs.h"

struct sqlite3;

namespace vel {

class SqlitePrefBackend : public PrefBackend {
 public:
  // `log` receives the lines about damaged or unwritable files.
  static std::unique_ptr<SqlitePrefBackend> Open(const std::string& file,
                                                 std::function<void(const std::string&)> log);
  ~SqlitePrefBackend() override;

  std::map<std::string, PrefValue> LoadAll() override;
  bool Write(const std::string& key, const PrefValue& value) override;
  bool Erase(const std::string& key) override;
  bool EraseAll() override;

  // Where a damaged file was moved, if one was.
  const std::string& movedAside() const { return movedAside_; }

 private:
  SqlitePrefBackend() = default;
  bool Exec(const char* sql);
  void Fail(const std::string& what);
  sqlite3* db_ = nullptr;
  std::string file_, movedAside_;
  std::function<void(const std::string&)> log_;
};

}  // namespace vel
