#include "resources.h"

#include <filesystem>
#include <algorithm>
#include <cstdint>
#include <deque>
#include <fstream>

#include "engine.h"
#include "json_events.h"
#include "parse.h"

namespace vel {

Sprite* Resources::LoadSprite(std::string_view path) {
  auto it = sprites_.find(path);
  if (it != sprites_.end()) return it->second.get();
  std::string key(path);
  auto s = std::make_unique<Sprite>();
  s->path = key;
  if (const KnownSprite* k = FindKnown(key)) {
    s->width = k->width;
    s->height = k->height;
  } else if (!known_.empty() && Engine::HasCurrent()) {
    Engine::Current().log.Write("Resources: no sprite \"" + key + "\"", LogLevel::Warning);
  }
  Sprite* raw = s.get();
  sprites_.emplace(key, std::move(s));
  return raw;
}

AudioClip* Resources::LoadClip(std::string_view path) {
  auto it = clips_.find(path);
  if (it != clips_.end()) return it->second.get();
  std::string key(path);
  auto c = std::make_unique<AudioClip>();
  c->path = key;
  auto k = knownClips_.find(key);
  if (k != knownClips_.end()) c->length = k->second;
  else if (!knownClips_.empty() && Engine::HasCurrent())
    Engine::Current().log.Write("Resources: no sound \"" + key + "\"", LogLevel::Warning);
  AudioClip* raw = c.get();
  clips_.emplace(key, std::move(c));
  return raw;
}

const Resources::KnownSprite* Resources::FindKnown(std::string_view path) const {
  auto it = std::lower_bound(known_.begin(), known_.end(), path,
                             [](const KnownSprite& k, std::string_view p) { return k.path < p; });
  return it != known_.end() && it->path == path ? &*it : nullptr;
}

void Resources::MergeKnown(std::vector<KnownSprite> more) {
  auto byPath = [](const KnownSprite& a, const KnownSprite& b) { return a.path < b.path; };
  // Stable: of equal names, the later one stays last, and the last is kept. The
  // art tools write the manifest in order, so a start only checks that it is.
  if (!std::is_sorted(more.begin(), more.end(), byPath)) std::stable_sort(more.begin(), more.end(), byPath);
  size_t kept = 0;
  for (size_t i = 0; i < more.size(); ++i) {
    if (i + 1 < more.size() && more[i + 1].path == more[i].path) continue;
    if (kept != i) more[kept] = std::move(more[i]);
    ++kept;
  }
  more.resize(kept);
  // Sprites made before their sizes were known take them now.
  if (!sprites_.empty())
    for (const KnownSprite& k : more)
      if (auto it = sprites_.find(k.path); it != sprites_.end()) {
        it->second->width = k.width;
        it->second->height = k.height;
      }
  if (known_.empty()) {
    known_ = std::move(more);
    return;
  }
  std::vector<KnownSprite> merged;
  merged.reserve(known_.size() + more.size());
  auto a = known_.begin(), b = more.begin();
  while (a != known_.end() || b != more.end()) {
    if (b == more.end() || (a != known_.end() && a->path < b->path)) merged.push_back(std::move(*a++));
    else {
      if (a != known_.end() && a->path == b->path) ++a;  // the newer entry wins
      merged.push_back(std::move(*b++));
    }
  }
  known_ = std::move(merged);
}

void Resources::AddSpriteInfo(std::string path, float w, float h) {
  std::vector<KnownSprite> one;
  one.push_back({std::move(path), w, h});
  MergeKnown(std::move(one));
}

void Resources::AddClipInfo(std::string path, float seconds) {
  auto it = clips_.find(path);
  if (it != clips_.end()) it->second->length = seconds;
  knownClips_.insert_or_assign(std::move(path), seconds);
}

namespace {

void Complain(const std::string& line, LogLevel level = LogLevel::Warning) {
  if (Engine::HasCurrent()) Engine::Current().log.Write("Resources: " + line, level);
}

constexpr double kMaxSpriteSide = 16384;  // design units; the largest art is 1920
constexpr double kMaxClipSeconds = 3600;

// One numeric field of an entry as the text has it (the last of repeats counts).
struct FieldSeen {
  enum class Kind { Missing, Number, Other } kind = Kind::Missing;
  double value = 0;
};

// Reads a table {name: {field: number, ...}, ...} (the whole text, or the value
// of one key of it) without building the document: every start reads the
// manifests, and a tree of maps for them was most of that. What is read waits in
// `entries` until the whole text has parsed, so a damaged file adds nothing.
class EntryTable {
 public:
  struct Entry {
    std::string_view name;  // in `text`, or in `unescaped_`
    bool isObject = false;
    FieldSeen fields[2];
  };

  // `tableKey` empty: the top value is the table.
  EntryTable(const char* tableKey, const char* field0, const char* field1)
      : tableKey_(tableKey), fieldNames_{field0, field1}, table_(*tableKey ? 2 : 1) {}

  std::string text;
  std::vector<Entry> entries;
  bool topIsObject = false, tableFound = false, tableIsObject = false;

  void Value(JsonEvents::Scalar kind, double v) {
    Seen(false, false, kind == JsonEvents::Scalar::Number ? FieldSeen::Kind::Number : FieldSeen::Kind::Other, v);
  }
  void Open(bool isObject) {
    Seen(isObject, true, FieldSeen::Kind::Other, 0);
    ++depth_;
    if (depth_ == table_) inTable_ = opensTable_;
    if (depth_ == table_ + 1) inEntry_ = inTable_ && opensEntry_;
    opensTable_ = opensEntry_ = false;
  }
  void Close() {
    if (depth_ == table_) inTable_ = false;
    if (depth_ == table_ + 1) inEntry_ = false;
    --depth_;
  }
  void Key(std::string_view k) {
    if (depth_ == 1 && table_ == 2) tableNext_ = k == tableKey_;
    else if (depth_ == table_ && inTable_) entries.emplace_back().name = Keep(k);
    else if (depth_ == table_ + 1 && inEntry_) field_ = Same(k, fieldNames_[0]) ? 0 : Same(k, fieldNames_[1]) ? 1 : -1;
  }

 private:
  // A value begins inside the container at depth_ (0: the top value). Keys come
  // only in objects, so the flags a key sets are only ever set inside one.
  void Seen(bool isObject, bool isContainer, FieldSeen::Kind kind, double v) {
    const int at = depth_ + 1;
    if (at == 1) topIsObject = isObject;
    if (at == table_ && (table_ == 1 || tableNext_)) {
      // A repeated key counts once, with its last value, as in a parsed document.
      entries.clear();
      tableFound = true;
      tableIsObject = isObject;
      opensTable_ = isObject;
    } else if (at == table_ + 1 && inTable_) {
      entries.back().isObject = isObject;
      opensEntry_ = isObject;
    } else if (at == table_ + 2 && inEntry_ && field_ >= 0) {
      entries.back().fields[field_] = FieldSeen{isContainer ? FieldSeen::Kind::Other : kind, v};
    }
    if (at == 2) tableNext_ = false;
    if (at == table_ + 2) field_ = -1;
  }

  // Two per entry, most of them one letter long.
  static bool Same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  // A name with escapes is a view of the reader's scratch, gone at the next string.
  std::string_view Keep(std::string_view k) {
    const auto at = reinterpret_cast<uintptr_t>(k.data()), from = reinterpret_cast<uintptr_t>(text.data());
    if (at >= from && at + k.size() <= from + text.size()) return k;
    return unescaped_.emplace_back(k);
  }

  std::string_view tableKey_;
  std::string_view fieldNames_[2];
  std::deque<std::string> unescaped_;
  const int table_;  // depth of the table's own members
  int depth_ = 0, field_ = -1;
  bool tableNext_ = false, inTable_ = false, inEntry_ = false, opensTable_ = false, opensEntry_ = false;
};

// A field of the wrong type or outside (0, max] is logged and keeps its default:
// a manifest written by hand or damaged on disk must not stop the game. `where`
// names the entry, made only for a complaint.
template <class Where>
float Field(const FieldSeen& f, const char* field, float fallback, double max, const Where& where) {
  if (f.kind == FieldSeen::Kind::Missing) return fallback;
  if (f.kind != FieldSeen::Kind::Number) {
    Complain(where() + ": " + field + " is not a number");
    return fallback;
  }
  if (!(f.value > 0 && f.value <= max)) {  // NaN fails too
    Complain(where() + ": " + field + " is out of range");
    return fallback;
  }
  return static_cast<float>(f.value);
}

// Parses one manifest into `table`; false for a missing file (no complaint) or a
// damaged one (logged).
bool ReadTable(const std::filesystem::path& p, EntryTable& table) {
  std::ifstream in(p, std::ios::binary | std::ios::ate);
  if (!in) return false;
  std::string& text = table.text;
  text.assign(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
  in.seekg(0);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  // The shortest entry takes about 20 bytes: one block, written as it fills, for
  // the whole table instead of a copy at every doubling.
  table.entries.reserve(std::min<size_t>(text.size() / 20, 16384));
  if (!ReadJsonEventsTo(text, table)) {
    Complain("cannot read " + Printable(p.string()), LogLevel::Error);
    return false;
  }
  if (!table.topIsObject) {
    Complain(Printable(p.string()) + ": not an object");
    return false;
  }
  return true;
}

}  // namespace

void Resources::LoadManifests() {
  namespace fs = std::filesystem;
  for (const std::string& root : roots) {
    const fs::path art = fs::path(root) / "art" / "manifest.json";
    if (EntryTable t("sprites", "w", "h"); ReadTable(art, t) && t.tableFound) {
      const std::string file = Printable(art.string());
      if (!t.tableIsObject) Complain(file + ": sprites is not an object");
      std::vector<KnownSprite> found;
      found.reserve(t.entries.size());
      for (auto& e : t.entries) {
        auto where = [&] { return file + ": sprite " + Quoted(e.name); };
        if (!e.isObject) {
          Complain(where() + ": not an object");
          found.push_back({std::string(e.name), Sprite{}.width, Sprite{}.height});
          continue;
        }
        const float w = Field(e.fields[0], "w", Sprite{}.width, kMaxSpriteSide, where);
        const float h = Field(e.fields[1], "h", Sprite{}.height, kMaxSpriteSide, where);
        found.push_back({std::string(e.name), w, h});
      }
      t.entries = {};
      MergeKnown(std::move(found));
    }
    const fs::path sounds = fs::path(root) / "sounds" / "sounds.json";
    if (EntryTable t("", "seconds", ""); ReadTable(sounds, t)) {
      const std::string file = Printable(sounds.string());
      for (auto& e : t.entries) {
        auto where = [&] { return file + ": sound " + Quoted(e.name); };
        if (!e.isObject) Complain(where() + ": not an object");
        const float seconds =
            e.isObject ? Field(e.fields[0], "seconds", AudioClip{}.length, kMaxClipSeconds, where) : AudioClip{}.length;
        AddClipInfo(std::string(e.name), seconds);
      }
    }
  }
}

void Resources::UnloadUnusedAssets() {
  if (Engine::HasCurrent()) Engine::Current().UnloadUnusedAssets();
}

}  // namespace vel
