// Tweens: move (world, local), scale, rotate z, image fill, a float value and
// movement along a path, on scaled time (frozen at time scale 0).
//
//   Tween::MoveLocal(obj, {0, 160, 0}, 0.7f).SetEase(27).SetOnComplete([] { ... });
//
// The start value is read when the tween begins (after its delay). A tween dies
// with its object; Cancel(obj) ends all of an object's tweens without callbacks.
// A callback that reaches another object (a behaviour capturing `this` while it
// moves something else) links the tween to that object: SetLink(gameObject()) makes
// the tween die with it too. Components are never removed from a living object, so
// the link to a behaviour's object covers the behaviour. A callback that throws is
// logged and skipped.
// Ping-pong runs to the target and back; a loop count counts round trips, and -1
// (or 0) loops for ever. The completion callback runs once the last leg ends.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ease.h"
#include "footprint.h"
#include "handle.h"
#include "math.h"

namespace vel {

class GameObject;
class Image;

enum class TweenKind : uint8_t { Move, MoveLocal, Scale, RotateZ, Fill, Value, Path };

class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(uint32_t id) : id_(id) {}
  TweenHandle& SetEase(Ease e);
  TweenHandle& SetEase(int number) { return SetEase(EaseFromNumber(number)); }
  TweenHandle& SetDelay(float seconds);
  TweenHandle& SetLoopPingPong(int roundTrips = -1);
  TweenHandle& SetOnComplete(std::function<void()> fn);
  TweenHandle& SetIgnoreTimeScale(bool on = true);
  // The tween also dies (without callbacks) with `obj`.
  TweenHandle& SetLink(GameObject* obj);
  uint32_t id() const { return id_; }

 private:
  uint32_t id_ = 0;
};

class Tweens {
 public:
  TweenHandle Move(GameObject* obj, Vec3 to, float duration);
  TweenHandle MoveLocal(GameObject* obj, Vec3 to, float duration);
  TweenHandle MoveLocalX(GameObject* obj, float x, float duration);
  TweenHandle MoveLocalY(GameObject* obj, float y, float duration);
  TweenHandle Scale(GameObject* obj, Vec3 to, float duration);
  TweenHandle RotateZ(GameObject* obj, float degrees, float duration);
  TweenHandle Fill(Image* image, float to, float duration);
  TweenHandle Value(GameObject* owner, float from, float to, float duration,
                    std::function<void(float)> onUpdate);
  // Through the points of `path` (a Catmull-Rom curve through every point), world space.
  TweenHandle MovePath(GameObject* obj, const std::vector<Vec3>& path, float duration);
  // A path registered by name (scene content, such as "star_path1").
  TweenHandle MovePath(GameObject* obj, const std::string& pathName, float duration);
  void RegisterPath(const std::string& name, std::vector<Vec3> points);
  const std::vector<Vec3>* FindPath(const std::string& name) const;

  void Cancel(GameObject* obj);
  void Cancel(TweenHandle h);
  // Ends the tweens of every object marked for destruction (one pass for a whole scene).
  void CancelDestroyed();
  bool IsTweening(const GameObject* obj) const;
  bool IsMovingOnPath(const GameObject* obj) const;
  // Pause and resume every tween of an object (path movement is resumed this way).
  void Pause(GameObject* obj);
  void Resume(GameObject* obj);
  int RunningCount() const { return static_cast<int>(live_.size()); }
  void AddSizes(Footprint& f) const;

  // Advances every tween; the engine calls it once per frame.
  void Step(float scaledDelta, float realDelta);
  void Clear();

 private:
  friend class TweenHandle;
  // What few tweens need lives apart, so the per-frame walk stays small.
  struct Extra {
    Image* image = nullptr;
    std::vector<Vec3> path;
    std::function<void(float)> onUpdate;
    std::function<void()> onComplete;
    Ref<GameObject> link;
  };
  static constexpr uint8_t kStarted = 1, kPaused = 2, kRealTime = 4, kBackwards = 8, kDelayed = 16;
  // One cache line each: the per-frame walk reads nothing else but the target.
  struct Tween {
    GameObject* obj = nullptr;  // null once finished or cancelled
    std::unique_ptr<Extra> extra;
    Vec3 from, to;
    float duration = 0, rate = 0, elapsed = 0;  // rate = 1 / duration
    uint32_t id = 0;
    int16_t loops = 0;  // round trips left; -1 for ever; 0 no ping-pong
    TweenKind kind = TweenKind::Move;
    Ease ease = kDefaultEase;
    uint8_t axes = 7;  // local moves: which of x, y, z move
    uint8_t flags = 0;  // kStarted | kPaused | kRealTime | kBackwards | kDelayed
    bool has(uint8_t f) const { return (flags & f) != 0; }
    void set(uint8_t f, bool on) { flags = static_cast<uint8_t>(on ? flags | f : flags & ~f); }
    Extra& More() {
      if (!extra) extra = std::make_unique<Extra>();
      return *extra;
    }
  };
  Tween* Get(uint32_t id);
  TweenHandle Add(Tween t);
  void Begin(Tween& t);
  void Apply(Tween& t, float k);
  void RunUpdate(Tween& t, float v);

  std::vector<Tween> live_;
  std::array<EaseCurve, static_cast<size_t>(Ease::Count)> curves_ = MakeCurves();
  static std::array<EaseCurve, static_cast<size_t>(Ease::Count)> MakeCurves() {
    std::array<EaseCurve, static_cast<size_t>(Ease::Count)> a{};
    for (size_t i = 0; i < a.size(); ++i) a[i] = CurveOf(static_cast<Ease>(i));
    return a;
  }
  std::vector<std::function<void()>> completed_;
  std::vector<std::pair<std::string, std::vector<Vec3>>> paths_;
  uint32_t nextId_ = 1;
};

}  // namespace vel
