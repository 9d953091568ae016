// The whole save moved to and from one file, as the settings panel offers it: the
// program provides it (Engine::Provide<SaveFiles>) for its data folder.
#pragma once
#include <string>

#include "platform/storage/save_transfer.h"

namespace vel {

class SaveFiles {
 public:
  virtual ~SaveFiles() = default;
  // Where the panel's export goes and its import comes from.
  virtual std::string File() const = 0;
  virtual save::Outcome Export() = 0;
  // On success the running game's preferences are read again from the new store.
  virtual save::Outcome Import() = 0;
};

class Engine;
class SqlitePrefBackend;

// The store `dbFile` to and from `file`; an import makes the engine's preferences
// read it again. `store` is the game's open store of that file, if it has one:
// it holds the file locked, so both go through its connection.
class FolderSaveFiles : public SaveFiles {
 public:
  FolderSaveFiles(Engine& engine, std::string dbFile, std::string file, const SqlitePrefBackend* store = nullptr)
      : engine_(engine), dbFile_(std::move(dbFile)), file_(std::move(file)), store_(store) {}
  std::string File() const override { return file_; }
  save::Outcome Export() override;
  save::Outcome Import() override;

 private:
  Engine& engine_;
  std::string dbFile_, file_;
  const SqlitePrefBackend* store_;
};

}  // namespace vel
