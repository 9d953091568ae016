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

// The store `dbFile` to and from `file`; an import makes the engine's preferences read it again.
class FolderSaveFiles : public SaveFiles {
 public:
  FolderSaveFiles(Engine& engine, std::string dbFile, std::string file)
      : engine_(engine), dbFile_(std::move(dbFile)), file_(std::move(file)) {}
  std::string File() const override { return file_; }
  save::Outcome Export() override { return save::ExportSave(dbFile_, file_); }
  save::Outcome Import() override;

 private:
  Engine& engine_;
  std::string dbFile_, file_;
};

}  // namespace vel
