// Objects and components.
//
// A GameObject has a name, a tag, an active flag, an ordered list of children
// (child k counted from 0), a 2-D transform and components. It is active in the
// hierarchy when it and all its parents are active. Objects are owned by their
// parent (or their scene, for roots); Destroy takes effect at the end of the frame.
//
// Holding objects: a holder that can outlive what it holds keeps a Ref (handle.h),
// which answers null once the target is gone: copies made at run time, objects of
// another scene or of the persistent one, whatever a routine or a tween callback
// reaches outside its own object. References a scene builder sets to objects of the
// same scene (destroyed together with the holder) may stay raw pointers, and so may
// an object's references into its own subtree.
//
// Coordinates: world units with y up, as a camera sees them (the screen is 10
// units tall); canvases scale their design units (1920 to the screen height)
// down to that. `size` is the rectangle of an object's image or text, in its
// own units, centred on its position.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "handle.h"
#include "math.h"

namespace vel {

class Behaviour;
class Engine;
class GameObject;
class Scene;
struct TypeInfo;
struct TypeInfoSlot;

// Old-to-new map of one Instantiate, for components that keep references inside
// the copied tree.
struct CloneMap {
  std::unordered_map<const void*, void*> map;
  template <class T> T* Remap(T* p) const {
    auto it = map.find(p);
    return it == map.end() ? p : static_cast<T*>(it->second);
  }
  template <class T> Ref<T> Remap(const Ref<T>& r) const { return Ref<T>(Remap(r.get())); }
};

class Component {
 public:
  Component() = default;
  // Copies keep the configuration, never the engine state of the original.
  Component(const Component& o) : enabled_(o.enabled_), type_(o.type_), clone_(o.clone_) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject* gameObject() const { return go_; }
  bool enabled() const { return enabled_; }
  // Behaviours deliver OnEnable/OnDisable; others just switch.
  virtual void SetEnabled(bool on) { enabled_ = on; }
  const TypeInfo* type() const { return type_; }
  // The engine asks this of every component it walks: cheaper than a dynamic_cast.
  virtual Behaviour* AsBehaviour() { return nullptr; }

  // References into the original tree are moved to the copy.
  virtual void RemapRefs(const CloneMap&) {}

 protected:
  // The engine's per-kind lists (animators, colliders, audio) hook in here.
  virtual void OnAttach(Engine&) {}
  virtual void OnDetach(Engine&) {}
  // The object became active or inactive in the hierarchy (components of any kind).
  virtual void OnActiveChanged(bool active) {}

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* go_ = nullptr;
  bool enabled_ = true;
  const TypeInfo* type_ = nullptr;
  std::unique_ptr<Component> (*clone_)(const Component&) = nullptr;
};

class Transform {
 public:
  Vec3 localPosition;
  Vec3 localScale{1, 1, 1};
  float localEulerZ = 0;  // degrees, counter-clockwise
  Vec2 size{100, 100};

  GameObject* gameObject() const { return go_; }
  Transform* parent() const;
  int childCount() const;
  Transform* GetChild(int k) const;
  // Relative path "a/b" below this transform, inactive children included.
  Transform* Find(std::string_view path) const;

  Affine2 LocalMatrix() const;
  Affine2 WorldMatrix() const;
  Vec3 position() const;
  void SetPosition(Vec3 world);
  Vec3 lossyScale() const;
  float eulerZ() const;

 private:
  friend class GameObject;
  GameObject* go_ = nullptr;
};

class GameObject {
 public:
  std::string name;
  std::string tag = "Untagged";
  Transform transform;

  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Runs OnEnable/OnDisable of the subtree's behaviours as their activity changes;
  // deactivation stops their routines.
  void SetActive(bool on);
  Scene* scene() const { return scene_; }
  bool destroyed() const { return destroyPending_; }
  ObjectId id() const;  // what a Ref<GameObject> keeps

  GameObject* parent() const { return parent_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  GameObject* GetChild(int k) const;
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  int siblingIndex() const;
  // Moves this object under `parent` (nullptr: scene root). With worldPositionStays the
  // world position is kept, otherwise the local one.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  void SetAsLastSibling();

  // Adds a component; on an active object in a running scene a behaviour wakes at once.
  template <class T, class... A>
  T* AddComponent(A&&... args);
  template <class T> T* GetComponent() const;
  template <class T> void GetComponents(std::vector<T*>& out) const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Creates an object in the active scene (or under `parent`).
  static GameObject* Create(std::string name, GameObject* parent = nullptr);
  // First active object with this name, or at this path "a/b/c" from a scene root.
  static GameObject* Find(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
  // Copies `original` and its subtree under `parent`, keeping its local transform.
  static GameObject* Instantiate(const GameObject* original, GameObject* parent);
  // The same, placed at a world position.
  static GameObject* Instantiate(const GameObject* original, Vec3 worldPosition, GameObject* parent);
  // Destroys at the end of the frame: OnDisable, OnDestroy, then the memory.
  static void Destroy(GameObject* obj);

 private:
  friend class Engine;
  friend class Scene;
  friend class Transform;
  friend class SceneManager;
  explicit GameObject(std::string n);
  void Attach(std::unique_ptr<Component> c, const std::type_info& type, TypeInfoSlot& slot);
  void RefreshActive(bool parentActive);
  std::unique_ptr<GameObject> CloneTree(CloneMap& map) const;
  void SetScene(Scene* s);

  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyPending_ = false;
  uint32_t index_;  // in the engine's object table
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// The first active object from `g` down, in walk order, that `match` accepts. Below
// an inactive object nothing is active, so its subtree is skipped: finds by name or
// tag walk past whole wardrobes of hidden items.
template <class F> GameObject* FirstActive(GameObject* g, F&& match) {
  if (!g->activeInHierarchy()) return nullptr;
  if (match(g)) return g;
  for (size_t i = 0; i < g->children().size(); ++i)
    if (GameObject* found = FirstActive(g->children()[i].get(), match)) return found;
  return nullptr;
}

// A loaded (or loading) scene: its root objects.
class Scene {
 public:
  std::string name;
  int buildIndex = -1;

  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  bool isLoaded() const { return loaded_; }
  // Depth-first over all objects, inactive ones included; stop by returning false.
  // A template: scenes are walked object by object in bulk (building, finding).
  template <class F> bool Walk(F&& visit) const {
    for (size_t i = 0; i < roots_.size(); ++i)
      if (!WalkTree(roots_[i].get(), visit)) return false;
    return true;
  }

 private:
  friend class GameObject;
  friend class Engine;
  friend class SceneManager;
  template <class F> static bool WalkTree(GameObject* g, F& visit) {
    if (!visit(g)) return false;
    for (size_t i = 0; i < g->children_.size(); ++i)
      if (!WalkTree(g->children_[i].get(), visit)) return false;
    return true;
  }
  std::vector<std::unique_ptr<GameObject>> roots_;
  bool loaded_ = false;  // objects wake only once the scene is loaded
};

}  // namespace vel

#include "object_impl.h"
