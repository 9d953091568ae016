/*
 * Keeps a second image in step with the layer's own: Attach wires the pair, and Follow, run on
 * enable and on update, finds the part's sprite by path and copies the colour.
 */
#include "content/dressup/companion_layer.h"

namespace vel::content {

void CompanionLayer::Attach(GameObject* layer, GameObject* part, std::string fromPrefix, std::string toPrefix) {
  auto* c = layer->AddComponent<CompanionLayer>();
  c->part = part;
  c->fromPrefix = std::move(fromPrefix);
  c->toPrefix = std::move(toPrefix);
}

void CompanionLayer::Follow() {
  if (!part) return;
  auto* own = gameObject()->GetComponent<Image>();
  auto* other = part->GetComponent<Image>();
  if (!own || !other) return;
  // The path lookup is repeated only after a sprite change, or while there is no sprite, which
  // clears the part.
  if (own->sprite != shown_ || !shown_) {
    shown_ = own->sprite;
    Sprite* partSprite = nullptr;
    if (shown_ && shown_->path.rfind(fromPrefix, 0) == 0) {
      // With gloves/ swapped for glovefingers/, gloves/3 becomes glovefingers/3; an unknown path
      // leaves the part null and so hidden.
      std::string path = toPrefix + shown_->path.substr(fromPrefix.size());
      Resources& res = Engine::Current().resources;
      if (res.KnowsSprite(path)) partSprite = res.LoadSprite(path);
    }
    other->sprite = partSprite;
  }
  other->color = own->color;
  part->SetActive(other->sprite != nullptr);
}

}  // namespace vel::content
