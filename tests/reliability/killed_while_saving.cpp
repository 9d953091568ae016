// Kills a process writing one of the game's stores at random moments and checks,
// after each kill, that the store opens as the game's next start opens it, with
// every acknowledged write in it.
//
//   velmira_killed_while_saving --store prefs|looks|analytics [--kills N] [--writes N]
//                               [--seed S] [--max-delay-us N] [--dir DIR]
//
// Every round starts a writer (this program again, `--writer`) on the same data
// folder. The writer opens the store with the game's code and makes `--writes`
// writes drawn from the round's seed; after each call returns it writes the
// write's number to a pipe. The parent picks, from the seed, an acknowledgement
// to wait for and a delay after it, then sends SIGKILL. It then reopens the folder
// (in this process, through the same code), replays the acknowledged writes on its
// own copy and compares: the one write in flight at the kill may show as old or
// new, nothing else may differ. The store must open without complaint and nothing
// may be set aside. The folder carries over to the next round, so each round also
// starts from what a killed run left.
//
// One line of figures at the end; the exit status is 0 only when nothing was lost.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/prefs.h"
#include "platform/analytics/event_json.h"
#include "platform/analytics/recorder.h"
#include "platform/storage/sqlite_prefs.h"
#include "platform/storage/sqlite_saved_looks.h"

namespace {

namespace fs = std::filesystem;
using Rng = std::mt19937_64;

struct Options {
  std::string store;
  int kills = 20;
  int writes = 10000;
  uint64_t seed = 1;
  int maxDelayUs = 3000;
  std::string dir;
  bool writer = false;
  uint64_t roundSeed = 0;
};

[[noreturn]] void Die(const std::string& why) {
  std::fprintf(stderr, "killed_while_saving: %s\n", why.c_str());
  std::exit(2);
}

uint64_t RoundSeed(uint64_t seed, int round) {
  std::seed_seq s{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32), static_cast<uint32_t>(round)};
  uint64_t out[1];
  s.generate(reinterpret_cast<uint32_t*>(out), reinterpret_cast<uint32_t*>(out + 1));
  return out[0];
}

std::string PrefsFile(const std::string& dir) { return (fs::path(dir) / "prefs.db").string(); }

// Printable form of any bytes, for the report of a difference.
std::string Shown(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s.substr(0, 80)) {
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02x", c);
      out += b;
    }
  }
  return out + (s.size() > 80 ? "...\" (" + std::to_string(s.size()) + " bytes)" : "\"");
}

std::string RandomText(Rng& rng, size_t length, bool anyByte) {
  static const std::string kPieces[] = {"a", "Z", "0", " ", "'", "\"", ";", "%", "\\", "\n", "é", "服装", "👗", "--"};
  std::string s;
  while (s.size() < length) {
    if (anyByte && rng() % 4 == 0)
      s += static_cast<char>(rng() % 256);
    else
      s += kPieces[rng() % std::size(kPieces)];
  }
  return s;
}

size_t RandomLength(Rng& rng) {
  switch (rng() % 10) {
    case 0: return 0;
    case 1: return 3000 + rng() % 6000;  // past a page: the value spills to overflow pages
    default: return 1 + rng() % 60;
  }
}

// ---- The preferences: ints, floats, strings, overwrites and deletions. ----

std::string PrefKey(int n) {
  static const char* kShapes[] = {"Level_%d_Stars", "Coins", "Outfit %d", "Ünïcødé_%d", "it's \"%d\"",
                                  "k;DROP TABLE prefs;--%d", "%d", ""};
  char b[64];
  std::snprintf(b, sizeof b, kShapes[n % std::size(kShapes)], n);
  std::string key = b;
  if (n % 37 == 0) key += std::string(300, 'L');  // a long key
  return key;
}

struct PrefOp {
  std::string key;
  std::optional<vel::PrefValue> value;  // none: the key is deleted
};

PrefOp PrefOpAt(Rng& rng) {
  PrefOp op{PrefKey(static_cast<int>(rng() % 240)), std::nullopt};
  uint64_t kind = rng() % 20;
  if (kind < 8) {
    static const int kEdges[] = {0, 1, -1, INT_MAX, INT_MIN};
    op.value = rng() % 5 == 0 ? kEdges[rng() % 5] : static_cast<int>(static_cast<uint32_t>(rng()));
  } else if (kind < 13) {
    float f;
    do {
      uint32_t bits = static_cast<uint32_t>(rng());
      std::memcpy(&f, &bits, sizeof f);
    } while (!std::isfinite(f));
    op.value = rng() % 2 ? f : static_cast<float>(rng() % 10000) / 8.0f;
  } else if (kind < 19) {
    op.value = RandomText(rng, RandomLength(rng), true);
  }
  return op;
}

std::string ShownPref(const std::optional<vel::PrefValue>& v) {
  if (!v) return "(absent)";
  if (auto* i = std::get_if<int>(&*v)) return "int " + std::to_string(*i);
  if (auto* f = std::get_if<float>(&*v)) {
    char b[48];
    std::snprintf(b, sizeof b, "float %.9g", static_cast<double>(*f));
    return b;
  }
  return "string " + Shown(std::get<std::string>(*v));
}

// ---- The saved looks: looks put into and removed from the slots of a few scenes. ----

using LookKey = std::pair<std::string, int>;

struct LookOp {
  LookKey key;
  std::optional<std::string> code;  // none: the look is removed
};

LookOp LookOpAt(Rng& rng) {
  static const char* kScenes[] = {"DressUp", "Challenge", "Wedding Gala", "服装店", "it's"};
  LookOp op{{kScenes[rng() % std::size(kScenes)], 1 + static_cast<int>(rng() % 12)}, std::nullopt};
  if (rng() % 7 != 0) {
    static const char kCode[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string code = "V1-";
    for (size_t n = 8 + rng() % (rng() % 10 == 0 ? 5000 : 120); n; --n) code += kCode[rng() % 64];
    op.code = code;
  }
  return op;
}

// ---- The analytics files: events of the three services, each with its own id. ----

vel::analytics::Event EventAt(Rng& rng, uint64_t roundSeed, int i) {
  using vel::analytics::Service;
  static const char* kNames[] = {"FreeMode Selected", "UI: Velmira: Main Scene: Dress_ButtonClick", "Level \"3\" Won",
                                 "Purchase;--", "服装 Opened"};
  vel::analytics::Event e;
  e.service = static_cast<Service>(rng() % 3);
  e.name = kNames[rng() % std::size(kNames)];
  e.params.push_back({"id", std::to_string(roundSeed) + "-" + std::to_string(i)});
  for (uint64_t n = rng() % 4; n; --n) {
    std::string name = "p" + std::to_string(n);
    switch (rng() % 4) {
      // A few lines pass the stream's buffer: they reach the file in more than one write.
      case 0: e.params.push_back({name, RandomText(rng, rng() % 30 == 0 ? RandomLength(rng) : rng() % 60, false)}); break;
      case 1: e.params.push_back({name, static_cast<double>(rng() % 100000) / 16.0}); break;
      case 2: e.params.push_back({name, static_cast<int64_t>(rng())}); break;
      default: e.params.push_back({name, rng() % 2 == 0});
    }
  }
  e.time = 1798061529.0 + i * 0.001;
  return e;
}

std::string EventFile(const std::string& dir, vel::analytics::Service s) {
  return (fs::path(dir) / "analytics" / (std::string(vel::analytics::ServiceName(s)) + ".jsonl")).string();
}

// ---- The writer: the child that is killed. ----

void Acknowledge(int n) {
  std::string line = std::to_string(n) + "\n";
  // Below the pipe's atomic size: a line reaches the parent whole or not at all.
  if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::_Exit(4);
}

[[noreturn]] void WaitToBeKilled() {
  Acknowledge(-1);  // every write made
  for (;;) ::pause();
}

[[noreturn]] void RunWriter(const Options& o) {
  Rng rng(o.roundSeed);
  auto complain = [](const std::string& line) {
    std::fprintf(stderr, "writer: %s\n", line.c_str());
    std::_Exit(3);  // a store that complains is a failure: not acknowledged
  };
  if (o.store == "prefs" || o.store == "looks") {
    auto backend = vel::SqlitePrefBackend::Open(PrefsFile(o.dir), complain);
    if (backend->readOnly()) complain("the store cannot be written");
    if (o.store == "prefs") {
      vel::SqlitePrefBackend* raw = backend.get();
      vel::PrefStore prefs(std::move(backend));  // as the engine holds it
      for (int i = 0; i < o.writes; ++i) {
        PrefOp op = PrefOpAt(rng);
        if (!op.value)
          prefs.DeleteKey(op.key);
        else if (auto* v = std::get_if<int>(&*op.value))
          prefs.SetInt(op.key, *v);
        else if (auto* f = std::get_if<float>(&*op.value))
          prefs.SetFloat(op.key, *f);
        else
          prefs.SetString(op.key, std::get<std::string>(*op.value));
        if (raw->failures()) complain("write " + std::to_string(i) + " failed");
        Acknowledge(i);
      }
    } else {
      vel::SqliteSavedLooks looks(*backend);
      for (int i = 0; i < o.writes; ++i) {
        LookOp op = LookOpAt(rng);
        bool ok = op.code ? looks.Put(op.key.first, op.key.second, *op.code) : looks.Remove(op.key.first, op.key.second);
        if (!ok) complain("write " + std::to_string(i) + " failed");
        Acknowledge(i);
      }
    }
    WaitToBeKilled();
  }
  vel::LogBook log;
  log.AddListener([&](const std::string& line, vel::LogLevel) { complain(line); });
  double now = 0;  // each event's own time, so the parent can write its line too
  vel::analytics::Recorder recorder(fs::path(o.dir) / "analytics", [&now] { return now; }, log);
  for (int i = 0; i < o.writes; ++i) {
    vel::analytics::Event e = EventAt(rng, o.roundSeed, i);
    now = e.time;
    recorder.Send(e.service, e.name, e.params);
    Acknowledge(i);
  }
  WaitToBeKilled();
}

// ---- The parent. ----

struct Figures {
  int kills = 0, killedWriting = 0, killedIdle = 0, killedStarting = 0;
  long acks = 0, checked = 0, lost = 0, setAside = 0, complaints = 0, tornLines = 0, inFlightLanded = 0;
};

// The writer of one round; killed and reaped on every way out.
class Writer {
 public:
  Writer(const std::vector<std::string>& args) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) Die("pipe: " + std::string(std::strerror(errno)));
    // A small pipe keeps the writer close behind the acknowledgements the parent reads.
    ::fcntl(fds[1], F_SETPIPE_SZ, 4096);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ < 0) Die("fork: " + std::string(std::strerror(errno)));
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(5);
      ::dup2(fds[1], STDOUT_FILENO);
      ::execv("/proc/self/exe", argv.data());
      ::_exit(6);
    }
    ::close(fds[1]);
    fd_ = fds[0];
  }
  ~Writer() {
    Kill();
    if (fd_ >= 0) ::close(fd_);
  }
  // Reads acknowledgements until `upTo` of them came (or the writer ended), or
  // `timeout` went by without one. -1 marks "every write made".
  bool Read(long upTo, std::chrono::seconds timeout) {
    while (acks < upTo && !done && !eof_) {
      pollfd p{fd_, POLLIN, 0};
      int r = ::poll(&p, 1, static_cast<int>(std::chrono::milliseconds(timeout).count()));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return false;
      Take();
    }
    return true;
  }
  // Kills, reaps, and takes what the pipe still holds. Returns the wait status.
  int Kill() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
      }
      pid_ = -1;
      while (!eof_) Take();
    }
    return status_;
  }
  long acks = 0;
  bool done = false;
  std::string error;

 private:
  void Take() {
    char b[4096];
    ssize_t n = ::read(fd_, b, sizeof b);
    if (n < 0 && errno == EINTR) return;
    if (n <= 0) {
      eof_ = true;
      return;
    }
    partial_.append(b, static_cast<size_t>(n));
    for (size_t at; (at = partial_.find('\n')) != std::string::npos; partial_.erase(0, at + 1)) {
      long v = std::strtol(partial_.c_str(), nullptr, 10);
      if (v == -1)
        done = true;
      else if (v == acks)
        ++acks;
      else if (error.empty())
        error = "acknowledgement " + std::to_string(v) + " came after " + std::to_string(acks);
    }
  }
  pid_t pid_ = -1;
  int fd_ = -1;
  int status_ = 0;
  bool eof_ = false;
  std::string partial_;
};

// Counts the files set aside as damaged in the folder.
long SetAsideFiles(const std::string& dir) {
  long n = 0;
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (e.path().filename().string().find(".damaged-") != std::string::npos) ++n;
  return n;
}

void Report(int round, const std::string& what) { std::fprintf(stderr, "round %d: %s\n", round, what.c_str()); }

// Checks a keyed store: `expected` is what every acknowledged write made it, the
// in-flight write may have landed too. Counts and reports each key that differs.
template <typename Key, typename Value>
void CompareKeyed(int round, std::map<Key, Value>& model, const std::map<Key, Value>& seen,
                  const std::optional<std::pair<Key, std::optional<Value>>>& inFlight,
                  const std::function<std::string(const Key&)>& showKey,
                  const std::function<std::string(const std::optional<Value>&)>& showValue, Figures& f) {
  auto at = [](const std::map<Key, Value>& m, const Key& k) -> std::optional<Value> {
    auto it = m.find(k);
    if (it == m.end()) return std::nullopt;
    return it->second;
  };
  std::vector<Key> keys;
  for (auto& [k, v] : model) keys.push_back(k);
  for (auto& [k, v] : seen)
    if (!model.count(k)) keys.push_back(k);
  for (const Key& k : keys) {
    std::optional<Value> want = at(model, k), got = at(seen, k);
    if (got == want) continue;
    if (inFlight && inFlight->first == k && got == inFlight->second) {
      ++f.inFlightLanded;
      continue;
    }
    ++f.lost;
    Report(round, "key " + showKey(k) + " holds " + showValue(got) + ", the last acknowledged write made it " +
                      showValue(want));
  }
  f.checked += static_cast<long>(model.size());
  model = seen;  // later rounds compare with what is there, so one loss is counted once
}

class Checker {
 public:
  explicit Checker(const Options& o) : o_(o) {}
  virtual ~Checker() = default;
  // Reopens the store after a round whose first `acks` writes were acknowledged.
  virtual void Check(int round, uint64_t roundSeed, long acks, Figures& f) = 0;
  // The folder's store was removed: the next round starts on nothing.
  virtual void Forget() = 0;

 protected:
  // Opens the store as the game does; counts any complaint or file set aside.
  std::unique_ptr<vel::SqlitePrefBackend> OpenStore(int round, Figures& f) {
    auto store = vel::SqlitePrefBackend::Open(PrefsFile(o_.dir), [&](const std::string& line) {
      ++f.complaints;
      Report(round, "on reopening: " + line);
    });
    if (!store->movedAside().empty()) ++f.setAside;
    return store;
  }
  // Every fourth round the check runs in a forked copy of this process that ends
  // without closing the store: no checkpoint, so the next writer opens the WAL as a
  // killed run left it, and may be killed while it takes it over. `inFlightLanded`
  // brings this process's copy of the store up to what the check saw.
  void Checked(int round, Figures& f, const std::function<void(Figures&)>& check,
               const std::function<void()>& inFlightLanded) {
    if (round % 4 != 3) return check(f);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) Die("pipe: " + std::string(std::strerror(errno)));
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid < 0) Die("fork: " + std::string(std::strerror(errno)));
    if (pid == 0) {
      Figures d;
      check(d);
      std::string line = std::to_string(d.lost) + " " + std::to_string(d.setAside) + " " + std::to_string(d.complaints) +
                         " " + std::to_string(d.inFlightLanded) + " " + std::to_string(d.checked) + "\n";
      bool sent = ::write(fds[1], line.data(), line.size()) == static_cast<ssize_t>(line.size());
      std::_Exit(sent ? 0 : 1);  // no destructors: the store stays as a killed run leaves it
    }
    ::close(fds[1]);
    std::string line;
    char b[256];
    for (ssize_t n; (n = ::read(fds[0], b, sizeof b)) != 0;)
      if (n > 0) line.append(b, static_cast<size_t>(n));
      else if (errno != EINTR) break;
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    Figures d;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(line.c_str(), "%ld %ld %ld %ld %ld", &d.lost, &d.setAside, &d.complaints, &d.inFlightLanded,
                    &d.checked) != 5)
      Die("round " + std::to_string(round) + ": the check's copy failed (status " + std::to_string(status) + ")");
    if (d.lost) Die("round " + std::to_string(round) + ": " + std::to_string(d.lost) + " values lost");
    f.setAside += d.setAside;
    f.complaints += d.complaints;
    f.inFlightLanded += d.inFlightLanded;
    f.checked += d.checked;
    if (d.inFlightLanded) inFlightLanded();
  }
  const Options& o_;
};

class PrefsChecker : public Checker {
 public:
  using Checker::Checker;
  void Check(int round, uint64_t roundSeed, long acks, Figures& f) override {
    Rng rng(roundSeed);
    for (long i = 0; i < acks; ++i) Apply(PrefOpAt(rng));
    std::optional<std::pair<std::string, std::optional<vel::PrefValue>>> inFlight;
    if (acks < o_.writes) {
      PrefOp op = PrefOpAt(rng);
      inFlight.emplace(op.key, op.value);
    }
    Checked(
        round, f,
        [&](Figures& into) {
          vel::PrefStore prefs(OpenStore(round, into));  // as the game's next start reads it
          CompareKeyed<std::string, vel::PrefValue>(round, model_, prefs.all(), inFlight, Shown, ShownPref, into);
        },
        [&] { Apply({inFlight->first, inFlight->second}); });
  }
  void Forget() override { model_.clear(); }

 private:
  void Apply(const PrefOp& op) {
    if (op.value)
      model_[op.key] = *op.value;
    else
      model_.erase(op.key);
  }
  std::map<std::string, vel::PrefValue> model_;
};

class LooksChecker : public Checker {
 public:
  using Checker::Checker;
  void Check(int round, uint64_t roundSeed, long acks, Figures& f) override {
    Rng rng(roundSeed);
    for (long i = 0; i < acks; ++i) {
      LookOp op = LookOpAt(rng);
      if (op.code)
        model_[op.key] = *op.code;
      else
        model_.erase(op.key);
    }
    std::optional<std::pair<LookKey, std::optional<std::string>>> inFlight;
    if (acks < o_.writes) {
      LookOp op = LookOpAt(rng);
      inFlight.emplace(op.key, op.code);
    }
    Checked(
        round, f,
        [&](Figures& into) {
          auto store = OpenStore(round, into);
          std::map<LookKey, std::string> seen;
          {
            vel::SqliteSavedLooks looks(*store);
            for (const vel::SavedLook& l : looks.All()) seen[{l.scene, l.slot}] = l.code;
          }
          CompareKeyed<LookKey, std::string>(
              round, model_, seen, inFlight,
              [](const LookKey& k) { return Shown(k.first) + " slot " + std::to_string(k.second); },
              [](const std::optional<std::string>& v) { return v ? Shown(*v) : std::string("(empty)"); }, into);
        },
        [&] {
          if (inFlight->second)
            model_[inFlight->first] = *inFlight->second;
          else
            model_.erase(inFlight->first);
        });
  }
  void Forget() override { model_.clear(); }

 private:
  std::map<LookKey, std::string> model_;
};

// The analytics files only grow: the part a round added must be its acknowledged
// events, one whole line each, in order, and at most the event in flight after
// them, whole or cut short. A cut line must not swallow what the next run writes.
class AnalyticsChecker : public Checker {
 public:
  using Checker::Checker;
  void Check(int round, uint64_t roundSeed, long acks, Figures& f) override {
    using vel::analytics::Service;
    Rng rng(roundSeed);
    std::map<Service, std::vector<std::string>> want;
    for (long i = 0; i < acks; ++i) {
      vel::analytics::Event e = EventAt(rng, roundSeed, static_cast<int>(i));
      want[e.service].push_back(vel::analytics::EventLine(e));
    }
    std::optional<vel::analytics::Event> inFlight;
    if (acks < o_.writes) inFlight = EventAt(rng, roundSeed, static_cast<int>(acks));
    for (Service s : {Service::Engine, Service::Design, Service::Metrics}) {
      std::string& before = files_[s];
      std::string now;
      {
        std::ifstream in(EventFile(o_.dir, s), std::ios::binary);
        now.assign(std::istreambuf_iterator<char>(in), {});
      }
      if (now.compare(0, before.size(), before) != 0) {
        ++f.lost;
        Report(round, std::string(vel::analytics::ServiceName(s)) + ".jsonl: what earlier runs wrote was changed");
        before = now;
        continue;
      }
      std::string added = now.substr(before.size());
      // A line cut by an earlier kill is ended before anything new is written.
      if (!before.empty() && before.back() != '\n' && !added.empty()) {
        if (added[0] == '\n') {
          added.erase(0, 1);
        } else {
          ++f.lost;  // no reader can tell it from the cut line it went on
          Report(round, std::string(vel::analytics::ServiceName(s)) + ".jsonl: a new line went on a cut one");
        }
      }
      std::vector<std::string> lines;
      std::istringstream split(added);
      for (std::string line; std::getline(split, line);) lines.push_back(line);
      bool cutAtEnd = !added.empty() && added.back() != '\n';
      const std::vector<std::string>& w = want[s];
      size_t i = 0;
      for (; i < w.size(); ++i) {
        if (i < lines.size() && lines[i] == w[i] && !(cutAtEnd && i + 1 == lines.size())) continue;
        f.lost += static_cast<long>(w.size() - i);
        Report(round, std::string(vel::analytics::ServiceName(s)) + ".jsonl: acknowledged event " + Shown(w[i]) +
                          " is not its line " + std::to_string(i) + " of this run (found " +
                          (i < lines.size() ? Shown(lines[i]) : std::string("nothing")) + ")");
        break;
      }
      if (i == w.size() && lines.size() > w.size()) {
        std::string extra = lines[w.size()];
        std::string whole = inFlight && inFlight->service == s ? vel::analytics::EventLine(*inFlight) : std::string();
        bool last = lines.size() == w.size() + 1;
        if (last && !whole.empty() && extra == whole && !cutAtEnd) {
          ++f.inFlightLanded;
        } else if (last && !whole.empty() && cutAtEnd && whole.compare(0, extra.size(), extra) == 0) {
          ++f.tornLines;
        } else {
          ++f.lost;
          Report(round, std::string(vel::analytics::ServiceName(s)) + ".jsonl: a line no write made: " + Shown(extra));
        }
      }
      f.checked += static_cast<long>(w.size());
      before = now;
    }
    if (SetAsideFiles(o_.dir) > 0) ++f.setAside;
  }
  void Forget() override { files_.clear(); }

 private:
  std::map<vel::analytics::Service, std::string> files_;  // each file as the last check left it
};

int RunParent(const Options& o) {
  bool ownDir = o.dir.empty();
  Options run = o;
  if (ownDir) {
    std::string tmpl = (fs::temp_directory_path() / "velmira-killed-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) Die("mkdtemp: " + std::string(std::strerror(errno)));
    run.dir = tmpl;
  } else {
    fs::create_directories(run.dir);
  }
  std::unique_ptr<Checker> checker;
  if (o.store == "prefs")
    checker = std::make_unique<PrefsChecker>(run);
  else if (o.store == "looks")
    checker = std::make_unique<LooksChecker>(run);
  else
    checker = std::make_unique<AnalyticsChecker>(run);

  Figures f;
  Rng plan(o.seed);
  auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < o.kills; ++round) {
    uint64_t roundSeed = RoundSeed(o.seed, round);
    // Every twentieth round starts on an empty folder (the game's first start; it
    // also bounds the analytics files of a long run) and is killed within 20 ms of
    // its start: while it starts, makes the store or makes its first writes. Of the
    // others one in twenty is killed while it opens the store, the rest after a
    // random acknowledgement; each after a random delay.
    const bool fresh = round % 20 == 0;
    if (fresh) {
      for (const char* made : {"prefs.db", "prefs.db-wal", "prefs.db-shm", "analytics"})
        fs::remove_all(fs::path(run.dir) / made);
      checker->Forget();
    }
    long killAfter = fresh || plan() % 20 == 0 ? 0 : static_cast<long>(plan() % static_cast<uint64_t>(o.writes + 1));
    int delayUs = static_cast<int>(plan() % static_cast<uint64_t>((fresh ? 20000 : o.maxDelayUs) + 1));
    std::vector<std::string> args = {"velmira_killed_while_saving", "--writer",       "--store", o.store,
                                     "--dir",                       run.dir,          "--writes", std::to_string(o.writes),
                                     "--round-seed",                std::to_string(roundSeed)};
    Writer w(args);
    // Generous: under sanitizers and a loaded machine a writer may be slow, never stuck.
    if (!w.Read(killAfter, std::chrono::seconds(120))) Die("round " + std::to_string(round) + ": the writer went silent");
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    int status = w.Kill();
    if (!w.error.empty()) Die("round " + std::to_string(round) + ": " + w.error);
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
      Die("round " + std::to_string(round) + ": the writer ended by itself (status " + std::to_string(status) +
          ") after " + std::to_string(w.acks) + " writes");
    ++f.kills;
    ++(w.done ? f.killedIdle : f.killedWriting);
    if (w.acks == 0) ++f.killedStarting;
    f.acks += w.acks;
    checker->Check(round, roundSeed, w.acks, f);
    f.setAside = std::max(f.setAside, SetAsideFiles(run.dir));
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "store=%s seed=%llu kills=%d killed_writing=%d killed_before_first_ack=%d killed_after_last_write=%d acks=%ld values_checked=%ld lost=%ld "
      "set_aside=%ld complaints=%ld in_flight_landed=%ld torn_lines=%ld seconds=%.1f\n",
      o.store.c_str(), static_cast<unsigned long long>(o.seed), f.kills, f.killedWriting, f.killedStarting, f.killedIdle, f.acks, f.checked,
      f.lost, f.setAside, f.complaints, f.inFlightLanded, f.tornLines, seconds);
  bool ok = f.lost == 0 && f.setAside == 0 && f.complaints == 0;
  if (ok && ownDir) fs::remove_all(run.dir);
  if (!ok) std::fprintf(stderr, "the folder is kept: %s\n", run.dir.c_str());
  return ok ? 0 : 1;
}

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) Die(a + " needs a value");
      return argv[++i];
    };
    auto number = [&]() -> unsigned long long {
      std::string v = next();
      char* end = nullptr;
      unsigned long long n = std::strtoull(v.c_str(), &end, 10);
      if (v.empty() || *end) Die(a + " needs a number, not " + v);
      return n;
    };
    if (a == "--store") o.store = next();
    else if (a == "--kills") o.kills = static_cast<int>(number());
    else if (a == "--writes") o.writes = static_cast<int>(number());
    else if (a == "--seed") o.seed = number();
    else if (a == "--max-delay-us") o.maxDelayUs = static_cast<int>(number());
    else if (a == "--dir") o.dir = next();
    else if (a == "--writer") o.writer = true;
    else if (a == "--round-seed") o.roundSeed = number();
    else Die("unknown argument " + a);
  }
  if (o.store != "prefs" && o.store != "looks" && o.store != "analytics") Die("--store prefs|looks|analytics");
  if (o.writes < 1 || o.kills < 1) Die("--writes and --kills must be at least 1");
  if (o.writer && o.dir.empty()) Die("--writer needs --dir");
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  Options o = Parse(argc, argv);
  if (o.writer) RunWriter(o);
  return RunParent(o);
}
