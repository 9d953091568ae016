// Scenes: a build list of named scenes (index = position), each made by a builder.
// LoadScene replaces the loaded scenes at the end of the frame. LoadSceneAsync
// builds in the background; while activation is held back its progress stays at
// 0.9, and once allowed the scene is activated at the end of that frame (progress 1).
// A scene built in the background and never activated (superseded by a direct load,
// or held by a load nobody holds any more) is destroyed like any unloaded scene.
// A builder that fails (throws) is logged and its half-built scene torn down; the
// load is abandoned and the current scene stays.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "object.h"

namespace vel {

using SceneBuilder = std::function<void(Scene&)>;

class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;
  const std::string& sceneName() const { return name_; }

 private:
  friend class SceneManager;
  std::string name_;
  int index_ = -1;
  float progress_ = 0;
  bool done_ = false;
  bool built_ = false;
  bool failed_ = false;  // its builder failed
  int framesWaited_ = 0;
  std::unique_ptr<Scene> staged_;
};

class SceneManager {
 public:
  explicit SceneManager(Engine& e) : engine_(e) {}
  void AddToBuild(std::string name, SceneBuilder builder);
  int BuildIndexOf(const std::string& name) const;  // -1 when not in the build list
  int sceneCountInBuildSettings() const { return static_cast<int>(build_.size()); }
  const std::string& NameAt(int index) const { return build_[static_cast<size_t>(index)].first; }

  // False (and a log line) for a name or index not in the build list, and for any
  // request after a direct load was asked for in the same frame (the first one wins).
  bool LoadScene(const std::string& name);
  bool LoadScene(int index);
  // Null where LoadScene would answer false. Asked again for a scene whose load is on
  // its way (activation allowed), answers that same load.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int index);
  void UnloadScene(const std::string& name);

  Scene* activeScene() const { return active_; }
  std::string activeSceneName() const { return active_ ? active_->name : std::string(); }
  const std::vector<std::unique_ptr<Scene>>& loaded() const { return loaded_; }
  // Objects moved here live through scene loads.
  void DontDestroyOnLoad(GameObject* obj);
  Scene* persistentScene();  // made on first use

  // Engine: advances background loads; performs pending switches (end of frame).
  void StepBackground();
  void ProcessPending();
  // Every loaded scene, the persistent one last, for walking the object tree.
  std::vector<Scene*> AllScenes() const;
  void UnloadAll();
  // Tears down every scene built in the background and not activated (engine shutdown).
  void DiscardBackgroundLoads();

 private:
  bool SwitchAlreadyRequested(int index);
  void Discard(AsyncOperation& op);
  void TearDown(Scene& s);
  std::unique_ptr<Scene> Build(int index);
  void Replace(std::unique_ptr<Scene> scene);
  Engine& engine_;
  std::vector<std::pair<std::string, SceneBuilder>> build_;
  std::vector<std::unique_ptr<Scene>> loaded_;
  std::unique_ptr<Scene> persistent_;
  Scene* active_ = nullptr;
  int pendingIndex_ = -1;
  std::vector<std::string> pendingUnload_;
  std::vector<std::shared_ptr<AsyncOperation>> async_;
};

}  // namespace vel
