// The promotion pieces of the scenes: the run's loader of the promotion frame, the
// frame itself, the single-app windows and the more-apps page.
#pragma once
#include "content/scene_kit.h"

namespace vel::content {

// The loader of the promotion frames: in the persistent scene, so every later
// scene's frame finds what it made available.
void AddPromotionLoader();
// A hidden promotion frame (picture and play button) shown once an app is available.
GameObject* PromotionFrame(SceneKit& kit, GameObject* parent, Vec2 pos);
// The self promotion window (one app, play and OK) and the native-ad frame.
GameObject* SelfPromotionWindow(SceneKit& kit, GameObject* canvas);
GameObject* NativeAdFrame(SceneKit& kit, GameObject* parent, Vec2 pos);
// The more-apps page (hidden): every promoted app as a row of a scroll list.
GameObject* MoreAppsPage(SceneKit& kit, GameObject* canvas);

}  // namespace vel::content
