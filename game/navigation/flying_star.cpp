/*
 * Runs a bar of stars that fills one slot per tap. A press hides the tapped star, sends a sparkle
 * off through Launch and schedules stop_p, which advances the shared counter and reveals the slot.
 * A tap on the flying star also sets chk, so that stop_p brings that star back and later restarts
 * its flight. The follow-up steps run on timers named by text, so method names and delays belong
 * together.
 */
#include "game/navigation/flying_star.h"

#include "game/dressup/dress_up.h"

namespace vel::game {

namespace {
void PlaySoundOf(const char* name) {
  GameObject* g = GameObject::Find(name);
  if (auto* a = g ? g->GetComponent<AudioSource>() : nullptr) a->Play();
}
// Scale 0 hides an object while leaving it active; a later call with 1 or 1.4 shows it again.
void ScaleXY(GameObject* g, float s) {
  if (g) g->transform.localScale = {s, s, 0};
}
}  // namespace

void star_gotopos::Start() {
  if (pos) pos->SetPosition(gameObject()->transform.position());
}

void star_gotopos::Update() { star = GameObject::FindGameObjectsWithTag("stars"); }

// Works on the list gathered by the last Update; before the first one it is empty and nothing
// changes.
void star_gotopos::SetStarButtons(bool on) {
  for (GameObject* s : star)
    if (auto* b = s ? s->GetComponent<Button>() : nullptr) b->SetEnabled(on);
}

void star_gotopos::Launch() {
  if (!prefab || !pos) return;
  GameObject* sparkle = GameObject::Instantiate(prefab, pos->gameObject());
  tempObject = sparkle;
  sparkle->SetActive(true);
  ScaleXY(sparkle, 1.4f);
  // The trip takes 0.5 s, the same delay as stop_p, so the slot lights up as the sparkle arrives.
  if (posx) Tween().Move(sparkle, posx->position(), 0.5f);
  if (auto* p = sparkle->GetComponent<ParticleSystem>()) p->Play();
}

void star_gotopos::star_press() {
  SetStarButtons(false);
  PlaySoundOf("star_press");
  if (auto* b = gameObject()->GetComponent<Button>()) b->SetEnabled(false);
  ScaleXY(gameObject(), 0);
  Launch();
  Invoke("stop_p", 0.5f);
  Invoke("stop", 0.6f);
  Invoke("enable", 0.5f);
}

void star_gotopos::flyingstar_press() {
  Debug::Log("come in");
  PlaySoundOf("star_press");
  // The path tween has to go first, or it would compete with the move below for the object's
  // position.
  if (Tween().IsMovingOnPath(gameObject())) Tween().Cancel(gameObject());
  Tween().MoveLocalX(gameObject(), -1624, 0.01f);
  Launch();
  ScaleXY(gameObject(), 0);
  // Tells stop_p, half a second later, that this tap came from the flying star.
  chk = true;
  Invoke("stop_p", 0.5f);
  Invoke("stop", 0.5f);
  Debug::Log(std::to_string(counter()));
}

void star_gotopos::enable() { SetStarButtons(true); }

void star_gotopos::stop() {
  GameObject* sparkle = tempObject;
  if (auto* p = sparkle ? sparkle->GetComponent<ParticleSystem>() : nullptr) p->Stop();
}

void star_gotopos::stop_p() {
  // A reference into the engine's StarBar service, so the change reaches every star_gotopos. From
  // -1, the first arrival makes it 0 and reveals stars[0].
  int& c = counter();
  c += 1;
  Debug::Log(std::to_string(c));
  if (c >= 0 && c < static_cast<int>(stars.size())) ScaleXY(stars[static_cast<size_t>(c)], 1);
  if (chk) {
    chk = false;
    if (auto* f = gameObject()->GetComponent<flying_star>()) f->SetEnabled(true);
    if (GameObject* fly = GameObject::FindWithTag("flying_star")) {
      Tween().MoveLocalX(fly, -1624, 0.01f);
      ScaleXY(fly, 1.4f);
    }
    // The flight loop restarts after these 4 s and itself waits 9 s, so the next crossing begins
    // about 13 s from here.
    Invoke("w8fornewstar", 4.f);
  }
  if (c == 5) {
    SetStarButtons(false);
    // The sixth star takes the counter to 5; back at -1, the next one counts as slot 0 again.
    c = -1;
    if (GameObject* bar = GameObject::Find("star_bar"))
      if (auto* b = bar->GetComponent<Button>()) b->SetEnabled(false);
    PlaySoundOf("star_submit");
    if (stars.size() > 5) ScaleXY(stars[5], 1);
  }
}

void star_gotopos::w8fornewstar() {
  GameObject* fly = GameObject::FindWithTag("flying_star");
  if (auto* f = fly ? fly->GetComponent<flying_star>() : nullptr) f->strt();
}

void flying_star::strt() {
  StopAllRoutines();
  StartRoutine(Flight());
}

// One round is 9 s of waiting and 8 s of flight. The path takes 7 s, so the particles play about a
// second longer than the movement.
Routine flying_star::Flight() {
  while (true) {
    co_await Seconds(9.f);
    auto* p = gameObject()->GetComponent<ParticleSystem>();
    if (p) p->Play();
    Tween().MovePath(gameObject(), "star_path1", 7.f).SetEase(1);
    Tween().Resume(gameObject());
    co_await Seconds(8.f);
    if (p) p->Stop();
  }
}

// Cancels the tween only; the Flight routine keeps running and starts the next crossing.
void flying_star::stop() { Tween().Cancel(gameObject()); }

void moveobj::Start() {
  // A small world-space nudge around where the object stands.
  Vec3 at = gameObject()->transform.position();
  // The target is fixed once, from the position at start: 0.01 units away in x and y, half a
  // second each way.
  Tween().Move(gameObject(), {at.x + 0.01f, at.y + 0.01f, at.z}, 0.5f).SetEase(26).SetLoopPingPong();
}

void startanim::CallDescriptionPanelCross() {
  if (DressUp* d = DressUp::instance()) d->DescriptionCross();
}

}  // namespace vel::game
