// Play scripts: a plain text file, one command a line, driving scenes headless.
//
//   seed N | load SCENE | frames N | wait SECONDS
//   tap NAME-OR-PATH | call TYPE.OPERATION [ARG]
//   pref set int|float|string KEY VALUE
//   expect pref KEY VALUE | expect pref KEY between MIN MAX | expect pref KEY divisible-by N
//   expect active NAME-OR-PATH true|false | expect scene NAME
//   expect self NAME-OR-PATH true|false     (its own active flag, parents aside)
//   expect button NAME-OR-PATH true|false   (button enabled and interactable, parents aside)
//   expect text NAME-OR-PATH "TEXT" | expect log "TEXT"
//   dump prefs | dump tree
//
// `#` starts a comment; a word with blanks is double-quoted (\" and \\ escape).
// Numbers are decimal and must fit: frames 0 to 10^8, wait 0 to 10^6 seconds, seed
// 0 to 2^64-1, pref int a 32-bit int, float and between finite ("1.5", "-3", "2e3").
// A script file is a regular file of 4 MiB at most.
// The run stops at the first malformed or failed line with a message naming it;
// bytes that are not text are shown escaped (\xff).
#pragma once
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace vel {

class Engine;

struct ScriptResult {
  bool ok = true;
  int line = 0;          // the failed line, 1-based
  std::string message;   // "line 7: expect pref TotalCoins 3: found 0"
};

// Splits one line into words; false (and `error`) on an unterminated quote.
bool SplitScriptLine(const std::string& line, std::vector<std::string>& words, std::string& error);

class ScriptRunner {
 public:
  ScriptRunner(Engine& e, std::ostream& out) : engine_(e), out_(out) {}
  ScriptResult RunFile(const std::string& path);
  ScriptResult RunText(const std::string& text);
  // One command; empty string when it held, else what went wrong.
  std::string RunCommand(const std::vector<std::string>& words);
  // Extra commands a backend adds (the desktop adds `screenshot FILE`).
  std::function<std::string(const std::vector<std::string>&)> extension;
  // Frames the run may still step (negative: no limit). Once spent, a `frames` or
  // `wait` line fails: the fuzzer's bound on one input.
  long long frameBudget = -1;

 private:
  Engine& engine_;
  std::ostream& out_;
};

// The loaded scenes' objects with their active flags and texts, as JSON text.
std::string DumpTree(Engine& e);
// The whole preference store as one JSON object.
std::string DumpPrefs(Engine& e);

}  // namespace vel
