#include "resources.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine.h"

namespace vel {

Sprite* Resources::LoadSprite(std::string_view path) {
  std::string key(path);
  auto it = sprites_.find(key);
  if (it != sprites_.end()) return it->second.get();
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
  std::string key(path);
  auto it = clips_.find(key);
  if (it != clips_.end()) return it->second.get();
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

void Resources::LoadManifests() {
  namespace fs = std::filesystem;
  for (const std::string& root : roots) {
    auto read = [&](const fs::path& p, auto&& each) {
      std::ifstream in(p);
      if (!in) return;
      auto j = nlohmann::json::parse(in, nullptr, false);
      if (j.is_discarded()) {
        if (Engine::HasCurrent())
          Engine::Current().log.Write("Resources: cannot read " + p.string(), LogLevel::Error);
        return;
      }
      each(j);
    };
    read(fs::path(root) / "art" / "manifest.json", [&](const nlohmann::json& j) {
      if (!j.contains("sprites") || !j["sprites"].is_object()) return;
      for (auto& [k, v] : j["sprites"].items())
        AddSpriteInfo(k, v.value("w", 100.f), v.value("h", 100.f));
    });
    read(fs::path(root) / "sounds" / "sounds.json", [&](const nlohmann::json& j) {
      if (!j.is_object()) return;
      for (auto& [k, v] : j.items())
        if (v.is_object()) AddClipInfo(k, v.value("seconds", 0.5f));
    });
  }
}

void Resources::UnloadUnusedAssets() {
  if (Engine::HasCurrent()) Engine::Current().UnloadUnusedAssets();
}

}  // namespace vel
