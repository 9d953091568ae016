#include "resources.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine.h"
#include "parse.h"

namespace vel {

Sprite* Resources::LoadSprite(std::string_view path) {
  auto it = sprites_.find(path);
  if (it != sprites_.end()) return it->second.get();
  std::string key(path);
  auto s = std::make_unique<Sprite>();
  s->path = key;
  auto k = known_.find(key);
  if (k != known_.end()) {
    s->width = k->second.first;
    s->height = k->second.second;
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

void Resources::AddSpriteInfo(const std::string& path, float w, float h) {
  known_[path] = {w, h};
  auto it = sprites_.find(path);
  if (it != sprites_.end()) {
    it->second->width = w;
    it->second->height = h;
  }
}

void Resources::AddClipInfo(const std::string& path, float seconds) {
  knownClips_[path] = seconds;
  auto it = clips_.find(path);
  if (it != clips_.end()) it->second->length = seconds;
}

namespace {

void Complain(const std::string& line, LogLevel level = LogLevel::Warning) {
  if (Engine::HasCurrent()) Engine::Current().log.Write("Resources: " + line, level);
}

// A manifest written by hand or damaged on disk must not stop the game: a field
// of the wrong type or outside (0, max] is logged and keeps its default.
float Field(const nlohmann::json& entry, const char* field, float fallback, double max, const std::string& where) {
  auto it = entry.find(field);
  if (it == entry.end()) return fallback;
  if (!it->is_number()) {
    Complain(where + ": " + field + " is not a number");
    return fallback;
  }
  double v = it->get<double>();
  if (!(v > 0 && v <= max)) {  // NaN fails too
    Complain(where + ": " + field + " is out of range");
    return fallback;
  }
  return static_cast<float>(v);
}

constexpr double kMaxSpriteSide = 16384;  // design units; the largest art is 1920
constexpr double kMaxClipSeconds = 3600;

}  // namespace

void Resources::LoadManifests() {
  namespace fs = std::filesystem;
  for (const std::string& root : roots) {
    auto read = [&](const fs::path& p, auto&& each) {
      std::ifstream in(p, std::ios::binary);
      if (!in) return;
      // Parsed from memory: nlohmann reads a stream a character at a time, which
      // was a fifth of a headless start.
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      auto j = nlohmann::json::parse(text, nullptr, false);
      if (j.is_discarded()) {
        Complain("cannot read " + Printable(p.string()), LogLevel::Error);
        return;
      }
      if (!j.is_object()) {
        Complain(Printable(p.string()) + ": not an object");
        return;
      }
      each(Printable(p.string()), j);
    };
    read(fs::path(root) / "art" / "manifest.json", [&](const std::string& file, const nlohmann::json& j) {
      auto sprites = j.find("sprites");
      if (sprites == j.end()) return;
      if (!sprites->is_object()) {
        Complain(file + ": sprites is not an object");
        return;
      }
      for (auto& [k, v] : sprites->items()) {
        std::string where = file + ": sprite " + Quoted(k);
        if (!v.is_object()) {
          Complain(where + ": not an object");
          AddSpriteInfo(k, Sprite{}.width, Sprite{}.height);
          continue;
        }
        AddSpriteInfo(k, Field(v, "w", Sprite{}.width, kMaxSpriteSide, where),
                      Field(v, "h", Sprite{}.height, kMaxSpriteSide, where));
      }
    });
    read(fs::path(root) / "sounds" / "sounds.json", [&](const std::string& file, const nlohmann::json& j) {
      for (auto& [k, v] : j.items()) {
        std::string where = file + ": sound " + Quoted(k);
        if (!v.is_object()) Complain(where + ": not an object");
        AddClipInfo(k, v.is_object() ? Field(v, "seconds", AudioClip{}.length, kMaxClipSeconds, where)
                                     : AudioClip{}.length);
      }
    });
  }
}

void Resources::UnloadUnusedAssets() {
  if (Engine::HasCurrent()) Engine::Current().UnloadUnusedAssets();
}

}  // namespace vel
