// Saved looks: the player's looks by scene and slot (1..12), each kept as its look
// code. The game reaches them with Engine::Current().Service<SavedLooks>(); this
// class is the in-memory store (tests, tools), the program provides the SQLite one.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vel {

struct SavedLook {
  std::string scene;
  int slot = 0;
  std::string code;
};

class SavedLooks {
 public:
  virtual ~SavedLooks() = default;
  // The scene's looks by slot.
  virtual std::map<int, std::string> List(const std::string& scene) {
    std::map<int, std::string> out;
    for (auto& [key, code] : looks_)
      if (key.first == scene) out[key.second] = code;
    return out;
  }
  // False when it could not be kept (the look then lives only for this run).
  virtual bool Put(const std::string& scene, int slot, const std::string& code) {
    looks_[{scene, slot}] = code;
    return true;
  }
  virtual bool Remove(const std::string& scene, int slot) {
    looks_.erase({scene, slot});
    return true;
  }
  // Every look of every scene, by scene and slot.
  virtual std::vector<SavedLook> All() {
    std::vector<SavedLook> out;
    for (auto& [key, code] : looks_) out.push_back({key.first, key.second, code});
    return out;
  }

 protected:
  std::map<std::pair<std::string, int>, std::string> looks_;
};

}  // namespace vel
