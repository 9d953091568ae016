// What the platform tests share: a temp folder, and the program run headless.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <iterator>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vel::testing {

// A fresh folder under the test temp dir, removed with the object.
struct PlatformTempDir {
  std::filesystem::path path;
  PlatformTempDir() {
    std::string t = (std::filesystem::path(::testing::TempDir()) / "velmira-platform-XXXXXX").string();
    path = ::mkdtemp(t.data()) ? std::filesystem::path(t) : std::filesystem::path();
  }
  ~PlatformTempDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path Write(const std::filesystem::path& rel, const std::string& text) const {
    std::filesystem::create_directories((path / rel).parent_path());
    std::ofstream(path / rel, std::ios::binary) << text;
    return path / rel;
  }
};

struct ProgramExit {
  int code = -1;  // 124: killed by the timeout
  std::string out, err;
};

inline std::string ShellWord(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs the program headless with its data and HOME in a temp folder; the timeout
// ends one that would hang.
inline ProgramExit RunHeadless(const std::vector<std::string>& args) {
  PlatformTempDir home;
  std::string cmd = "env HOME=" + ShellWord(home.path.string()) +
                    " XDG_DATA_HOME= XDG_CONFIG_HOME= XDG_PICTURES_DIR= timeout 30 " + ShellWord(VELMIRA_BINARY) +
                    " --headless --data-dir " + ShellWord((home.path / "data").string());
  for (const auto& a : args) cmd += " " + ShellWord(a);
  cmd += " 2>" + ShellWord((home.path / "stderr").string());
  ProgramExit r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  int status = ::pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(home.path / "stderr", std::ios::binary);
  r.err.assign(std::istreambuf_iterator<char>(err), {});
  return r;
}

}  // namespace vel::testing
