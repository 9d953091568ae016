/*
 * Runs play scripts: each line is split into words, the words choose a row of the command table,
 * and that row's handler acts on the engine and answers with an empty string or the reason it
 * failed. RunFile bounds the input and hands it to RunText, which stops at the first reason it
 * gets. RunCommand checks the word count of rows that fix one, so their handlers index the words
 * without looking. The rows that pass time share one frame budget on the runner and step the
 * engine through StepFrames. The dump functions turn the engine's state into JSON.
 */
#include "script.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine.h"
#include "parse.h"

namespace vel {

// Clears `words` first, so one vector can serve line after line; on failure it may still hold the
// words before the open quote. A quote opens a quoted word only at a word's start: `a"b c"` gives
// the two words `a"b` and `c"`. A closing quote ends the word even with no blank after it, so
// `"a"b` also gives two.
bool SplitScriptLine(const std::string& line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  size_t i = 0, n = line.size();
  while (i < n) {
    while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    // Tested only where a word would start, so `Item#2` stays one word while `tap Item #2` loses
    // its tail. An empty or comment line leaves no words, which RunText skips.
    if (i >= n || line[i] == '#') break;
    std::string w;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < n) {
        char c = line[i++];
        // The character after a backslash is taken as it stands, so `\"` does not close the word
        // and `\n` gives the letter n. A backslash that ends the line is kept, but the quote is
        // then still open and the line fails.
        if (c == '\\' && i < n) { w += line[i++]; continue; }
        if (c == '"') { closed = true; break; }
        w += c;
      }
      if (!closed) {
        error = "unterminated quote";
        return false;
      }
    } else {
      while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w += line[i++];
    }
    // Pushed even when empty: `""` is a word, so `expect text Title ""` has the four words its row
    // asks for.
    words.push_back(std::move(w));
  }
  return true;
}

namespace {

bool ParseInt(const std::string& s, long long& v) { return ParseWhole(s, v); }
bool ParseDouble(const std::string& s, double& v) { return ParseWhole(s, v); }

// Names and texts may hold any bytes; a dump shows the ones that are not UTF-8 as U+FFFD.
std::string Dump(const nlohmann::json& j) { return j.dump(1, ' ', false, nlohmann::json::error_handler_t::replace); }

// A script is a page of text; anything past this is not one (or never ends).
constexpr std::uintmax_t kMaxScriptBytes = 4u << 20;
// Longer than any play-through; a typo past these would otherwise run for days.
constexpr long long kMaxFrames = 100'000'000;
constexpr double kMaxWait = 1e6;  // seconds

// Used in failure messages. A float goes through a stream with its default six significant digits,
// so 1234567 reads 1.23457e+06; a string is quoted, which tells the text "3" from the number 3.
std::string ShowPref(const PrefValue& v) {
  if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
  if (auto* f = std::get_if<float>(&v)) {
    std::ostringstream o;
    o << *f;
    return o.str();
  }
  return Quoted(std::get<std::string>(v));
}

// Recurses through the children, so `g` must not be null. Defaults are left out to keep the dump
// short: no `activeSelf` means true, no `tag` means "Untagged", and a missing `text`, `sprite` or
// `button` means there is no such component, or an image without a sprite.
nlohmann::json TreeOf(GameObject* g) {
  nlohmann::json j;
  j["name"] = g->name;
  j["active"] = g->activeInHierarchy();
  if (!g->activeSelf()) j["activeSelf"] = false;
  if (g->tag != "Untagged") j["tag"] = g->tag;
  if (auto* t = g->GetComponent<Text>()) j["text"] = t->text;
  if (auto* i = g->GetComponent<Image>(); i && i->sprite) j["sprite"] = i->sprite->path;
  if (auto* b = g->GetComponent<Button>()) j["button"] = b->enabled() && b->interactable;
  if (!g->children().empty()) {
    j["children"] = nlohmann::json::array();
    for (auto& c : g->children()) j["children"].push_back(TreeOf(c.get()));
  }
  return j;
}

}  // namespace

std::string DumpTree(Engine& e) {
  nlohmann::json scenes = nlohmann::json::array();
  for (Scene* s : e.scenes.AllScenes()) {
    nlohmann::json js;
    js["scene"] = s->name;
    // Made an array up front: a default json value is null, and a scene without objects should
    // read `[]`.
    js["objects"] = nlohmann::json::array();
    for (auto& r : s->roots()) js["objects"].push_back(TreeOf(r.get()));
    scenes.push_back(js);
  }
  // The inner lists are pairs that start with a string, so the JSON library builds an object from
  // them, not an array of arrays.
  return Dump(nlohmann::json{{"active", e.scenes.activeSceneName()}, {"scenes", scenes}});
}

// Starts from an explicit object so that an empty store prints `{}` and not `null`. Floats are
// widened to double, so a stored 0.1 shows as 0.10000000149011612, unlike the rounded form
// ShowPref gives.
std::string DumpPrefs(Engine& e) {
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : e.prefs.all()) {
    if (auto* i = std::get_if<int>(&v)) j[k] = *i;
    else if (auto* f = std::get_if<float>(&v)) j[k] = *f;
    else j[k] = std::get<std::string>(v);
  }
  return Dump(j);
}

ScriptResult ScriptRunner::RunFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Checked before opening: opening a FIFO would wait for a writer.
  fs::file_status st = fs::status(path, ec);
  // status follows symbolic links, so a link to a regular file is accepted. A reported error and a
  // missing file get the same answer.
  if (ec || !fs::exists(st)) return {false, 0, "cannot open script " + Printable(path)};
  if (!fs::is_regular_file(st)) return {false, 0, "the script is not a regular file"};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {false, 0, "cannot open script " + Printable(path)};
  // One byte past the cap tells a file that grew since the check from one at the cap.
  std::string text(kMaxScriptBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer leaves the stream in a failed state, which is expected here;
  // gcount tells how much really came, and the zero padding past it is cut off.
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > kMaxScriptBytes)
    return {false, 0, "the script is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB"};
  return RunText(text);
}

// Blank and comment lines are counted too, so the number in a message matches what an editor
// shows. What earlier lines did to the engine stays when a later one fails. An empty text
// succeeds.
ScriptResult ScriptRunner::RunText(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  int no = 0;
  std::vector<std::string> words;
  while (std::getline(in, line)) {
    ++no;
    std::string err;
    if (!SplitScriptLine(line, words, err))
      return {false, no, "line " + std::to_string(no) + ": " + err + ": " + Printable(line)};
    if (words.empty()) continue;
    err = RunCommand(words);
    if (!err.empty()) return {false, no, "line " + std::to_string(no) + ": " + Printable(line) + ": " + err};
  }
  return {};
}

std::string ScriptLine::Usage() const { return "usage: " + command.usage; }

namespace {

// ---- the built-in commands: one handler each -----------------------------------------

// The object an expectation reads: an active match anywhere first, else the first
// inactive one.
GameObject* FindPreferActive(Engine& e, const std::string& nameOrPath) {
  GameObject* g = e.FindAny(nameOrPath, false);
  return g ? g : e.FindAny(nameOrPath, true);
}

// The stored value of `key`, or null.
const PrefValue* Stored(Engine& e, const std::string& key) {
  const auto& all = e.prefs.all();
  auto it = all.find(key);
  return it == all.end() ? nullptr : &it->second;
}

// `frames` and `wait`: fixed steps, within the run's frame budget.
std::string StepFrames(const ScriptLine& l, long long frames) {
  Engine& e = l.engine;
  long long& budget = l.runner.frameBudget;
  for (long long i = 0; i < frames && !e.quitRequested(); ++i) {
    if (budget == 0) return "the run's frame budget is spent";
    if (budget > 0) --budget;
    e.Step();
  }
  return {};
}

std::string Seed(const ScriptLine& l) {
  uint64_t v;
  if (auto bad = ParseArgument("seed", l.words[1], uint64_t{0}, UINT64_MAX, v); !bad.empty()) return bad;
  l.engine.random.Seed(v);
  return {};
}

// The name is checked first so that a typo fails on this line. By the command's help the switch
// comes in the next frame, so a script steps a frame before it expects the new scene. The lambda
// captures locals by reference, here as in the other handlers, and must not be kept past this
// call.
std::string Load(const ScriptLine& l) {
  Engine& e = l.engine;
  const std::string& scene = l.words[1];
  if (e.scenes.BuildIndexOf(scene) < 0) return "no scene named " + Quoted(scene) + " in the build list";
  e.Dispatch([&] { e.scenes.LoadScene(scene); });
  return {};
}

std::string Frames(const ScriptLine& l) {
  long long frames;
  if (auto bad = ParseArgument("frames", l.words[1], 0LL, kMaxFrames, frames); !bad.empty()) return bad;
  return StepFrames(l, frames);
}

std::string Wait(const ScriptLine& l) {
  const std::string& text = l.words[1];
  double s;
  if (auto bad = ParseArgument("wait", text, 0.0, kMaxWait, s); !bad.empty()) return bad;
  // With a step of 0.1, 0.3 / 0.1 comes out just below 3, so the count is rounded to the nearest
  // step below and not cut down to 2.
  double steps = s / l.engine.fixedStep;
  // Written as a negated range so that NaN, which 0 seconds over a zero step would give, is
  // refused as well. The upper bound also keeps llround within what a long long can hold.
  if (!(steps >= 0 && steps <= 1e12)) return "wait " + Printable(text) + " is more steps than the frame rate allows";
  return StepFrames(l, std::llround(steps));
}

// The application's focus and pause, as the window's events report them.
std::string Focus(const ScriptLine& l) {
  const std::string& w = l.words[1];
  if (w != "lost" && w != "gained") return l.Usage();
  l.engine.SetApplicationFocus(w == "gained");
  return {};
}

std::string Pause(const ScriptLine& l) {
  const std::string& w = l.words[1];
  if (w != "on" && w != "off") return l.Usage();
  l.engine.SetApplicationPause(w == "on");
  return {};
}

std::string Tap(const ScriptLine& l) {
  Engine& e = l.engine;
  const std::string& name = l.words[1];
  Button* target = e.FindTappable(name);
  // This second search only finds the reason: nothing of that name even among inactive objects, an
  // inactive one, or an active one whose button can't be clicked. With several objects of one
  // name, the message speaks of the one FindAny returns.
  if (!target) {
    GameObject* any = e.FindAny(name, true);
    if (!any) return "no object " + Quoted(name);
    if (!any->activeInHierarchy()) return Quoted(name) + " is not active";
    return Quoted(name) + " has no enabled, interactable button";
  }
  e.Dispatch([&] { target->Click(); });
  return {};
}

// A key pressed and released, as the window delivers it; the frame after sees it.
std::string KeyPress(const ScriptLine& l) {
  Key k;
  if (!KeyNamed(l.words[1], k)) return "no key named " + Quoted(l.words[1]) + " (keys: " + KeyNames() + ")";
  Engine& e = l.engine;
  e.Dispatch([&] {
    e.input.KeyDown(k);
    e.input.KeyUp(k);
  });
  return {};
}

// The word `none` is taken before any lookup, so an object of that name can't be asked about here.
// Otherwise the objects are compared by identity, so among objects of one name only the one
// FindPreferActive picks will do.
std::string ExpectFocus(const ScriptLine& l) {
  GameObject* g = l.engine.input.focused();
  const std::string& want = l.words[2];
  if (want == "none") return g ? "the focus is on " + Quoted(g->name) + ", not on nothing" : "";
  GameObject* target = FindPreferActive(l.engine, want);
  if (!target) return "no object " + Quoted(want);
  if (g != target) return "the focus is on " + (g ? Quoted(g->name) : std::string("nothing")) + ", not on " + Quoted(want);
  return {};
}

// The row leaves the word count open because ARG is optional, so it is checked here. The type ends
// at the first dot: `Shop.Buy.x` means operation `Buy.x` of `Shop`. The behaviour, the operation
// and the argument are all settled before the dispatch, so a bad line fails without running
// anything.
std::string Call(const ScriptLine& l) {
  Engine& e = l.engine;
  const auto& w = l.words;
  if (w.size() != 2 && w.size() != 3) return l.Usage();
  size_t dot = w[1].find('.');
  if (dot == std::string::npos) return l.Usage();
  std::string type = w[1].substr(0, dot), op = w[1].substr(dot + 1);
  Behaviour* b = e.FindBehaviour(type);
  if (!b) return "no live behaviour of type " + Printable(type);
  const Op* o = b->type()->FindOp(op);
  if (!o) return type + " has no operation " + Printable(op);
  OpArg arg;
  if (w.size() == 3) arg = w[2];
  OpArg fitted;
  // Without ARG, `arg` keeps its default value, and the operation's kind decides whether that will
  // do. The two messages tell a missing argument from one of the wrong kind.
  if (!CoerceArg(o->kind, arg, fitted))
    return w.size() == 2 ? type + "." + op + " needs an argument" : type + "." + op + " does not take " + Quoted(w[2]);
  e.Dispatch([&] { e.Call(b, op, fitted); });
  return {};
}

// Nothing is stored unless the value fits its type.
std::string PrefSet(const ScriptLine& l) {
  Engine& e = l.engine;
  if (l.words[1] != "set") return l.Usage();
  const std::string &kind = l.words[2], &key = l.words[3], &val = l.words[4];
  if (kind == "int") {
    long long v;
    // Parsed as 64 bits and then checked, so 3000000000 is refused here and not wrapped by the
    // cast to int.
    if (!ParseInt(val, v) || v < INT32_MIN || v > INT32_MAX) return "not an int: " + Quoted(val);
    e.prefs.SetInt(key, static_cast<int>(v));
  } else if (kind == "float") {
    double v;
    if (!ParseInRange(val, -double{FLT_MAX}, double{FLT_MAX}, v)) return "not a float: " + Quoted(val);
    e.prefs.SetFloat(key, static_cast<float>(v));
  } else if (kind == "string") {
    e.prefs.SetString(key, val);
  } else {
    return "pref type must be int, float or string";
  }
  return {};
}

// `expect` with no known expectation after it.
std::string ExpectUnknown(const ScriptLine& l) {
  return l.words.size() < 2 ? l.Usage() : "unknown expectation " + Quoted(l.words[1]);
}

std::string ExpectPrefBetween(const ScriptLine& l) {
  const auto& w = l.words;
  double lo, hi;
  if (!ParseDouble(w[4], lo) || !ParseDouble(w[5], hi))
    return "between takes two finite numbers, not " + Quoted(w[4]) + " and " + Quoted(w[5]);
  const PrefValue* v = Stored(l.engine, w[2]);
  if (!v) return "expected " + Quoted(w[2]) + " between " + w[4] + " and " + w[5] + ", found no such key";
  // A string preference becomes NaN, which fails both comparisons, so the negated test below
  // reports it as out of range. Both bounds are inclusive, and a MIN above MAX can't be met.
  double d = std::holds_alternative<int>(*v)     ? std::get<int>(*v)
             : std::holds_alternative<float>(*v) ? std::get<float>(*v)
                                                 : NAN;
  if (!(d >= lo && d <= hi))
    return "expected " + Quoted(w[2]) + " between " + w[4] + " and " + w[5] + ", found " + ShowPref(*v);
  return {};
}

std::string ExpectPrefDivisibleBy(const ScriptLine& l) {
  const auto& w = l.words;
  long long n;
  if (!ParseInt(w[4], n) || n == 0) return "divisible-by takes a whole number other than 0";
  const PrefValue* v = Stored(l.engine, w[2]);
  if (!v) return "expected " + Quoted(w[2]) + " divisible by " + w[4] + ", found no such key";
  const int* i = std::get_if<int>(v);
  // The remainder is taken in long long, so the smallest int divided by -1 does not overflow. 0 is
  // divisible by every N, -6 by 3; a float or a string fails whatever its value.
  if (!i || *i % n != 0) return "expected " + Quoted(w[2]) + " divisible by " + w[4] + ", found " + ShowPref(*v);
  return {};
}

// The longer forms are told by word count and keyword together, so `expect pref KEY between`, with
// four words, compares the value with the text "between". VALUE is read by the type the store
// holds: an int preference needs a whole number, a string an exact match.
std::string ExpectPref(const ScriptLine& l) {
  const auto& w = l.words;
  if (w.size() == 6 && w[3] == "between") return ExpectPrefBetween(l);
  if (w.size() == 5 && w[3] == "divisible-by") return ExpectPrefDivisibleBy(l);
  if (w.size() != 4) return l.Usage();
  const PrefValue* v = Stored(l.engine, w[2]);
  if (!v) return "expected " + Quoted(w[2]) + " = " + Printable(w[3]) + ", found no such key";
  bool same = false;
  if (auto* i = std::get_if<int>(v)) {
    long long n;
    same = ParseInt(w[3], n) && n == *i;
  } else if (auto* f = std::get_if<float>(v)) {
    double d;
    // The tolerance scales with the wanted value but not below 1: for 2000 it is 0.2, for 0.5 it
    // stays 0.0001. Without that floor, a wanted 0 would need an exact match.
    same = ParseDouble(w[3], d) && std::abs(d - *f) <= 1e-4 * std::max(1.0, std::abs(d));
  } else {
    same = std::get<std::string>(*v) == w[3];
  }
  if (!same) return "expected " + Quoted(w[2]) + " = " + Printable(w[3]) + ", found " + ShowPref(*v);
  return {};
}

// The last word of `expect WHAT NAME true|false`; false when it is neither.
bool WantedFlag(const ScriptLine& l, bool& want) {
  const auto& w = l.words;
  if (w.size() != 4 || (w[3] != "true" && w[3] != "false")) return false;
  want = w[3] == "true";
  return true;
}

// Since an active match is preferred, `false` holds only when no object of that name is active,
// and an object that does not exist fails either way.
std::string ExpectActive(const ScriptLine& l) {
  const auto& w = l.words;
  bool want;
  if (!WantedFlag(l, want)) return l.Usage();
  GameObject* g = FindPreferActive(l.engine, w[2]);
  if (!g) return "no object " + Quoted(w[2]);
  if (g->activeInHierarchy() != want)
    return "expected " + Quoted(w[2]) + " active " + w[3] + ", found " + (g->activeInHierarchy() ? "true" : "false");
  return {};
}

// `expect self` and `expect button`: the object's own flags, whatever its parents,
// so a hidden grid still tells whether an item's button is open and its overlay gone.
std::string ExpectOwnFlag(const ScriptLine& l) {
  // Serves two rows, so the second word decides which flag is read. The lookup takes inactive
  // objects at once, because the flag asked for does not depend on the hierarchy.
  const auto& w = l.words;
  const std::string& what = w[1];
  bool want;
  if (!WantedFlag(l, want)) return l.Usage();
  GameObject* g = l.engine.FindAny(w[2], true);
  if (!g) return "no object " + Quoted(w[2]);
  bool found;
  if (what == "self") {
    found = g->activeSelf();
  } else {
    auto* b = g->GetComponent<Button>();
    if (!b) return Quoted(w[2]) + " has no button";
    found = b->enabled() && b->interactable;
  }
  if (found != want) return "expected " + Quoted(w[2]) + " " + what + " " + w[3] + ", found " + (found ? "true" : "false");
  return {};
}

std::string ExpectScene(const ScriptLine& l) {
  const std::string& active = l.engine.scenes.activeSceneName();
  if (active != l.words[2]) return "expected scene " + Quoted(l.words[2]) + ", found " + Quoted(active);
  return {};
}

// Background work (web answers, pings) comes in real time, not in frames: this runs
// frames a millisecond of real time apart until `reached()` or the line's SECONDS
// (its last word) are up. `missing` and `awaited` name what did not come.
std::string AwaitRealTime(const ScriptLine& l, const std::function<bool()>& reached, const std::string& missing,
                          const std::string& awaited) {
  double limit;
  if (auto bad = ParseArgument(l.words[0] + " " + l.words[1], l.words.back(), 0.0, 600.0, limit); !bad.empty())
    return bad;
  Engine& e = l.engine;
  auto start = std::chrono::steady_clock::now();
  while (true) {
    // Tested before the clock, so a condition that the last frame met still counts when time is
    // up, and a limit of 0 still gets one look.
    if (reached()) return {};
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > limit)
      return missing + " within " + l.words.back() + " s";
    // Needed before the step: once a quit is requested, StepFrames returns success without
    // stepping, and the loop would spin until the time limit.
    if (e.quitRequested()) return "the game quit before " + awaited;
    // One frame at a time, so the condition is seen after each. These frames come out of the run's
    // budget too, which also bounds the loop when the pause below is turned off.
    if (auto spent = StepFrames(l, 1); !spent.empty()) return spent;
    if (l.runner.realTimeAwaits) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::string AwaitActive(const ScriptLine& l) {
  return AwaitRealTime(
      l,
      [&] {
        GameObject* g = FindPreferActive(l.engine, l.words[2]);
        return g && g->activeInHierarchy();
      },
      "no active " + Quoted(l.words[2]), Quoted(l.words[2]) + " was active");
}

std::string AwaitLog(const ScriptLine& l) {
  return AwaitRealTime(
      l, [&] { return l.engine.log.Contains(l.words[2]); }, "no log line contains " + Quoted(l.words[2]),
      "a log line contained " + Quoted(l.words[2]));
}

std::string ExpectOpened(const ScriptLine& l) {
  const std::vector<std::string>& opened = l.engine.device->openedUrls;
  // Checked first because back() on an empty vector is undefined. Only the latest address counts;
  // an earlier match does not help.
  if (opened.empty()) return "expected " + Quoted(l.words[2]) + " opened, but no address was";
  if (opened.back() != l.words[2]) return "expected " + Quoted(l.words[2]) + " opened, found " + Quoted(opened.back());
  return {};
}

std::string ExpectText(const ScriptLine& l) {
  const auto& w = l.words;
  GameObject* g = FindPreferActive(l.engine, w[2]);
  if (!g) return "no object " + Quoted(w[2]);
  auto* t = g->GetComponent<Text>();
  if (!t) return Quoted(w[2]) + " has no text";
  if (t->text != w[3]) return "expected text " + Quoted(w[3]) + ", found " + Quoted(t->text);
  return {};
}

// The object's image shows the picture at PATH ("none" when it has no sprite).
std::string ExpectSprite(const ScriptLine& l) {
  const auto& w = l.words;
  GameObject* g = FindPreferActive(l.engine, w[2]);
  if (!g) return "no object " + Quoted(w[2]);
  auto* i = g->GetComponent<Image>();
  if (!i) return Quoted(w[2]) + " has no image";
  // An image without a sprite reads as "none", but an object with no image at all has already
  // failed, even when "none" is wanted.
  std::string found = i->sprite ? i->sprite->path : "none";
  if (found != w[3]) return "expected sprite " + Quoted(w[3]) + ", found " + Quoted(found);
  return {};
}

std::string ExpectLog(const ScriptLine& l) {
  if (!l.engine.log.Contains(l.words[2])) return "no log line contains " + Quoted(l.words[2]);
  return {};
}

std::string DumpCommand(const ScriptLine& l) {
  if (l.words[1] == "prefs") l.out << DumpPrefs(l.engine) << "\n";
  else if (l.words[1] == "tree") l.out << DumpTree(l.engine) << "\n";
  else return l.Usage();
  // Flushed so that a reader of the output has the whole dump before the next line runs.
  l.out.flush();
  return {};
}

std::string DumpFootprintCommand(const ScriptLine& l) {
  // Read before Sizes().Json() builds its text, so that text is not counted in the heap figures.
  // The JSON is put together by hand to stay on one line; Dump would indent it.
  const HeapUse heap = HeapKiB();
  l.out << "{\"rss_kib\": " << ResidentKiB() << ", \"heap_kib\": " << heap.usedKiB << ", \"heap_free_kib\": " << heap.freeKiB
        << ", \"footprint\": " << l.engine.Sizes().Json() << "}\n";
  l.out.flush();
  return {};
}

// How many of the line's first words spell `name` (0: not all of them).
size_t NameMatch(std::string_view name, const std::vector<std::string>& w) {
  for (size_t k = 0;; ++k) {
    size_t blank = name.find(' ');
    if (k >= w.size() || w[k] != name.substr(0, blank)) return 0;
    if (blank == std::string_view::npos) return k + 1;
    name.remove_prefix(blank + 1);
  }
}

std::string Format() {
  return "Play scripts (velmira --script FILE): one command a line. `#` starts a\n"
         "comment; a word with blanks is double-quoted (\\\" and \\\\ escape). Numbers\n"
         "are decimal and must fit the ranges below. A script file is a regular file\n"
         "of " +
         std::to_string(kMaxScriptBytes >> 20) +
         " MiB at most. The run stops at the first malformed or failed line,\n"
         "naming it (exit code 1).\n";
}

}  // namespace

// Built on the first call and kept for the life of the process, so pointers and references to its
// rows stay good. The word count includes the command's own words: `expect text` has 4, two for
// the name and two arguments.
const std::vector<ScriptCommand>& ScriptCommands() {
  // {name, usage, words (0: the handler checks), handler, help}
  static const std::vector<ScriptCommand> table = {
      {"seed", "seed N", 2, Seed, "Seeds the random source (N from 0 to 2^64-1)."},
      {"load", "load SCENE", 2, Load, "Loads a scene of the build list; the switch happens in the next frame."},
      {"frames", "frames N", 2, Frames, "Runs N frames of the fixed step (0 to 10^8); fewer when the game quits."},
      {"wait", "wait SECONDS", 2, Wait, "Runs the frames SECONDS of game time take at the fixed step (0 to 10^6)."},
      {"await active", "await active NAME-OR-PATH SECONDS", 4, AwaitActive,
       "Runs frames, a millisecond of real time apart, until the object is active\n"
       "in the hierarchy: at most SECONDS of real time (0 to 600), then fails.\n"
       "For what background work (web answers) brings."},
      {"await log", "await log \"TEXT\" SECONDS", 4, AwaitLog,
       "Runs frames as `await active` does until a line of the game's log contains\n"
       "TEXT: at most SECONDS of real time (0 to 600), then fails."},
      {"tap", "tap NAME-OR-PATH", 2, Tap, "Clicks the object's enabled, interactable button."},
      {"key", "key NAME", 2, KeyPress,
       "Presses and releases a key as the window would: Escape (the back key; it\n"
       "first closes the topmost pop-up), Tab, Shift+Tab, Left, Right, Up, Down\n"
       "(move the focus ring), Enter, Space (press the focused button), Ctrl+Z,\n"
       "Ctrl+Y (undo, redo), A, S."},
      {"focus", "focus lost|gained", 2, Focus,
       "The application loses or regains the player's focus (the window's focus\n"
       "events): every live behaviour is told of the change."},
      {"pause", "pause on|off", 2, Pause,
       "The application is sent away or brought back (the window minimised and\n"
       "restored): every live behaviour is told of the change."},
      {"call", "call TYPE.OPERATION [ARG]", 0, Call,
       "Runs a registered operation on the first live behaviour of TYPE, with ARG\n"
       "when it takes one."},
      {"pref", "pref set int|float|string KEY VALUE", 5, PrefSet,
       "Stores a preference (int: 32 bits; float: finite, in a float's range)."},
      {"expect pref", "expect pref KEY VALUE", 0, ExpectPref,
       "The preference holds VALUE (a float within 1e-4 relative). Also\n"
       "`expect pref KEY between MIN MAX` (finite numbers) and\n"
       "`expect pref KEY divisible-by N` (an int, N not 0)."},
      {"expect active", "expect active NAME-OR-PATH true|false", 0, ExpectActive,
       "The object is active in the hierarchy, or not (an active match counts\n"
       "first)."},
      {"expect self", "expect self NAME-OR-PATH true|false", 0, ExpectOwnFlag,
       "The object's own active flag, whatever its parents."},
      {"expect button", "expect button NAME-OR-PATH true|false", 0, ExpectOwnFlag,
       "The object's button is enabled and interactable, whatever its parents."},
      {"expect scene", "expect scene NAME", 3, ExpectScene, "The active scene is NAME."},
      {"expect focus", "expect focus NAME-OR-PATH|none", 3, ExpectFocus,
       "The keyboard focus ring is on that object's button (or on none)."},
      {"expect text", "expect text NAME-OR-PATH \"TEXT\"", 4, ExpectText, "The object's text is TEXT exactly."},
      {"expect sprite", "expect sprite NAME-OR-PATH PATH", 4, ExpectSprite,
       "The object's image shows the picture PATH (\"bag/3\"; none: no picture;\n"
       "an active match counts first)."},
      {"expect log", "expect log \"TEXT\"", 3, ExpectLog, "A line of the game's log contains TEXT."},
      {"expect opened", "expect opened \"URL\"", 3, ExpectOpened,
       "The last web or store address the game opened is URL."},
      // `expect` and none of the above; the usage as it has always read, unlisted.
      {"expect", "expect pref|active|scene|text|log ...", 0, ExpectUnknown, ""},
      {"dump", "dump prefs|tree", 2, DumpCommand,
       "Prints the preferences, or the loaded scenes' objects, as JSON (standard\n"
       "output)."},
      {"dump footprint", "dump footprint", 2, DumpFootprintCommand,
       "Prints one line of JSON: the process's resident memory in KiB and how much\n"
       "each store that lives across scenes holds (objects, routines, caches, logs)."},
  };
  return table;
}

// Rows with empty help are left out. The usage and each help line get their own indent, so help
// texts hold bare line breaks and no leading blanks.
std::string ListScriptCommands(const std::vector<ScriptCommand>& added) {
  std::string text = Format() + "\n";
  auto list = [&](const ScriptCommand& c) {
    if (c.help.empty()) return;
    text += "  " + c.usage + "\n";
    for (size_t from = 0; from < c.help.size();) {
      // The last piece has no line break, and the min turns "not found" into the end of the text.
      // For "a\nbc" the pieces end at 1 and 4, and `from` then becomes 5, which stops the loop.
      size_t end = std::min(c.help.find('\n', from), c.help.size());
      text += "      " + c.help.substr(from, end - from) + "\n";
      from = end + 1;
    }
  };
  for (const ScriptCommand& c : ScriptCommands()) list(c);
  for (const ScriptCommand& c : added) list(c);
  return text;
}

// A name already taken is caught by the assert in debug builds only; otherwise Find keeps the
// earlier row. Must not be called from an added command's own handler: the push may move the rows
// while one of them is running.
void ScriptRunner::Add(ScriptCommand command) {
  [[maybe_unused]] auto same = [&](const ScriptCommand& c) { return c.name == command.name; };
  assert(std::none_of(ScriptCommands().begin(), ScriptCommands().end(), same) &&
         std::none_of(added_.begin(), added_.end(), same) && "a script command of that name exists");
  added_.push_back(std::move(command));
}

const ScriptCommand* ScriptRunner::Find(const std::vector<std::string>& w) const {
  const ScriptCommand* best = nullptr;
  size_t bestWords = 0;
  auto consider = [&](const ScriptCommand& c) {
    // Strictly greater, so the first row wins a tie. `dump footprint` matches `dump` with 1 word
    // and its own row with 2, and the longer one is kept whatever the order of the table.
    if (size_t k = NameMatch(c.name, w); k > bestWords) best = &c, bestWords = k;
  };
  for (const ScriptCommand& c : ScriptCommands()) consider(c);
  for (const ScriptCommand& c : added_) consider(c);
  return best;
}

// `w` must not be empty: no row would match, and the message reads its first word.
std::string ScriptRunner::RunCommand(const std::vector<std::string>& w) {
  const ScriptCommand* c = Find(w);
  if (!c) return "unknown command " + Quoted(w[0]);
  ScriptLine line{*this, engine_, out_, w, *c};
  // Rows with 0 skip this check, and their handlers must look at the word count before they index.
  if (c->words != 0 && w.size() != c->words) return line.Usage();
  return c->run(line);
}

}  // namespace vel
