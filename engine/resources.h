// Resources by path ("bag/3", "hands/ch2"): sprites and audio clips. Headless runs
// need only the names; the desktop backend attaches pixels and samples to them.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "footprint.h"
#include "name_hash.h"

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
  void AddSpriteInfo(std::string path, float w, float h);
  void AddClipInfo(std::string path, float seconds);
  bool KnowsSprite(std::string_view path) const { return FindKnown(path) != nullptr; }
  // Reads manifest.json of the art folder and sounds.json of the sound folder found in roots.
  void LoadManifests();
  // Drops what the backend holds for resources nothing refers to.
  void UnloadUnusedAssets();
  std::function<void(Sprite&)> releaseSprite;
  std::function<void(AudioClip&)> releaseClip;
  template <class V> using ByName = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;
  const ByName<std::unique_ptr<Sprite>>& sprites() const { return sprites_; }
  void AddSizes(Footprint& f) const;

 private:
  // Hashed and looked up by string_view: a scene asks for hundreds of pictures.
  ByName<std::unique_ptr<Sprite>> sprites_;
  ByName<std::unique_ptr<AudioClip>> clips_;
  // The art manifest's names and sizes, sorted by name, one entry a name: made
  // from the parsed entries in place at every start, without a hash node apiece.
  struct KnownSprite {
    std::string path;
    float width, height;
  };
  const KnownSprite* FindKnown(std::string_view path) const;
  // Adds `more` over what is known: a name in `more` (its last entry there) wins.
  void MergeKnown(std::vector<KnownSprite> more);
  std::vector<KnownSprite> known_;
  ByName<float> knownClips_;
};

}  // namespace vel
