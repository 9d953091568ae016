// Resources by path ("bag/3", "hands/ch2"): sprites and audio clips. Headless runs
// need only the names; the desktop backend attaches pixels and samples to them.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "footprint.h"

namespace vel {

struct Sprite {
  std::string path;
  float width = 100, height = 100;  // native size in design units
  void* native = nullptr;           // owned by the drawing backend
};

struct AudioClip {
  std::string path;
  float length = 0.5f;  // seconds
  void* native = nullptr;
};

class Resources {
 public:
  // The folders searched for content, in order.
  std::vector<std::string> roots;

  // The same pointer for the same path for the whole run. An unknown path is
  // logged once and still answers a sprite, so a missing picture never stops play.
  Sprite* LoadSprite(std::string_view path);
  AudioClip* LoadClip(std::string_view path);
  // Known names and sizes, from the art and sound manifests.
  void AddSpriteInfo(const std::string& path, float w, float h);
  void AddClipInfo(const std::string& path, float seconds);
  bool KnowsSprite(std::string_view path) const { return known_.count(path) != 0; }
  // Reads manifest.json of the art folder and sounds.json of the sound folder found in roots.
  void LoadManifests();
  // Drops what the backend holds for resources nothing refers to.
  void UnloadUnusedAssets();
  std::function<void(Sprite&)> releaseSprite;
  std::function<void(AudioClip&)> releaseClip;
  const std::map<std::string, std::unique_ptr<Sprite>, std::less<>>& sprites() const { return sprites_; }
  void AddSizes(Footprint& f) const;

 private:
  // Looked up by string_view (std::less<>): a scene asks for hundreds of pictures.
  std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites_;
  std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips_;
  std::map<std::string, std::pair<float, float>, std::less<>> known_;
  std::map<std::string, float, std::less<>> knownClips_;
};

}  // namespace vel
