/*
 * Holds the behaviour of the scene components: label glosses, clicks, masking, scroll limits, and
 * the timing of particles and sounds. Cameras, particle systems, audio sources and colliders
 * register with the engine when attached and leave it when detached. Particles and sounds keep
 * their own clocks, which Play resets and Tick advances, so their state moves on even without a
 * device to show or play them.
 */
#include "ui.h"

#include <algorithm>
#include <cmath>

#include "engine.h"

namespace vel {

std::string Text::Shown() const {
  if (!glossed) return text;
  // Trailing line feeds stay after the gloss, where the text had them.
  size_t end = text.find_last_not_of('\n') + 1;
  const auto& g = Engine::Current().textGlosses;
  auto it = g.find(text.substr(0, end));
  // The lookup ignores trailing line feeds: with a gloss G, "OK\n" is shown as "OK · G\n". A text
  // without a gloss is shown unchanged.
  return it == g.end() ? text : text.substr(0, end) + " \u00b7 " + it->second + text.substr(end);
}

// Ids are not reused after a removal, so an old id cannot remove a newer listener.
int ClickEvent::AddListener(std::function<void()> fn) {
  listeners_.emplace_back(next_, std::move(fn));
  return next_++;
}

void ClickEvent::RemoveListener(int id) {
  std::erase_if(listeners_, [&](auto& p) { return p.first == id; });
}

void ClickEvent::Invoke() const {
  // Copy: a listener may change the list (or destroy the button).
  auto run = listeners_;
  // A listener removed by an earlier one during this call still runs, since the copy was taken
  // first.
  for (auto& [id, fn] : run) fn();
}

bool Button::IsTappable() const {
  return gameObject() && gameObject()->activeInHierarchy() && enabled() && interactable;
}

bool Button::Click() {
  if (!IsTappable()) return false;
  // Selected before the listeners run, so they already see this object as the selected one.
  Engine::Current().selectedObject = gameObject();
  onClick.Invoke();
  return true;
}

bool RectMask::Reveals(const GameObject* g, Vec2 world) {
  for (const GameObject* a = g; a; a = a->parent()) {
    const auto* m = a->GetComponent<RectMask>();
    if (!m || !m->enabled()) continue;
    // The point is taken into each mask's own space, where the rectangle is centred on the origin,
    // so rotated and scaled masks work too. Points on the edge count as inside.
    Vec2 l = a->transform.WorldMatrix().Inverse().Apply(world);
    if (std::abs(l.x) > a->transform.size.x / 2 || std::abs(l.y) > a->transform.size.y / 2) return false;
  }
  return true;
}

void ScrollView::Clamp() {
  // The limits below hold only for a direct child, whose local position is measured in the view's
  // own space.
  if (!content || content->parent() != gameObject() || content->childCount() == 0) return;
  float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
  for (auto& ch : content->children()) {
    const Transform& t = ch->transform;
    float hw = std::abs(t.size.x * t.localScale.x) / 2, hh = std::abs(t.size.y * t.localScale.y) / 2;
    minX = std::min(minX, t.localPosition.x - hw), maxX = std::max(maxX, t.localPosition.x + hw);
    minY = std::min(minY, t.localPosition.y - hh), maxY = std::max(maxY, t.localPosition.y + hh);
  }
  Vec2 view = gameObject()->transform.size * 0.5f;
  // The limits swap over when the content is smaller than the view, and std::clamp needs them in
  // order. With a view half-width of 100, children from -300 to 300 allow -200 to 200; children
  // from -50 to 50 give 50 and -50, sorted to -50 to 50.
  auto clampAxis = [](float& v, float lo, float hi) { v = std::clamp(v, std::min(lo, hi), std::max(lo, hi)); };
  Vec3& p = content->transform.localPosition;
  if (horizontal) clampAxis(p.x, view.x - maxX, -view.x - minX);
  if (vertical) clampAxis(p.y, view.y - maxY, -view.y - minY);
}

Camera* Camera::main() {
  // Most scenes have no camera at all: no walk of every object each frame to learn it.
  if (!Engine::Current().HasTaggedCamera()) return nullptr;
  GameObject* g = GameObject::FindWithTag("MainCamera");
  return g ? g->GetComponent<Camera>() : nullptr;
}

void Camera::OnAttach(Engine& e) { e.Track(this, true); }
void Camera::OnDetach(Engine& e) { e.Track(this, false); }

// ---- particles ------------------------------------------------------------------

void ParticleSystem::OnAttach(Engine& e) { e.Track(this, true); }
void ParticleSystem::OnDetach(Engine& e) { e.Track(this, false); }

void ParticleSystem::Play() {
  playing_ = true;
  stopped_ = false;
  elapsed_ = 0;
}

void ParticleSystem::Stop() {
  if (!playing_) return;
  playing_ = false;
  // A system that does not loop emits nothing after its duration, so a late stop must not move the
  // end past it.
  stopAt_ = loop ? elapsed_ : std::min(elapsed_, duration);
}

void ParticleSystem::OnActiveChanged(bool active) {
  if (active && playOnAwake) Play();
  if (!active) {
    playing_ = false;
    stopped_ = true;  // a hidden system shows nothing, not even a tail
  }
}

bool ParticleSystem::isPlaying() const { return playing_; }

void ParticleSystem::Tick(float dt) {
  if (stopped_) return;
  elapsed_ += dt;
  if (playing_ && !loop && elapsed_ >= duration) {
    playing_ = false;
    // Takes the duration rather than elapsed_, so a long frame does not lengthen the tail. With
    // the default 1.5 and lifetime 1.2, the system goes quiet at 2.7.
    stopAt_ = duration;
  }
  if (!playing_ && elapsed_ >= stopAt_ + lifetime) stopped_ = true;
}

// ---- audio ------------------------------------------------------------------------

void AudioSource::OnAttach(Engine& e) { e.Track(this, true); }
void AudioSource::OnDetach(Engine& e) {
  // The device was handed this source by reference, so it is told to stop before the source goes.
  if (e.audio) e.audio->Stop(*this);
  e.Track(this, false);
}

float AudioSource::EffectiveVolume() const {
  const Engine& e = Engine::Current();
  return volume * (music ? e.musicVolume : e.effectsVolume);
}

void AudioSource::Play() {
  if (!clip) return;
  Engine& e = Engine::Current();
  playing_ = true;
  position_ = 0;
  // Remembered so that Tick calls the device only when the volume differs from what was last sent.
  sentVolume_ = EffectiveVolume();
  if (e.audio) e.audio->Play(*this, *clip, loop, sentVolume_, false);
}

// Leaves playing_ and position_ alone, so isPlaying does not report one-shots.
void AudioSource::PlayOneShot(AudioClip* c) {
  if (!c) return;
  Engine& e = Engine::Current();
  sentVolume_ = EffectiveVolume();
  if (e.audio) e.audio->Play(*this, *c, false, sentVolume_, true);
}

void AudioSource::Stop() {
  playing_ = false;
  Engine& e = Engine::Current();
  if (e.audio) e.audio->Stop(*this);
}

void AudioSource::OnActiveChanged(bool active) {
  if (active && playOnAwake && enabled()) Play();
  // Stop needs a current engine, and an object may be deactivated when there is none.
  if (!active && Engine::HasCurrent()) Stop();
}

bool AudioSource::isPlaying() const { return playing_; }

// ---- colliders --------------------------------------------------------------------

void Collider2D::OnAttach(Engine& e) { e.Track(this, true); }
void Collider2D::OnDetach(Engine& e) { e.Track(this, false); }

}  // namespace vel
