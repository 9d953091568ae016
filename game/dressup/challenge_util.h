// Small helpers the challenge-mode files of DressUp share.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/state/format.h"

namespace vel::game::challenge {

inline void Write(Text* t, const std::string& s) {
  if (t && t->text != s) t->text = s;
}
inline void Write(Text* t, int v) { Write(t, std::to_string(v)); }

inline void Play(AudioSource* s) {
  if (s) s->Play();
}

// Entry i of a list, or null (and a logged configuration fault) when the list is short.
inline Sprite* Entry(const std::vector<Sprite*>& list, int i, const char* what) {
  if (i >= 0 && i < static_cast<int>(list.size())) return list[static_cast<size_t>(i)];
  Debug::LogWarning(std::string("DressUp: ") + what + " has no entry " + std::to_string(i));
  return nullptr;
}

inline void SetSprite(Image* img, Sprite* s) {
  if (img) img->sprite = s;
}
inline void SetSprite(GameObject* g, Sprite* s) {
  if (g) SetSprite(g->GetComponent<Image>(), s);
}

// Sets a flag's picture: a flag box is drawn only while it has one (never blank).
inline void SetFlag(Image* img, Sprite* s) {
  if (!img) return;
  img->sprite = s;
  img->SetEnabled(s != nullptr);
}
inline void SetFlag(GameObject* g, Sprite* s) {
  if (g) SetFlag(g->GetComponent<Image>(), s);
}

inline GameObject* Child(GameObject* g, int k) { return g && k >= 0 && k < g->childCount() ? g->GetChild(k) : nullptr; }

inline Animator* AnimatorOf(GameObject* g) { return g ? g->GetComponent<Animator>() : nullptr; }

}  // namespace vel::game::challenge
