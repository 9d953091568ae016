// The folders the game may write in: its data folder (--data-dir), a cache folder
// under it, and the user's pictures folder (the gallery). Callers name files inside
// them, never paths: every name is checked, so nothing from a caller (a remote
// setting, a player's text) can point a write elsewhere.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/settings/settings.h"

namespace vel::device {

enum class Folder { Data, Cache, Pictures };

// A plain file name: not empty, not "." or "..", no '/' or '\', no control
// characters, 255 bytes at most.
bool IsPlainName(std::string_view name);

class Folders {
 public:
  Folders() = default;  // before a run provides its own: no folder, every write refused
  Folders(std::filesystem::path data, std::filesystem::path pictures)
      : data_(std::move(data)), pictures_(std::move(pictures)) {}
  const std::filesystem::path& Data() const { return data_; }
  const std::filesystem::path& Pictures() const { return pictures_; }
  // <data>/cache, made on first use; empty when it cannot be made.
  std::filesystem::path Cache();
  // Where `file` goes in `folder`, inside `subfolder` (plain names joined by '/',
  // may be empty); the folders on the way are made. Empty, and `error` says why,
  // when a name is refused, a folder cannot be made, or a link lies below `folder`
  // on the way (it could lead the write out).
  std::filesystem::path FileIn(Folder folder, std::string_view subfolder, std::string_view file, std::string& error);

 private:
  std::filesystem::path data_, pictures_;
};

// What the pictures folder is found from: the process environment by default.
struct UserEnvironment {
  std::string home, xdgConfigHome, xdgPicturesDir;
  static UserEnvironment FromProcess();
};

// `pictures_dir` from the settings, else $XDG_PICTURES_DIR, else XDG_PICTURES_DIR
// in $XDG_CONFIG_HOME/user-dirs.dirs (~/.config when unset; read as xdg-user-dir
// does, "$HOME/..." or an absolute path), else ~/Pictures; <data>/Pictures
// without a home.
std::filesystem::path PicturesFolder(const RunSettings& s, const UserEnvironment& env,
                                     const std::filesystem::path& data);

}  // namespace vel::device
