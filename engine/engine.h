// The engine context: one per run (and one per test), holding the clock, the
// scheduler, tweens, scenes, preferences, random source, log, registry, resources,
// input and audio. Engine::Current() is the only global; the game reaches the
// engine through it and the small facades at the bottom of this file.
//
// Errors: the game's code does not throw, but if one step of a behaviour does (Awake,
// OnEnable, Start, Update, OnDisable, OnDestroy, a trigger, a routine, a delayed call,
// an operation called by name: a message, an animation event, a binding, a script
// `call`), the engine logs "Engine: <Type>.<step> failed: <what>; the behaviour is
// disabled" once for that behaviour, disables it, ends its routines and delayed
// calls, and the frame goes on with the others. A failing tween callback or input
// handler is logged and skipped; a failing scene builder abandons its load.
#pragma once
#include <cassert>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "animator.h"
#include "behaviour.h"
#include "clock.h"
#include "input.h"
#include "log.h"
#include "object.h"
#include "prefs.h"
#include "random.h"
#include "registry.h"
#include "resources.h"
#include "scenes.h"
#include "scheduler.h"
#include "tween.h"
#include "ui.h"

namespace vel {

class Engine;
namespace detail {
extern Engine* currentEngine;  // what Engine::Current() answers
extern uint64_t serviceKeys;   // the last key handed to an engine's services
// An engine's last answer for one service type, while `key` is its services' key.
// (Outside Engine: clang wants its initialisers complete before Engine is.)
struct ServiceCache {
  uint64_t key = 0;
  void* ptr = nullptr;
};
}  // namespace detail

struct EngineConfig {
  uint64_t seed = 1;
  std::unique_ptr<PrefBackend> prefs;  // memory when empty
  double fixedStep = 1.0 / 60.0;
};

// What the desktop offers beyond drawing; headless runs record the requests. The
// product name and package id are the game's: its set-up names them.
class DeviceServices {
 public:
  virtual ~DeviceServices() = default;
  virtual void OpenURL(const std::string& url) { openedUrls.push_back(url); }
  virtual void Vibrate(int milliseconds);  // logged: "Vibrate: N ms"
  virtual void KeepScreenOn(bool on) { screenOn = on; }
  virtual std::string ProductName() const { return productName; }
  virtual std::string PackageId() const { return packageId; }
  // The sprite registered under `name` showing `width` x `height` RGBA pixels (rows
  // top first), replacing an earlier picture of that name; its native size is the
  // picture's. Where nothing is drawn only the size is kept.
  virtual Sprite* SpriteFromPixels(const std::string& name, int width, int height, const std::vector<uint8_t>& rgba);
  // Hands a picture and a text to whatever shares things on this device; logged
  // "Share: FILE | TEXT".
  virtual void Share(const std::string& text, const std::string& file);
  // The system clipboard's text; headless runs keep it in `clipboard`.
  virtual void SetClipboardText(const std::string& text) { clipboard = text; }
  virtual std::string ClipboardText() { return clipboard; }
  std::string clipboard;
  std::string persistentDataPath = ".";  // the data folder (--data-dir)
  std::vector<std::string> openedUrls, shares;
  std::vector<int> vibrations;
  bool screenOn = false;
  std::string productName, packageId;
  // Takes over from the device this one replaces: the data folder, and the names
  // unless it has its own (the desktop's, from the environment).
  void TakeOver(const DeviceServices& before) {
    persistentDataPath = before.persistentDataPath;
    if (productName.empty()) productName = before.productName;
    if (packageId.empty()) packageId = before.packageId;
  }
};

class Engine {
 public:
  explicit Engine(EngineConfig cfg = {});
  ~Engine();
  Engine(const Engine&) = delete;
  // Inline: every component step asks for it.
  static Engine& Current() {
    assert(detail::currentEngine && "no engine context");
    return *detail::currentEngine;
  }
  static bool HasCurrent() { return detail::currentEngine != nullptr; }

  Clock time;
  Scheduler scheduler;
  Tweens tweens;
  SceneManager scenes{*this};
  PrefStore prefs;
  RandomSource random;
  LogBook log;
  Registry registry;
  Resources resources;
  Input input{*this};
  // Words some labels show with a translation beside them (Text::glossed): text -> gloss.
  std::unordered_map<std::string, std::string> textGlosses;
  ObjectTable objects;  // what Refs resolve through
  std::unique_ptr<DeviceServices> device = std::make_unique<DeviceServices>();
  AudioBackend* audio = nullptr;
  double fixedStep;

  // Runs one frame of `realDelta` seconds (the fixed step when negative).
  void Step(double realDelta = -1);
  // Runs frames until `seconds` of real time have passed.
  void RunFor(double seconds);
  // Drawing hook: called once per frame between the tweens and end-of-frame routines.
  std::function<void()> onDraw;

  // Master volume for every audio source (0..1).
  float masterVolume() const { return masterVolume_; }
  // The player's mix, 0 to 1: music sources and everything else (AudioSource::music).
  float musicVolume = 1, effectsVolume = 1;
  void SetMasterVolume(float v);
  void Quit() { quitRequested_ = true; }
  // What the platform reports of the application: each change is told to every live
  // behaviour (OnApplicationFocus / OnApplicationPause); the same state again is not.
  void SetApplicationFocus(bool hasFocus);
  void SetApplicationPause(bool paused);
  bool applicationFocused() const { return focused_; }
  bool applicationPaused() const { return paused_; }
  bool quitRequested() const { return quitRequested_; }
  GameObject* selectedObject = nullptr;  // the event system's selected object

  // Sends `op` to every component of `obj` that registered it; logs when none has it.
  int SendMessage(GameObject* obj, std::string_view op, const OpArg& arg = {});
  // Runs `op` on one component; false when it has no such operation or the argument does not fit.
  bool Call(Component* c, std::string_view op, const OpArg& arg = {});
  // The first live behaviour (active ones first) whose registered type name is `type`.
  Behaviour* FindBehaviour(std::string_view type) const;
  // Objects in drawing order: canvases by sorting order, then children in order.
  // `visit(GameObject*, int depth)` is called inline: the renderer's walk makes one
  // call per object every frame.
  template <class F> void ForEachDrawn(F&& visit) const {
    for (GameObject* root : DrawnRoots()) DrawWalk(root, 0, visit);
  }
  GameObject* FindAny(std::string_view nameOrPath, bool includeInactive) const;
  // The button a tap on this name or path reaches: the first active object so named
  // whose button is enabled and interactable.
  Button* FindTappable(std::string_view nameOrPath) const;
  // Runs input-like work between frames as if inside one: the destruction and scene
  // switches it asks for happen right after it, never under its feet.
  void Dispatch(const std::function<void()>& fn);
  void UnloadUnusedAssets();
  // What every store that lives across scenes holds now: the engine's, then each
  // source's (the game's state, the platform's caches and queues).
  Footprint Sizes() const;
  void AddSizeSource(std::function<void(Footprint&)> source) { sizeSources_.push_back(std::move(source)); }

  // Process-wide game objects (the game state, services): made on first use, they
  // live as long as this engine context, so every test starts from fresh ones.
  // An interface (a platform facility: web, remote settings, ...) must have been
  // given with Provide first.
  template <class T> T& Service() {
    // Controllers' instance() and the game state are asked for many times a frame:
    // the last answer per type is kept, valid while the engine's key is the same.
    detail::ServiceCache& cache = serviceCache_<T>;
    if (cache.key == servicesKey_) return *static_cast<T*>(cache.ptr);
    auto it = services_.find(typeid(T));
    if (it == services_.end()) {
      if constexpr (std::is_abstract_v<T>) {
        assert(false && "platform facility used before the program or test provided it");
        std::abort();
      } else {
        it = services_.emplace(typeid(T), std::shared_ptr<void>(std::make_shared<T>())).first;
      }
    }
    cache = {servicesKey_, it->second.get()};
    return *static_cast<T*>(it->second.get());
  }
  // Installs the implementation that Service<T>() answers from now on (the program
  // picks the desktop or headless one, a test its double).
  template <class T> void Provide(std::shared_ptr<T> impl) {
    services_[typeid(T)] = std::move(impl);
    servicesKey_ = ++detail::serviceKeys;  // every kept answer is asked again
  }
  template <class T> bool Has() const { return services_.count(typeid(T)) != 0; }
  // Runs at the start of every frame, after the clock advances: platform facilities
  // hand finished background work (web answers, pings) to the game there, so no
  // frame ever waits on them.
  void AddFrameHook(std::function<void()> hook) { frameHooks_.push_back(std::move(hook)); }
  // The behaviour that claimed T's slot (Behaviour::ClaimInstance), or null: what a
  // controller's static `instance()` answers, per engine context.
  template <class T> T* InstanceOf() { return InstanceSlot<T>(); }

  // Runs one step of a behaviour's code (null: code of no behaviour), catching what it
  // throws: see Failed. False when it failed.
  template <class F> bool Guarded(Behaviour* b, std::string_view step, F&& f) {
    try {
      f();
      return true;
    } catch (...) {
      Failed(b, step, std::current_exception());
      return false;
    }
  }
  // Logs a failure (once per behaviour) and disables the behaviour, its routines and
  // its delayed calls.
  void Failed(Behaviour* b, std::string_view step, std::exception_ptr what);

  // Internal lists; used by the components themselves.
  void Track(Animator* a, bool on) { Toggle(animators_, a, on); }
  void Track(ParticleSystem* p, bool on) { Toggle(particles_, p, on); }
  void Track(AudioSource* s, bool on) { Toggle(audioSources_, s, on); }
  void Track(Camera* c, bool on) { Toggle(cameras_, c, on); }
  // True when some camera's object is active and tagged "MainCamera": without one, a
  // walk of the scenes for that tag cannot end on a camera.
  bool HasTaggedCamera() const;
  void Track(Collider2D* c, bool on);
  void ActivateScene(Scene& s);
  // Destroys several subtrees at once (a scene unloading): one pass over the tweens.
  void DestroyMany(const std::vector<GameObject*>& tops);
  void QueueDestroy(GameObject* obj) { destroyQueue_.push_back(obj); }
  bool inFrame() const { return inFrame_; }
  void BehaviourActivity(Behaviour* b);  // enabled or activity changed: deliver callbacks
  void Wake(Behaviour* b);
  void Attached(Component* c);

 private:
  friend class Behaviour;
  template <class T> struct Slot {
    T* ptr = nullptr;
  };
  template <class T> T*& InstanceSlot() { return Service<Slot<T>>().ptr; }
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  // Unique across engines and across every Provide, so a kept answer of an engine
  // gone or of a replaced implementation never matches.
  uint64_t servicesKey_ = 0;
  template <class T> static inline detail::ServiceCache serviceCache_;
  std::vector<std::function<void()>> frameHooks_;
  std::vector<std::function<void(Footprint&)>> sizeSources_;
  // The roots of every scene, canvases by sorting order (stable).
  std::vector<GameObject*> DrawnRoots() const;
  template <class F> static void DrawWalk(GameObject* g, int depth, F& visit) {
    if (!g->activeInHierarchy()) return;
    visit(g, depth);
    // By index: a visit may add children.
    for (size_t i = 0; i < g->children().size(); ++i) DrawWalk(g->children()[i].get(), depth + 1, visit);
  }
  template <class T> static void Toggle(std::vector<T*>& v, T* p, bool on) {
    if (on) v.push_back(p);
    else std::erase(v, p);
  }
  void RunStarts();
  void RunUpdates();
  void RunTriggers();
  void FlushDestroyed();
  void CompactUpdates();
  void Forget(GameObject* obj);

  std::vector<Behaviour*> updates_;
  bool updateHoles_ = false;
  std::vector<Behaviour*> pendingStart_;
  std::vector<Animator*> animators_;
  std::vector<ParticleSystem*> particles_;
  std::vector<AudioSource*> audioSources_;
  std::vector<Camera*> cameras_;
  std::vector<Collider2D*> colliders_;
  std::vector<std::pair<Collider2D*, Collider2D*>> touching_;
  std::vector<GameObject*> destroyQueue_;
  float masterVolume_ = 1;
  bool quitRequested_ = false;
  bool focused_ = true, paused_ = false;
  // Runs `tell` on every live behaviour of every loaded scene, the persistent one too.
  void TellLive(std::string_view step, const std::function<void(Behaviour*)>& tell);
  bool inFrame_ = false;
  Engine* previous_ = nullptr;
};

// A device without a window does nothing but record and log, where scripts see it.
inline Sprite* DeviceServices::SpriteFromPixels(const std::string& name, int width, int height,
                                                const std::vector<uint8_t>&) {
  Engine& e = Engine::Current();
  e.resources.AddSpriteInfo(name, static_cast<float>(width), static_cast<float>(height));
  return e.resources.LoadSprite(name);
}

inline void DeviceServices::Vibrate(int milliseconds) {
  vibrations.push_back(milliseconds);
  if (Engine::HasCurrent()) Engine::Current().log.Write("Vibrate: " + std::to_string(milliseconds) + " ms");
}
inline void DeviceServices::Share(const std::string& text, const std::string& file) {
  shares.push_back(text + " | " + file);
  if (Engine::HasCurrent()) Engine::Current().log.Write("Share: " + file + " | " + text);
}

// Facades in the vocabulary the game is written in.
namespace Time {
inline float deltaTime() { return Engine::Current().time.deltaTime(); }
inline float time() { return static_cast<float>(Engine::Current().time.time()); }
inline float unscaledTime() { return static_cast<float>(Engine::Current().time.unscaledTime()); }
inline float timeScale() { return Engine::Current().time.timeScale(); }
inline void SetTimeScale(float s) { Engine::Current().time.SetTimeScale(s); }
}  // namespace Time

namespace Random {
inline int Range(int a, int b) { return Engine::Current().random.Range(a, b); }
inline float Range(float a, float b) { return Engine::Current().random.Range(a, b); }
}  // namespace Random

namespace Debug {
inline void Log(std::string line) { Engine::Current().log.Write(std::move(line)); }
inline void LogWarning(std::string line) { Engine::Current().log.Write(std::move(line), LogLevel::Warning); }
inline void LogError(std::string line) { Engine::Current().log.Write(std::move(line), LogLevel::Error); }
}  // namespace Debug

namespace PlayerPrefs {
inline int GetInt(const std::string& k, int d = 0) { return Engine::Current().prefs.GetInt(k, d); }
inline float GetFloat(const std::string& k, float d = 0) { return Engine::Current().prefs.GetFloat(k, d); }
inline std::string GetString(const std::string& k, const std::string& d = {}) { return Engine::Current().prefs.GetString(k, d); }
inline void SetInt(const std::string& k, int v) { Engine::Current().prefs.SetInt(k, v); }
inline void SetFloat(const std::string& k, float v) { Engine::Current().prefs.SetFloat(k, v); }
inline void SetString(const std::string& k, const std::string& v) { Engine::Current().prefs.SetString(k, v); }
inline bool HasKey(const std::string& k) { return Engine::Current().prefs.HasKey(k); }
inline void DeleteKey(const std::string& k) { Engine::Current().prefs.DeleteKey(k); }
}  // namespace PlayerPrefs

inline Tweens& Tween() { return Engine::Current().tweens; }
inline SceneManager& SceneManagement() { return Engine::Current().scenes; }
inline int SendMessage(GameObject* obj, std::string_view op, const OpArg& arg = {}) {
  return Engine::Current().SendMessage(obj, op, arg);
}

}  // namespace vel

namespace vel {
// Names the engine's own component types for scene bindings, dumps and scripts.
void RegisterEngineTypes(Registry& r);

// What an exception says, for the log.
std::string WhatFailed(std::exception_ptr e);

inline void ParkRoutineNextFrame(uint32_t rec, std::coroutine_handle<> h) {
  assert(detail::currentEngine && "no engine context");
  detail::currentEngine->scheduler.ParkNextFrame(rec, h);
}

template <class T> bool Behaviour::ClaimInstance(InstanceClaim claim) {
  static_assert(std::is_base_of_v<Behaviour, T>, "the slot of another type");
  T*& slot = Engine::Current().InstanceSlot<T>();
  T* self = static_cast<T*>(this);
  if (claim == InstanceClaim::IfFree && slot && slot != self) return false;
  slot = self;
  releaseInstance_ = [](Engine& e, Behaviour* b) {
    T*& s = e.InstanceSlot<T>();
    if (s == static_cast<T*>(b)) s = nullptr;
  };
  return true;
}
}  // namespace vel
