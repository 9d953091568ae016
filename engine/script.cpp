#include "script.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine.h"
#include "parse.h"

namespace vel {

bool SplitScriptLine(const std::string& line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  size_t i = 0, n = line.size();
  while (i < n) {
    while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= n || line[i] == '#') break;
    std::string w;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < n) {
        char c = line[i++];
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

std::string ShowPref(const PrefValue& v) {
  if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
  if (auto* f = std::get_if<float>(&v)) {
    std::ostringstream o;
    o << *f;
    return o.str();
  }
  return Quoted(std::get<std::string>(v));
}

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
    js["objects"] = nlohmann::json::array();
    for (auto& r : s->roots()) js["objects"].push_back(TreeOf(r.get()));
    scenes.push_back(js);
  }
  return Dump(nlohmann::json{{"active", e.scenes.activeSceneName()}, {"scenes", scenes}});
}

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
  if (ec || !fs::exists(st)) return {false, 0, "cannot open script " + Printable(path)};
  if (!fs::is_regular_file(st)) return {false, 0, "the script is not a regular file"};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {false, 0, "cannot open script " + Printable(path)};
  // One byte past the cap tells a file that grew since the check from one at the cap.
  std::string text(kMaxScriptBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > kMaxScriptBytes)
    return {false, 0, "the script is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB"};
  return RunText(text);
}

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

std::string ScriptRunner::RunCommand(const std::vector<std::string>& w) {
  Engine& e = engine_;
  const std::string& cmd = w[0];
  auto need = [&](size_t n, const char* usage) -> std::string {
    return w.size() == n ? std::string() : std::string("usage: ") + usage;
  };
  if (cmd == "seed") {
    if (auto u = need(2, "seed N"); !u.empty()) return u;
    uint64_t v;
    if (auto bad = ParseArgument("seed", w[1], uint64_t{0}, UINT64_MAX, v); !bad.empty()) return bad;
    e.random.Seed(v);
    return {};
  }
  if (cmd == "load") {
    if (auto u = need(2, "load SCENE"); !u.empty()) return u;
    if (e.scenes.BuildIndexOf(w[1]) < 0) return "no scene named " + Quoted(w[1]) + " in the build list";
    e.Dispatch([&] { e.scenes.LoadScene(w[1]); });
    return {};
  }
  if (cmd == "frames" || cmd == "wait") {
    if (auto u = need(2, cmd == "frames" ? "frames N" : "wait SECONDS"); !u.empty()) return u;
    long long frames;
    if (cmd == "frames") {
      if (auto bad = ParseArgument("frames", w[1], 0LL, kMaxFrames, frames); !bad.empty()) return bad;
    } else {
      double s;
      if (auto bad = ParseArgument("wait", w[1], 0.0, kMaxWait, s); !bad.empty()) return bad;
      double steps = s / e.fixedStep;
      if (!(steps >= 0 && steps <= 1e12)) return "wait " + Printable(w[1]) + " is more steps than the frame rate allows";
      frames = std::llround(steps);
    }
    for (long long i = 0; i < frames && !e.quitRequested(); ++i) {
      if (frameBudget == 0) return "the run's frame budget is spent";
      if (frameBudget > 0) --frameBudget;
      e.Step();
    }
    return {};
  }
  if (cmd == "tap") {
    if (auto u = need(2, "tap NAME-OR-PATH"); !u.empty()) return u;
    Button* target = e.FindTappable(w[1]);
    if (!target) {
      GameObject* any = e.FindAny(w[1], true);
      if (!any) return "no object " + Quoted(w[1]);
      if (!any->activeInHierarchy()) return Quoted(w[1]) + " is not active";
      return Quoted(w[1]) + " has no enabled, interactable button";
    }
    e.Dispatch([&] { target->Click(); });
    return {};
  }
  if (cmd == "call") {
    if (w.size() != 2 && w.size() != 3) return "usage: call TYPE.OPERATION [ARG]";
    size_t dot = w[1].find('.');
    if (dot == std::string::npos) return "usage: call TYPE.OPERATION [ARG]";
    std::string type = w[1].substr(0, dot), op = w[1].substr(dot + 1);
    Behaviour* b = e.FindBehaviour(type);
    if (!b) return "no live behaviour of type " + Printable(type);
    const Op* o = b->type()->FindOp(op);
    if (!o) return type + " has no operation " + Printable(op);
    OpArg arg;
    if (w.size() == 3) arg = w[2];
    OpArg fitted;
    if (!CoerceArg(o->kind, arg, fitted))
      return w.size() == 2 ? type + "." + op + " needs an argument" : type + "." + op + " does not take " + Quoted(w[2]);
    e.Dispatch([&] { e.Call(b, op, fitted); });
    return {};
  }
  if (cmd == "pref") {
    if (w.size() != 5 || w[1] != "set") return "usage: pref set int|float|string KEY VALUE";
    const std::string &kind = w[2], &key = w[3], &val = w[4];
    if (kind == "int") {
      long long v;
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
  if (cmd == "expect") {
    if (w.size() < 2) return "usage: expect pref|active|scene|text|log ...";
    const std::string& what = w[1];
    if (what == "pref") {
      if (w.size() == 6 && w[3] == "between") {
        double lo, hi;
        if (!ParseDouble(w[4], lo) || !ParseDouble(w[5], hi))
          return "between takes two finite numbers, not " + Quoted(w[4]) + " and " + Quoted(w[5]);
        const auto& all = e.prefs.all();
        auto it = all.find(w[2]);
        if (it == all.end()) return "expected " + Quoted(w[2]) + " between " + w[4] + " and " + w[5] + ", found no such key";
        double v = std::holds_alternative<int>(it->second) ? std::get<int>(it->second)
                   : std::holds_alternative<float>(it->second) ? std::get<float>(it->second)
                                                              : NAN;
        if (!(v >= lo && v <= hi))
          return "expected " + Quoted(w[2]) + " between " + w[4] + " and " + w[5] + ", found " + ShowPref(it->second);
        return {};
      }
      if (w.size() == 5 && w[3] == "divisible-by") {
        long long n;
        if (!ParseInt(w[4], n) || n == 0) return "divisible-by takes a whole number other than 0";
        const auto& all = e.prefs.all();
        auto it = all.find(w[2]);
        if (it == all.end()) return "expected " + Quoted(w[2]) + " divisible by " + w[4] + ", found no such key";
        const int* v = std::get_if<int>(&it->second);
        if (!v || *v % n != 0)
          return "expected " + Quoted(w[2]) + " divisible by " + w[4] + ", found " + ShowPref(it->second);
        return {};
      }
      if (w.size() != 4) return "usage: expect pref KEY VALUE";
      const auto& all = e.prefs.all();
      auto it = all.find(w[2]);
      if (it == all.end()) return "expected " + Quoted(w[2]) + " = " + Printable(w[3]) + ", found no such key";
      bool same = false;
      if (auto* i = std::get_if<int>(&it->second)) {
        long long v;
        same = ParseInt(w[3], v) && v == *i;
      } else if (auto* f = std::get_if<float>(&it->second)) {
        double v;
        same = ParseDouble(w[3], v) && std::abs(v - *f) <= 1e-4 * std::max(1.0, std::abs(v));
      } else {
        same = std::get<std::string>(it->second) == w[3];
      }
      if (!same) return "expected " + Quoted(w[2]) + " = " + Printable(w[3]) + ", found " + ShowPref(it->second);
      return {};
    }
    if (what == "active") {
      if (w.size() != 4 || (w[3] != "true" && w[3] != "false")) return "usage: expect active NAME-OR-PATH true|false";
      bool want = w[3] == "true";
      // An active match anywhere counts first; otherwise the first inactive one.
      GameObject* g = e.FindAny(w[2], false);
      if (!g) g = e.FindAny(w[2], true);
      if (!g) return "no object " + Quoted(w[2]);
      if (g->activeInHierarchy() != want)
        return "expected " + Quoted(w[2]) + " active " + w[3] + ", found " + (g->activeInHierarchy() ? "true" : "false");
      return {};
    }
    // The object's own flags, whatever its parents: a hidden grid still tells
    // whether an item's button is open and its overlay gone.
    if (what == "self" || what == "button") {
      if (w.size() != 4 || (w[3] != "true" && w[3] != "false"))
        return "usage: expect " + what + " NAME-OR-PATH true|false";
      bool want = w[3] == "true";
      GameObject* g = e.FindAny(w[2], true);
      if (!g) return "no object " + Quoted(w[2]);
      bool found;
      if (what == "self") {
        found = g->activeSelf();
      } else {
        auto* b = g->GetComponent<Button>();
        if (!b) return Quoted(w[2]) + " has no button";
        found = b->enabled() && b->interactable;
      }
      if (found != want)
        return "expected " + Quoted(w[2]) + " " + what + " " + w[3] + ", found " + (found ? "true" : "false");
      return {};
    }
    if (what == "scene") {
      if (auto u = need(3, "expect scene NAME"); !u.empty()) return u;
      if (e.scenes.activeSceneName() != w[2])
        return "expected scene " + Quoted(w[2]) + ", found " + Quoted(e.scenes.activeSceneName());
      return {};
    }
    if (what == "text") {
      if (auto u = need(4, "expect text NAME-OR-PATH \"TEXT\""); !u.empty()) return u;
      GameObject* g = e.FindAny(w[2], false);
      if (!g) g = e.FindAny(w[2], true);
      if (!g) return "no object " + Quoted(w[2]);
      auto* t = g->GetComponent<Text>();
      if (!t) return Quoted(w[2]) + " has no text";
      if (t->text != w[3]) return "expected text " + Quoted(w[3]) + ", found " + Quoted(t->text);
      return {};
    }
    if (what == "log") {
      if (auto u = need(3, "expect log \"TEXT\""); !u.empty()) return u;
      if (!e.log.Contains(w[2])) return "no log line contains " + Quoted(w[2]);
      return {};
    }
    return "unknown expectation " + Quoted(what);
  }
  if (cmd == "dump") {
    if (auto u = need(2, "dump prefs|tree"); !u.empty()) return u;
    if (w[1] == "prefs") out_ << DumpPrefs(e) << "\n";
    else if (w[1] == "tree") out_ << DumpTree(e) << "\n";
    else return "usage: dump prefs|tree";
    out_.flush();
    return {};
  }
  if (extension) {
    std::string r = extension(w);
    if (r != "unknown") return r;
  }
  return "unknown command " + Quoted(cmd);
}

}  // namespace vel
