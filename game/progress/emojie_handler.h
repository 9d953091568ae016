// Audience reactions: small animated emoji that pop up around a point while the
// player dresses (happy on every item put on, sad on a failed look).
#pragma once
#include <vector>

#include "engine/engine.h"

namespace vel::game {

enum class EmojiType { Happy = 0, Sad = 1, Angry = 2 };

struct Emoji {
  std::vector<Sprite*> sprites;  // the frames of one emoji
};

// The animated-image player on the emoji template (and so on every copy): it grows
// the copy in, plays its frames, shrinks it out and destroys it.
class PlayGif : public Behaviour {
 public:
  Ref<GameObject> rectTransform;  // the copy's own placement (may be another object); its scale is animated
  std::vector<Sprite*> sprites;
  Image* image = nullptr;
  int scalingSpeed = 2;        // grow/shrink step rate: one step a second at 1, a frame at 2 or more
  float animationSpeed = 8;    // frames per second of the play phase
  float maxTargetScale = 1, minTargetScale = 0.2f;
  int i = 0;
  bool isPlaying = true;
  bool canDelete = true;  // a trigger contact removes the copy while it is growing

  void Start() override;
  void OnTriggerEnter2D(Collider2D* other) override;
  void RemapRefs(const CloneMap& m) override;

 private:
  Routine Play();
  Routine StepWait();
};

class EmojieHandler : public Behaviour {
 public:
  // The scene's handler; null when the scene has none.
  static EmojieHandler* instance() { return Engine::Current().InstanceOf<EmojieHandler>(); }

  std::vector<Emoji> sadEmojies, happyEmojies, angryEmojies;
  GameObject* centerPoint = nullptr;
  float boundsFromCenter = 220;  // spread, in the canvas's design units
  GameObject* canvas = nullptr;   // parent of the copies
  // The template: a played emoji removes its own object, so the template is held
  // as a Ref (it is gone if it was ever played itself).
  Ref<GameObject> emojiPlayer;
  Ref<PlayGif> playgif;
  int emojiCount = 1;
  EmojiType type = EmojiType::Happy;

  void Awake() override;
  void Update() override;  // debug keys: Space sad, A happy, S angry

  void HappyMood();
  void SadMood();
  void AngryMood();
  // One reaction of `count` emoji, a copy every 0.15 s (0.25 s when angry); game time.
  Routine InstentiateEmojies(EmojiType emojiType, int count);
  void ShowEmojies(EmojiType emojiType, int count);

 private:
  std::vector<Emoji>& ListOf(EmojiType t);
};

void RegisterEmojiBehaviours(Registry& r);

}  // namespace vel::game
