// Play scripts: a plain text file, one command a line, driving scenes headless
// (or in the window, which adds its own commands).
//
// Every command is a row of a table: its words, its usage, its handler and one
// line of help (`expect sprite NAME-OR-PATH PATH` checks the picture an image
// shows, by its resource path). The built-in rows are ScriptCommands() (script.cpp); a backend adds
// rows to its runner (the window's `screenshot FILE`). Usage messages and the
// listing come from the rows. The listing (ListScriptCommands: `velmira
// --script-help`, docs/script-commands.md) also states the format: comments,
// quoting, number ranges, the size cap. The run stops at the first malformed or
// failed line with a message naming it; bytes that are not text are shown escaped.
// `key NAME` presses a key headless as the window would (Escape closes the topmost
// pop-up first, Tab / Shift+Tab / the arrows move the focus ring, Enter and Space
// press the focused button); `expect focus` reads where the ring is.
#pragma once
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace vel {

class Engine;
class ScriptRunner;
struct ScriptCommand;

struct ScriptResult {
  bool ok = true;
  int line = 0;          // the failed line, 1-based
  std::string message;   // "line 7: expect pref TotalCoins 3: found 0"
};

// Splits one line into words; false (and `error`) on an unterminated quote.
bool SplitScriptLine(const std::string& line, std::vector<std::string>& words, std::string& error);

// What a handler is given: one line's words (the command's own words first) and
// where it runs.
struct ScriptLine {
  ScriptRunner& runner;
  Engine& engine;
  std::ostream& out;  // dumps go here
  const std::vector<std::string>& words;
  const ScriptCommand& command;
  // The answer to a line of the wrong shape: "usage: " and the command's usage.
  std::string Usage() const;
};

// Empty when the line held, else what went wrong (the runner adds the line).
using ScriptHandler = std::function<std::string(const ScriptLine&)>;

struct ScriptCommand {
  std::string name;   // the words that choose it: "tap", "expect pref"; the longest match wins
  std::string usage;  // how it is written: "tap NAME-OR-PATH"
  size_t words = 0;   // when not 0, a line of another length gets the usage without running
  ScriptHandler run;
  std::string help;   // what it does, for the listing; empty: not listed
};

// The built-in commands, in the order they are listed.
const std::vector<ScriptCommand>& ScriptCommands();

// The format and every command, built-in and then `added`, as `velmira
// --script-help` prints it.
std::string ListScriptCommands(const std::vector<ScriptCommand>& added = {});

class ScriptRunner {
 public:
  ScriptRunner(Engine& e, std::ostream& out) : engine_(e), out_(out) {}
  ScriptResult RunFile(const std::string& path);
  ScriptResult RunText(const std::string& text);
  // One command (words not empty); empty string when it held, else what went wrong.
  std::string RunCommand(const std::vector<std::string>& words);
  // A command of this run beside the built-in ones (a name no row has yet).
  void Add(ScriptCommand command);
  // Frames the run may still step (negative: no limit). Once spent, a `frames` or
  // `wait` line fails: the fuzzer's bound on one input.
  long long frameBudget = -1;
  // `await` lines pause a millisecond of real time between frames so that background
  // work can answer; the fuzzer turns that off (its inputs must stay quick).
  bool realTimeAwaits = true;

 private:
  const ScriptCommand* Find(const std::vector<std::string>& words) const;
  Engine& engine_;
  std::ostream& out_;
  std::vector<ScriptCommand> added_;
};

// The loaded scenes' objects with their active flags and texts, as JSON text.
std::string DumpTree(Engine& e);
// The whole preference store as one JSON object.
std::string DumpPrefs(Engine& e);

}  // namespace vel
