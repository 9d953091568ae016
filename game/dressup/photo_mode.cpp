// Photo mode of the review screen: every control hidden, a background of the
// player's choice, up to three stickers dragged into place, then the picture
// shared; closing it (or Escape) brings back exactly what it changed.
#include "game/dressup/challenge_util.h"
#include "game/dressup/dress_up.h"
#include "game/navigation/common.h"
#include "game/photo/general_script.h"

namespace vel::game {

using challenge::SetSprite;

namespace {
constexpr int kBackgrounds = 24;  // bag/1 .. bag/24
}  // namespace

void PhotoSticker::OnDrag(PointerEventData& e) {
  GameObject* parent = gameObject()->parent();
  if (!parent) return;
  // The pointer's movement in the parent's units.
  Affine2 inv = parent->transform.WorldMatrix().Inverse();
  Vec2 a = inv.Apply(e.position - e.delta), b = inv.Apply(e.position);
  gameObject()->transform.localPosition.x += b.x - a.x;
  gameObject()->transform.localPosition.y += b.y - a.y;
}

void DressUp::PhotoModeOpen() {
  if (ScoringPending() || !PhotoModeBar || PhotoModeBar->activeSelf()) return;
  SoundsPlay();
  // Everything on the dressing canvas but the background and the model.
  if (GameObject* canvas = Bg ? Bg->parent() : nullptr)
    for (int i = 0; i < canvas->childCount(); ++i) {
      GameObject* g = canvas->GetChild(i);
      if (g == Bg || g == character || g == PhotoStickers || !g->activeSelf()) continue;
      g->SetActive(false);
      hiddenForPhotoMode_.push_back(g);
    }
  photoModeBgBefore_ = Bg ? Bg->GetComponent<Image>()->sprite : nullptr;
  Show(PhotoStickers, true);
  Show(PhotoModeBar, true);
}

void DressUp::PhotoModeBackground() {
  if (!Bg) return;
  photoModeBg_ = photoModeBg_ % kBackgrounds + 1;
  SetSprite(Bg, Engine::Current().resources.LoadSprite("bag/" + std::to_string(photoModeBg_)));
}

void DressUp::PhotoModeSticker() {
  if (!PhotoStickers || StickerSprites.empty()) return;
  if (PhotoStickers->childCount() >= kMaxStickers) {
    ShowToast("Three stickers at most: drag one to move it", false);
    return;
  }
  const int n = PhotoStickers->childCount();
  GameObject* s = GameObject::Create("Sticker" + std::to_string(n + 1), PhotoStickers);
  s->transform.localPosition = {-250.f + 250.f * static_cast<float>(n), 350, 0};
  s->transform.size = {220, 220};
  s->AddComponent<Image>()->sprite = StickerSprites[static_cast<size_t>(n) % StickerSprites.size()];
  s->AddComponent<PhotoSticker>();
}

void DressUp::PhotoModeShare() {
  SoundsPlay();
  // The bar is left out of the picture.
  if (GeneralScript* g = GeneralScript::_instance()) g->TakeScreenShot(PhotoModeBar);
}

void DressUp::PhotoModeClose() {
  if (!PhotoModeBar || !PhotoModeBar->activeSelf()) return;
  SoundsPlay();
  Show(PhotoModeBar, false);
  if (PhotoStickers) {
    for (int i = PhotoStickers->childCount() - 1; i >= 0; --i) GameObject::Destroy(PhotoStickers->GetChild(i));
    Show(PhotoStickers, false);
  }
  if (Bg) SetSprite(Bg, photoModeBgBefore_);
  for (GameObject* g : hiddenForPhotoMode_) g->SetActive(true);
  hiddenForPhotoMode_.clear();
  photoModeBg_ = 0;
}

}  // namespace vel::game
