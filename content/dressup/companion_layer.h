// A layer whose picture has a second part drawn higher in the character's stack.
// Gloves need it: the skin fingers are drawn over the glove layer (they go over held
// things), so a gloved hand's fingers are drawn once more above them. The part's
// sprite is this layer's sprite path with one prefix swapped for another; a sprite
// without such a part hides it.
#pragma once
#include <string>

#include "engine/engine.h"

namespace vel::content {

class CompanionLayer : public Behaviour {
 public:
  // Makes `part` the companion of `layer` (which carries the behaviour).
  static void Attach(GameObject* layer, GameObject* part, std::string fromPrefix, std::string toPrefix);

  GameObject* part = nullptr;
  std::string fromPrefix, toPrefix;

  void OnEnable() override { Follow(); }
  void Update() override { Follow(); }
  void OnDisable() override {
    if (part) part->SetActive(false);
  }
  void RemapRefs(const CloneMap& m) override { part = m.Remap(part); }

 private:
  void Follow();
  const Sprite* shown_ = nullptr;
};

}  // namespace vel::content
