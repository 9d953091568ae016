// Tests that run the program itself: a temp folder, shell quoting, and a run with
// its standard output and error apart.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vel::testing {

// A fresh folder under the test temp dir, removed with the object.
struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    std::string t = (std::filesystem::path(::testing::TempDir()) / "velmira-test-XXXXXX").string();
    path = ::mkdtemp(t.data()) ? std::filesystem::path(t) : std::filesystem::path();
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  TempFolder(const TempFolder&) = delete;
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

// Runs a shell command line (its own redirections must leave both streams alone).
inline ProgramExit RunCommand(const std::string& command) {
  TempFolder scratch;
  ProgramExit r;
  FILE* p = ::popen((command + " 2>" + ShellWord((scratch.path / "stderr").string())).c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  int status = ::pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(scratch.path / "stderr", std::ios::binary);
  r.err.assign(std::istreambuf_iterator<char>(err), {});
  return r;
}

// Runs the program headless with its data and HOME in a temp folder; the timeout
// ends one that would hang.
inline ProgramExit RunHeadless(const std::vector<std::string>& args) {
  TempFolder home;
  std::string cmd = "env HOME=" + ShellWord(home.path.string()) +
                    " XDG_DATA_HOME= XDG_CONFIG_HOME= XDG_PICTURES_DIR= timeout 30 " + ShellWord(VELMIRA_BINARY) +
                    " --headless --data-dir " + ShellWord((home.path / "data").string());
  for (const auto& a : args) cmd += " " + ShellWord(a);
  return RunCommand(cmd);
}

}  // namespace vel::testing
