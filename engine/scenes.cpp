#include "scenes.h"

#include "engine.h"

namespace vel {

void SceneManager::AddToBuild(std::string name, SceneBuilder builder) {
  build_.emplace_back(std::move(name), std::move(builder));
}

int SceneManager::BuildIndexOf(const std::string& name) const {
  for (size_t i = 0; i < build_.size(); ++i)
    if (build_[i].first == name) return static_cast<int>(i);
  return -1;
}

bool SceneManager::LoadScene(const std::string& name) {
  int i = BuildIndexOf(name);
  if (i < 0) {
    engine_.log.Write("Scene '" + name + "' couldn't be loaded because it is not in the build list",
                      LogLevel::Error);
    return false;
  }
  return LoadScene(i);
}

bool SceneManager::LoadScene(int index) {
  if (index < 0 || index >= sceneCountInBuildSettings()) {
    engine_.log.Write("Scene with build index " + std::to_string(index) + " couldn't be loaded",
                      LogLevel::Error);
    return false;
  }
  if (SwitchAlreadyRequested(index)) return false;
  pendingIndex_ = index;
  if (!engine_.inFrame()) ProcessPending();
  return true;
}

bool SceneManager::SwitchAlreadyRequested(int index) {
  if (pendingIndex_ < 0) return false;
  engine_.log.Write("Scenes: load of '" + NameAt(index) + "' ignored: '" + NameAt(pendingIndex_) +
                        "' is already being loaded",
                    LogLevel::Warning);
  return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  int i = BuildIndexOf(name);
  if (i < 0) {
    engine_.log.Write("Scene '" + name + "' couldn't be loaded because it is not in the build list",
                      LogLevel::Error);
    return nullptr;
  }
  return LoadSceneAsync(i);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int index) {
  if (index < 0 || index >= sceneCountInBuildSettings()) return nullptr;
  if (SwitchAlreadyRequested(index)) return nullptr;
  // A second tap while the first one's load is on its way: the same load, not a second scene.
  for (auto& op : async_)
    if (op->index_ == index && !op->done_ && op->allowSceneActivation) {
      engine_.log.Write("Scenes: '" + op->name_ + "' is already being loaded", LogLevel::Warning);
      return op;
    }
  auto op = std::make_shared<AsyncOperation>();
  op->index_ = index;
  op->name_ = build_[static_cast<size_t>(index)].first;
  async_.push_back(op);
  return op;
}

void SceneManager::UnloadScene(const std::string& name) {
  pendingUnload_.push_back(name);
  if (!engine_.inFrame()) ProcessPending();
}

Scene* SceneManager::persistentScene() {
  if (!persistent_) {
    persistent_ = std::make_unique<Scene>();
    persistent_->name = "DontDestroyOnLoad";
    persistent_->loaded_ = true;
  }
  return persistent_.get();
}

void SceneManager::DontDestroyOnLoad(GameObject* obj) {
  if (!obj) return;
  while (obj->parent()) obj = obj->parent();  // the whole root goes
  if (obj->scene() == persistentScene()) return;
  Scene* from = obj->scene();
  auto& roots = from->roots_;
  for (auto it = roots.begin(); it != roots.end(); ++it)
    if (it->get() == obj) {
      std::unique_ptr<GameObject> g = std::move(*it);
      roots.erase(it);
      g->SetScene(persistent_.get());
      persistent_->roots_.push_back(std::move(g));
      break;
    }
}

std::unique_ptr<Scene> SceneManager::Build(int index) {
  auto s = std::make_unique<Scene>();
  s->name = build_[static_cast<size_t>(index)].first;
  s->buildIndex = index;
  try {
    build_[static_cast<size_t>(index)].second(*s);
  } catch (...) {
    engine_.log.Write("Scenes: building '" + s->name + "' failed: " + WhatFailed(std::current_exception()) +
                          "; the load is abandoned",
                      LogLevel::Error);
    TearDown(*s);
    return nullptr;
  }
  return s;
}

void SceneManager::TearDown(Scene& s) {
  // Roots last to first, as a scene unloads; its objects are tracked by the engine
  // from the moment they were built, whether it was ever shown or not.
  std::vector<GameObject*> roots;
  for (size_t i = s.roots_.size(); i-- > 0;) roots.push_back(s.roots_[i].get());
  engine_.DestroyMany(roots);
}

void SceneManager::Replace(std::unique_ptr<Scene> scene) {
  UnloadAll();
  loaded_.push_back(std::move(scene));
  active_ = loaded_.back().get();
  engine_.ActivateScene(*active_);
  // What the scenes left behind no longer holds pictures in the backend's caches.
  engine_.UnloadUnusedAssets();
}

void SceneManager::UnloadAll() {
  for (auto& s : loaded_) TearDown(*s);
  loaded_.clear();
  active_ = nullptr;
}

void SceneManager::Discard(AsyncOperation& op) {
  if (!op.staged_) return;
  TearDown(*op.staged_);  // the same teardown as any unloaded scene
  op.staged_.reset();
}

void SceneManager::DiscardBackgroundLoads() {
  for (auto& op : async_) Discard(*op);
  async_.clear();
}

void SceneManager::StepBackground() {
  // A held load that nobody holds any more can never be activated.
  std::erase_if(async_, [this](auto& op) {
    if (op.use_count() > 1 || op->allowSceneActivation || op->done_) return false;
    Discard(*op);
    return true;
  });
  // One step of work per frame: build, then hold at 0.9 until activation is allowed.
  bool failed = false;
  for (auto& op : async_) {
    if (op->done_) continue;
    if (!op->built_) {
      if (op->framesWaited_++ == 0) continue;  // progress 0 for a frame, as a loader shows it
      op->staged_ = Build(op->index_);
      op->failed_ = !op->staged_;
      failed |= op->failed_;
      if (op->failed_) continue;
      op->built_ = true;
      op->progress_ = 0.9f;
    }
  }
  // A failed build is dropped: its load stays at 0 and never activates.
  if (failed) std::erase_if(async_, [](auto& op) { return op->failed_; });
}

void SceneManager::ProcessPending() {
  if (!pendingUnload_.empty()) {
    auto names = std::move(pendingUnload_);
    pendingUnload_.clear();
    for (auto& n : names)
      for (size_t i = 0; i < loaded_.size(); ++i)
        if (loaded_[i]->name == n) {
          Scene* s = loaded_[i].get();
          TearDown(*s);
          if (active_ == s) active_ = nullptr;
          loaded_.erase(loaded_.begin() + static_cast<long>(i));
          if (!active_ && !loaded_.empty()) active_ = loaded_.front().get();
          break;
        }
  }
  for (size_t i = 0; i < async_.size(); ++i) {
    auto op = async_[i];
    if (op->built_ && !op->done_ && op->allowSceneActivation) {
      Replace(std::move(op->staged_));
      op->progress_ = 1;
      op->done_ = true;
    }
  }
  std::erase_if(async_, [](auto& op) { return op->done_; });
  if (pendingIndex_ >= 0) {
    int index = pendingIndex_;
    pendingIndex_ = -1;
    // A direct load supersedes background loads still waiting.
    DiscardBackgroundLoads();
    if (auto built = Build(index)) Replace(std::move(built));
  }
}

}  // namespace vel
