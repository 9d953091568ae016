/*
 * Keeps a tree of owned objects and the state derived from it. World positions, scales and angles
 * are worked out by walking the parent chain on each call, so a changed parent needs no notice.
 * Activity is cached per object instead, and RefreshActive brings it up to date after a switch, a
 * move, a creation in a loaded scene or an instantiation. Creating, copying and moving link an
 * object to its parent and scene before that call, since its callbacks may look at either.
 */
#include "object.h"

#include <algorithm>
#include <cassert>

#include "behaviour.h"
#include "engine.h"

namespace vel {

namespace detail {
// The cast is unchecked, so c must really be a Behaviour.
void MarkWantsUpdate(Component* c, bool on) { static_cast<Behaviour*>(c)->wantsUpdate_ = on; }
}  // namespace detail

// ---- Transform -------------------------------------------------------------

Transform* Transform::parent() const { return go_->parent_ ? &go_->parent_->transform : nullptr; }
int Transform::childCount() const { return go_->childCount(); }
Transform* Transform::GetChild(int k) const {
  GameObject* c = go_->GetChild(k);
  return c ? &c->transform : nullptr;
}

// Goes down one level per path part, looking at direct children only. The first child with the
// name wins, and a dead end further down does not turn back to a later sibling of the same name.
// For "a/b" it steps to child a, then to its child b. An empty path gives this transform itself.
Transform* Transform::Find(std::string_view path) const {
  const GameObject* cur = go_;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto& ch : cur->children_)
      if (ch->name == part) {
        next = ch.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(&cur->transform);
}

Affine2 Transform::LocalMatrix() const {
  return Affine2::TRS({localPosition.x, localPosition.y}, localEulerZ,
                      {localScale.x, localScale.y});
}

Affine2 Transform::WorldMatrix() const {
  Affine2 m = LocalMatrix();
  // Parents are multiplied on the left, nearest first, so a point goes through this object's own
  // matrix before its parent's.
  for (GameObject* p = go_->parent_; p; p = p->parent_) m = p->transform.LocalMatrix() * m;
  return m;
}

Vec3 Transform::position() const {
  // The object's own rotation and scale do not move its origin, so only the parent's matrix is
  // applied.
  Vec2 p = go_->parent_ ? go_->parent_->transform.WorldMatrix().Apply({localPosition.x, localPosition.y})
                        : Vec2{localPosition.x, localPosition.y};
  float z = localPosition.z;
  // Depth is summed up the chain, untouched by scale: local z 1 under a parent at z 2 gives 3.
  for (GameObject* q = go_->parent_; q; q = q->parent_) z += q->transform.localPosition.z;
  return {p.x, p.y, z};
}

void Transform::SetPosition(Vec3 world) {
  if (!go_->parent_) {
    localPosition = world;
    return;
  }
  // A parent scaled to zero has no inverse; Inverse then returns the identity, and the world x and
  // y are taken as local ones.
  Vec2 l = go_->parent_->transform.WorldMatrix().Inverse().Apply({world.x, world.y});
  float z = world.z;
  for (GameObject* q = go_->parent_; q; q = q->parent_) z -= q->transform.localPosition.z;
  localPosition = {l.x, l.y, z};
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale;
  for (GameObject* p = go_->parent_; p; p = p->parent_) {
    s.x *= p->transform.localScale.x;
    s.y *= p->transform.localScale.y;
    s.z *= p->transform.localScale.z;
  }
  return s;
}

float Transform::eulerZ() const {
  float r = localEulerZ;
  for (GameObject* p = go_->parent_; p; p = p->parent_) r += p->transform.localEulerZ;
  return r;
}

// ---- GameObject --------------------------------------------------------------

GameObject::GameObject(std::string n) : name(std::move(n)), index_(Engine::Current().objects.Add(this)) {
  transform.go_ = this;
}

ObjectId GameObject::id() const { return Engine::Current().objects.IdOf(index_); }

GameObject::~GameObject() = default;

GameObject* GameObject::GetChild(int k) const {
  if (k < 0 || k >= childCount()) {
    if (Engine::HasCurrent())
      Engine::Current().log.Write("GetChild: " + name + " has no child " + std::to_string(k),
                                  LogLevel::Error);
    return nullptr;
  }
  return children_[static_cast<size_t>(k)].get();
}

int GameObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  // A root takes the scene's loaded flag in place of a parent's activity, so objects of a scene
  // still being built stay inactive.
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->loaded_);
  RefreshActive(parentActive);
}

// Recomputes the cached flag and works down the subtree, an object's components before its
// children. The flag is set before the callbacks, so they already read the new state. Where it
// does not change, the components hear nothing but the children are still visited.
void GameObject::RefreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_ && !destroyPending_;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    // Components may add or remove siblings' state; walk by index.
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      c->OnActiveChanged(now);
      if (auto* b = c->AsBehaviour()) Engine::Current().BehaviourActivity(b);
      if (activeInHierarchy_ != now) return;  // a callback switched us again; it recursed already
    }
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(activeInHierarchy_);
}

void GameObject::SetScene(Scene* s) {
  scene_ = s;
  for (auto& ch : children_) ch->SetScene(s);
}

void GameObject::SetParent(GameObject* np, bool worldPositionStays) {
  if (np == parent_) return;
  for (GameObject* a = np; a; a = a->parent_) assert(a != this && "parenting under a descendant");
  // World values are read before the move, because afterwards the parent chain is already the new
  // one.
  Vec3 world = transform.position();
  Vec3 scale = transform.lossyScale();
  auto& from = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == this; });
  // Ownership is held here while the object is between lists; erasing the entry without moving it
  // out first would delete the object and its subtree.
  std::unique_ptr<GameObject> self = std::move(*it);
  from.erase(it);
  parent_ = np;
  Scene* target = np ? np->scene_ : scene_;
  (np ? np->children_ : target->roots_).push_back(std::move(self));
  SetScene(target);
  if (worldPositionStays) {
    transform.SetPosition(world);
    Vec3 ps = np ? np->transform.lossyScale() : Vec3{1, 1, 1};
    // Divides the old world scale by the new parent's: 2 under a parent of 4 becomes 0.5. An axis
    // where the parent's scale is zero cannot be divided, so the old world scale is used as it is.
    transform.localScale = {ps.x ? scale.x / ps.x : scale.x, ps.y ? scale.y / ps.y : scale.y,
                            ps.z ? scale.z / ps.z : scale.z};
  }
  // A move can change activity either way, so the subtree is refreshed last, when links and
  // position are final.
  RefreshActive(np ? np->activeInHierarchy_ : (scene_ && scene_->loaded_));
}

void GameObject::SetAsLastSibling() {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
  // Rotating keeps the others in order: moving B in A, B, C, D gives A, C, D, B.
  std::rotate(it, it + 1, list.end());
}

void GameObject::Attach(std::unique_ptr<Component> c, const std::type_info& type, TypeInfoSlot& slot) {
  Engine& e = Engine::Current();
  c->go_ = this;
  c->type_ = &e.registry.Ensure(type, slot);
  Component* raw = c.get();
  // Most objects get two to four components: grown once rather than three times.
  if (components_.empty()) components_.reserve(4);
  components_.push_back(std::move(c));
  // The engine hears of the component only once it has its object, its type and its owner.
  e.Attached(raw);
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  if (parent) return parent->scene_->CreateObject(std::move(name), parent);
  Scene* s = Engine::Current().scenes.activeScene();
  if (!s) s = Engine::Current().scenes.persistentScene();
  return s->CreateObject(std::move(name));
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
  return Engine::Current().FindAny(nameOrPath, false);
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  for (Scene* s : Engine::Current().scenes.AllScenes())
    for (const auto& root : s->roots())
      if (GameObject* found = FirstActive(root.get(), [&](GameObject* g) { return g->tag == tag; })) return found;
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (Scene* s : Engine::Current().scenes.AllScenes())
    s->Walk([&](GameObject* g) {
      if (g->activeInHierarchy_ && g->tag == tag) out.push_back(g);
      return true;
    });
  return out;
}

// Copies objects and transforms without their components, noting each old-to-new pair in the map.
// The copies have no scene yet and stay inactive until Instantiate links and refreshes them.
std::unique_ptr<GameObject> GameObject::CloneTree(CloneMap& map) const {
  std::unique_ptr<GameObject> copy(new GameObject(name));
  copy->tag = tag;
  copy->activeSelf_ = activeSelf_;
  Vec3 p = transform.localPosition, s = transform.localScale;
  copy->transform.localPosition = p;
  copy->transform.localScale = s;
  copy->transform.localEulerZ = transform.localEulerZ;
  copy->transform.size = transform.size;
  map.map[this] = copy.get();
  map.map[&transform] = &copy->transform;
  copy->children_.reserve(children_.size());
  for (auto& ch : children_) {
    auto c = ch->CloneTree(map);
    c->parent_ = copy.get();
    copy->children_.push_back(std::move(c));
  }
  return copy;
}

// Works in passes: copy the tree, copy the components, remap references, link to parent and scene,
// announce the components to the engine, refresh activity. A reference may point at an object or
// component further on in the tree, so remapping waits until the map is complete, and activity
// callbacks run on a fully linked copy.
GameObject* GameObject::Instantiate(const GameObject* original, GameObject* parent) {
  Engine& e = Engine::Current();
  if (!original) {
    e.log.Write("Instantiate: no original", LogLevel::Error);
    return nullptr;
  }
  // Every object, its transform and each component get an entry: sized once (a
  // character copy is a few hundred entries).
  size_t entries = 0;
  std::function<void(const GameObject*)> count = [&](const GameObject* g) {
    // The 2 stands for the object and its transform: an object with 3 components and one bare
    // child counts 5 + 2 = 7.
    entries += 2 + g->components_.size();
    for (const auto& ch : g->children_) count(ch.get());
  };
  count(original);
  CloneMap map;
  map.map.reserve(entries);
  std::unique_ptr<GameObject> copy = original->CloneTree(map);
  copy->name = original->name + "(Clone)";
  // Components are copied after the whole tree exists so references can be moved.
  std::vector<std::pair<const GameObject*, GameObject*>> pairs;
  std::function<void(const GameObject*, GameObject*)> collect = [&](const GameObject* a, GameObject* b) {
    pairs.emplace_back(a, b);
    // CloneTree keeps the children in order, so the same index pairs an original with its copy.
    for (size_t i = 0; i < a->children_.size(); ++i) collect(a->children_[i].get(), b->children_[i].get());
  };
  collect(original, copy.get());
  for (auto& [a, b] : pairs) {
    b->components_.reserve(a->components_.size());
    for (auto& c : a->components_) {
      if (!c->clone_) {
        e.log.Write("Instantiate: a component of " + a->name + " cannot be copied", LogLevel::Error);
        continue;
      }
      auto nc = c->clone_(*c);
      map.map[c.get()] = nc.get();
      nc->go_ = b;
      b->components_.push_back(std::move(nc));
    }
  }
  for (auto& [a, b] : pairs)
    for (auto& c : b->components_) c->RemapRefs(map);
  Scene* scene = parent ? parent->scene_ : e.scenes.activeScene();
  if (!scene) scene = e.scenes.persistentScene();
  GameObject* raw = copy.get();
  raw->parent_ = parent;
  raw->SetScene(scene);
  (parent ? parent->children_ : scene->roots_).push_back(std::move(copy));
  for (auto& [a, b] : pairs)
    for (auto& c : b->components_) e.Attached(c.get());
  raw->RefreshActive(parent ? parent->activeInHierarchy_ : scene->loaded_);
  return raw;
}

GameObject* GameObject::Instantiate(const GameObject* original, Vec3 worldPosition, GameObject* parent) {
  GameObject* g = Instantiate(original, parent);
  if (g) g->transform.SetPosition(worldPosition);
  return g;
}

void GameObject::Destroy(GameObject* obj) {
  // The flag makes a second call for the same object do nothing, so it is queued once.
  if (!obj || obj->destroyPending_) return;
  Engine& e = Engine::Current();
  obj->destroyPending_ = true;
  e.QueueDestroy(obj);
}

// ---- Scene -------------------------------------------------------------------

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
  std::unique_ptr<GameObject> g(new GameObject(std::move(name)));
  GameObject* raw = g.get();
  raw->scene_ = this;
  raw->parent_ = parent;
  auto& siblings = parent ? parent->children_ : roots_;
  // Built scenes are mostly small families: grown once rather than three times.
  if (siblings.empty()) siblings.reserve(4);
  siblings.push_back(std::move(g));
  // Objects made during play are active at once; a scene being built wakes later.
  raw->activeInHierarchy_ = false;
  // A root has no parent to ask, so in a loaded scene it passes true.
  if (loaded_) raw->RefreshActive(parent ? parent->activeInHierarchy_ : true);
  return raw;
}

}  // namespace vel
