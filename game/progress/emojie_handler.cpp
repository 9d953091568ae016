#include "game/progress/emojie_handler.h"

namespace vel::game {

// ---- PlayGif ------------------------------------------------------------------------

void PlayGif::RemapRefs(const CloneMap& m) {
  rectTransform = m.Remap(rectTransform);
  image = m.Remap(image);
}

void PlayGif::Start() {
  if (!rectTransform) rectTransform = gameObject();
  if (!image) image = gameObject()->GetComponent<Image>();
  if (image) image->color = {0, 0, 0, 0};
  StartRoutine(Play());
}

// One grow or shrink step: a whole second at speed 1, a frame when faster. A speed
// below 1 would make the wait undefined; it is read as 1.
Routine PlayGif::StepWait() {
  int w = 1 / std::max(1, scalingSpeed);
  // A wait of 0 resumes on the next frame. One await, not two in an if/else: clang 14
  // crashes splitting a coroutine whose branches await different types.
  co_await Seconds(static_cast<float>(w));
}

Routine PlayGif::Play() {
  // The placement is looked up after every wait: when it is another object it may be gone.
  auto placed = [this]() -> Transform* {
    GameObject* g = rectTransform;
    return g ? &g->transform : nullptr;
  };
  if (image && i < static_cast<int>(sprites.size())) image->sprite = sprites[static_cast<size_t>(i)];
  while (placed() && placed()->localScale.x < maxTargetScale) {
    co_await StepWait();
    if (Transform* t = placed()) t->localScale = {t->localScale.x + 0.1f, t->localScale.y + 0.1f, 1};
  }
  canDelete = false;
  if (image) image->color = {1, 1, 1, 1};
  float frame = animationSpeed > 0 ? 1.f / animationSpeed : 0.1f;
  while (isPlaying) {
    co_await Seconds(frame);
    ++i;
    if (i < static_cast<int>(sprites.size())) {
      if (image) image->sprite = sprites[static_cast<size_t>(i)];
    } else {
      isPlaying = false;
    }
  }
  while (placed() && minTargetScale < placed()->localScale.x) {
    co_await StepWait();
    if (Transform* t = placed()) t->localScale = {t->localScale.x - 0.1f, t->localScale.y - 0.1f, 1};
  }
  GameObject::Destroy(gameObject());
}

void PlayGif::OnTriggerEnter2D(Collider2D*) {
  Debug::Log("override");
  if (canDelete) GameObject::Destroy(gameObject());
}

// ---- EmojieHandler ------------------------------------------------------------------

void EmojieHandler::Awake() { ClaimInstance<EmojieHandler>(); }

void EmojieHandler::Update() {
  Input& in = Engine::Current().input;
  EmojieHandler* h = instance();
  if (!h) return;
  if (in.GetKeyDown(Key::Space)) h->StartRoutine(h->InstentiateEmojies(EmojiType::Sad, h->emojiCount));
  if (in.GetKeyDown(Key::A)) h->StartRoutine(h->InstentiateEmojies(EmojiType::Happy, h->emojiCount));
  if (in.GetKeyDown(Key::S)) h->StartRoutine(h->InstentiateEmojies(EmojiType::Angry, h->emojiCount));
}

std::vector<Emoji>& EmojieHandler::ListOf(EmojiType t) {
  switch (t) {
    case EmojiType::Sad: return sadEmojies;
    case EmojiType::Angry: return angryEmojies;
    case EmojiType::Happy: break;
  }
  return happyEmojies;
}

void EmojieHandler::HappyMood() { StartRoutine(InstentiateEmojies(EmojiType::Happy, emojiCount)); }
void EmojieHandler::SadMood() { StartRoutine(InstentiateEmojies(EmojiType::Sad, emojiCount)); }
void EmojieHandler::AngryMood() { StartRoutine(InstentiateEmojies(EmojiType::Angry, emojiCount)); }
void EmojieHandler::ShowEmojies(EmojiType emojiType, int count) {
  StartRoutine(InstentiateEmojies(emojiType, count));
}

Routine EmojieHandler::InstentiateEmojies(EmojiType emojiType, int count) {
  for (int n = 0; n < count; ++n) {
    std::vector<Emoji>& list = ListOf(emojiType);
    GameObject* original = emojiPlayer;
    if (list.empty() || !original || !canvas || !centerPoint) co_return;
    const Emoji& pick = list[static_cast<size_t>(Random::Range(0, static_cast<int>(list.size()) - 1))];
    if (PlayGif* gif = playgif) gif->sprites = pick.sprites;
    // Offsets are in the canvas's own units, so the spread reads the same at any screen size.
    Vec2 c = canvas->transform.WorldMatrix().Inverse().Apply(
        {centerPoint->transform.position().x, centerPoint->transform.position().y});
    float b = boundsFromCenter;
    Vec3 at;
    if (emojiType == EmojiType::Happy)
      at = {c.x + Random::Range(50.f, b), c.y + Random::Range(50.f, b * 0.5f), 0};
    else
      at = {c.x + Random::Range(-b, b), c.y + Random::Range(-b, b), 0};
    GameObject* copy = GameObject::Instantiate(original, canvas);
    if (copy) {
      copy->transform.localPosition = at;
      copy->transform.localEulerZ = 0;
      copy->SetActive(true);
    }
    co_await Seconds(emojiType == EmojiType::Angry ? 0.25f : 0.15f);
  }
}

void RegisterEmojiBehaviours(Registry& r) {
  r.Register<EmojieHandler>("EmojieHandler")
      .Op<&EmojieHandler::HappyMood>("HappyMood")
      .Op<&EmojieHandler::SadMood>("SadMood")
      .Op<&EmojieHandler::AngryMood>("AngryMood");
  r.Register<PlayGif>("PlayGif");
}

}  // namespace vel::game
