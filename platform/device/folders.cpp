#include "platform/device/folders.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace vel::device {

namespace fs = std::filesystem;

bool IsPlainName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  });
}

fs::path Folders::Cache() {
  if (data_.empty()) return {};
  fs::path cache = data_ / "cache";
  std::error_code ec;
  fs::create_directories(cache, ec);
  return ec ? fs::path() : cache;
}

// Names are checked before anything is made, and each level is made only when it
// is not a link: a link inside the folder could lead a write, or a mkdir, out.
fs::path Folders::FileIn(Folder folder, std::string_view subfolder, std::string_view file, std::string& error) {
  if (!IsPlainName(file)) {
    error = "not a plain file name";
    return {};
  }
  std::vector<std::string_view> names;
  for (size_t at = 0; at < subfolder.size();) {
    size_t end = std::min(subfolder.find('/', at), subfolder.size());
    names.push_back(subfolder.substr(at, end - at));
    if (!IsPlainName(names.back())) {
      error = "not a folder of plain names";
      return {};
    }
    at = end + 1;  // past a trailing '/' the loop ends: harmless
  }
  fs::path dir = folder == Folder::Data ? data_ : folder == Folder::Pictures ? pictures_ : Cache();
  if (dir.empty()) {
    error = "no such folder here";
    return {};
  }
  std::error_code ec;
  fs::create_directories(dir, ec);  // the folder itself may be a link: the user's choice
  names.push_back(file);
  for (size_t i = 0; i < names.size(); ++i) {
    dir /= std::string(names[i]);
    if (fs::is_symlink(fs::symlink_status(dir, ec))) {
      error = "a link inside the folder: " + dir.string();
      return {};
    }
    if (i + 1 == names.size()) break;
    if (!fs::is_directory(dir, ec)) fs::create_directory(dir, ec);
    if (!fs::is_directory(dir, ec)) {
      error = "cannot make the folder " + dir.string();
      return {};
    }
  }
  return dir;
}

UserEnvironment UserEnvironment::FromProcess() {
  auto get = [](const char* name) {
    const char* v = std::getenv(name);
    return std::string(v ? v : "");
  };
  return {get("HOME"), get("XDG_CONFIG_HOME"), get("XDG_PICTURES_DIR")};
}

namespace {

// XDG_PICTURES_DIR="$HOME/Bilder" or "/absolute": the only two forms the file has.
std::string FromUserDirs(const fs::path& file, const std::string& home) {
  std::ifstream in(file);
  std::string line, found;
  while (std::getline(in, line)) {
    const std::string key = "XDG_PICTURES_DIR=\"";
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line.compare(at, key.size(), key) != 0) continue;
    std::string value;
    size_t i = at + key.size();
    for (; i < line.size() && line[i] != '"'; ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) ++i;
      value += line[i];
    }
    if (i >= line.size()) continue;  // no closing quote
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
      if (home.empty()) continue;
      value = home + value.substr(5);
    }
    if (!value.empty() && value.front() == '/') found = value;  // the last one holds, as in a shell
  }
  return found;
}

}  // namespace

fs::path PicturesFolder(const RunSettings& s, const UserEnvironment& env, const fs::path& data) {
  if (s.pictures_dir) return *s.pictures_dir;
  if (!env.xdgPicturesDir.empty() && env.xdgPicturesDir.front() == '/') return env.xdgPicturesDir;
  fs::path config = !env.xdgConfigHome.empty() && env.xdgConfigHome.front() == '/' ? fs::path(env.xdgConfigHome)
                    : !env.home.empty() ? fs::path(env.home) / ".config"
                                        : fs::path();
  if (!config.empty())
    if (std::string dir = FromUserDirs(config / "user-dirs.dirs", env.home); !dir.empty()) return dir;
  if (!env.home.empty()) return fs::path(env.home) / "Pictures";
  return data / "Pictures";
}

}  // namespace vel::device
