// Components the scenes are made of: images, texts, buttons, scroll views,
// canvases, cameras, particle effects, audio sources and trigger colliders.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "behaviour.h"
#include "math.h"
#include "resources.h"

namespace vel {

class Engine;

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class Image : public Component {
 public:
  Sprite* sprite = nullptr;
  Color color;
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1;  // 0..1 of the fill method
  bool preserveAspect = false;
  bool raycastTarget = true;  // blocks and receives pointer presses
};

// A picture set at run time (a photo, a downloaded promotion picture).
class RawImage : public Component {
 public:
  Sprite* texture = nullptr;
  Color color;
  bool raycastTarget = true;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter,
                        MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Component {
 public:
  std::string text;
  int fontSize = 40;
  Color color{0.2f, 0.2f, 0.25f, 1};
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;
  bool bold = false;
  bool raycastTarget = false;
  // A label whose text the window shows with its gloss beside it ("新手 · Newcomer"),
  // from the engine's `textGlosses`; the text itself stays as it is.
  bool glossed = false;
  // What the window draws: the text, glossed when it is a glossed label.
  std::string Shown() const;
};

// Click listeners; scene bindings are listeners too.
class ClickEvent {
 public:
  int AddListener(std::function<void()> fn);
  void RemoveListener(int id);
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  void Invoke() const;

 private:
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int next_ = 1;
};

class Button : public Component {
 public:
  bool interactable = true;
  ClickEvent onClick;
  // What a tap would do now: active, component enabled and interactable.
  bool IsTappable() const;
  // Runs the click as the pointer would: selects the object, then the listeners.
  bool Click();
};

// Marks a pop-up that the Escape key closes when it is the topmost one open: by a
// click on `close` (so its own closing steps run), or by hiding it when there is none.
class PopUp : public Component {
 public:
  Button* close = nullptr;
  void RemapRefs(const CloneMap& m) override { close = m.Remap(close); }
};

// Scrolls `content` when dragged, only while enabled.
class ScrollView : public Component {
 public:
  GameObject* content = nullptr;
  bool horizontal = false, vertical = true;
  void RemapRefs(const CloneMap& m) override { content = m.Remap(content); }
  // Keeps the content's children covering the view (or inside it, when they are smaller).
  void Clamp();
};

// Clips what its object's children draw to the object's rectangle, and keeps
// pointer presses outside it from reaching them (a scroll view's viewport).
class RectMask : public Component {
 public:
  // Whether a world point lies inside every mask above `g` (g's own included).
  static bool Reveals(const GameObject* g, Vec2 world);
};

class Camera : public Component {
 public:
  float orthographicSize = 5;  // half the visible height in world units
  Color background{0.1f, 0.1f, 0.12f, 1};
  static Camera* main();  // the first camera tagged "MainCamera"

 protected:
  void OnAttach(Engine& e) override;
  void OnDetach(Engine& e) override;
};

// Units per design pixel of a canvas: 10 world units over 1920 design pixels.
constexpr float kCanvasUnit = 10.f / 1920.f;

class Canvas : public Component {
 public:
  int sortingOrder = 0;
  Camera* worldCamera = nullptr;
};

// A burst or stream of sprite particles. Headless runs only keep the timing; the
// drawing backend derives each particle from the time since Play.
class ParticleSystem : public Component {
 public:
  float duration = 1.5f;
  bool loop = false;
  bool playOnAwake = false;
  int count = 30;
  float speed = 300, lifetime = 1.2f, gravity = -400, startSize = 30, spread = 360;
  std::vector<Sprite*> sprites;
  std::vector<Color> colors{{1, 1, 1, 1}};
  void Play();
  // Ends the emission; particles already out live their lifetime.
  void Stop();
  bool isPlaying() const;
  float elapsed() const { return elapsed_; }
  bool emitting() const { return playing_; }
  // Particles may still be on screen (emitting, or stopped less than a lifetime ago).
  bool alive() const { return !stopped_; }
  // No particle is born at or after this time since Play.
  float emissionEnd() const { return playing_ ? (loop ? 1e30f : duration) : stopAt_; }
  void Tick(float dt);  // engine: scaled time

 protected:
  void OnAttach(Engine& e) override;
  void OnDetach(Engine& e) override;
  void OnActiveChanged(bool active) override;

 private:
  bool playing_ = false;
  float elapsed_ = 0;
  float stopAt_ = 0;
  bool stopped_ = true;
};

class AudioBackend;

class AudioSource : public Component {
 public:
  AudioClip* clip = nullptr;
  bool loop = false;
  bool playOnAwake = false;
  float volume = 1;
  bool music = false;  // background music: the music volume applies, else the effects volume
  // What the device is asked to play at: volume times its mix volume.
  float EffectiveVolume() const;
  void Play();
  void Stop();
  void PlayOneShot(AudioClip* c);
  bool isPlaying() const;
  // Engine, every frame: playback runs on real time; volume changes are passed on.
  void Tick(float realDt, float musicVolume, float effectsVolume, AudioBackend* backend);

 protected:
  void OnAttach(Engine& e) override;
  void OnDetach(Engine& e) override;
  void OnActiveChanged(bool active) override;

 private:
  bool playing_ = false;
  float position_ = 0;
  float sentVolume_ = 1;
};

// Playback devices implement this; headless runs have none.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // A plain play restarts the source (its earlier sounds stop); a one-shot overlaps them.
  virtual void Play(AudioSource& src, AudioClip& clip, bool loop, float volume, bool oneShot) = 0;
  // Silences everything the source plays, one-shots included.
  virtual void Stop(AudioSource& src) = 0;
  virtual void SetVolume(AudioSource& src, float volume) = 0;
  virtual void SetMasterVolume(float v) = 0;
};

// Inline: the engine ticks every source of the scene every frame, most of them idle.
inline void AudioSource::Tick(float realDt, float musicVolume, float effectsVolume, AudioBackend* backend) {
  // A changed volume, or mix volume, reaches what is playing within a frame.
  if (float v = volume * (music ? musicVolume : effectsVolume); v != sentVolume_) {
    sentVolume_ = v;
    if (backend) backend->SetVolume(*this, v);
  }
  if (!playing_ || !clip) return;
  position_ += realDt;
  if (!loop && position_ >= clip->length) playing_ = false;
}

// A box trigger in world units, the size of the object's rectangle times `scale`.
// Overlapping triggers send OnTriggerEnter2D to both objects' behaviours once.
class Collider2D : public Component {
 public:
  Vec2 scale{1, 1};
  bool isTrigger = true;

 protected:
  void OnAttach(Engine& e) override;
  void OnDetach(Engine& e) override;
};

}  // namespace vel
