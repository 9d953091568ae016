// Rewarded videos turned into rewards: the request service picks a network and
// shows the video; the adapters send the result by message to the one object in
// the rewarded listener slot; that object grants the reward. The interstitial
// unlock works the same way with the interstitial listener slot.
//
// Contract: a requester puts its own object in the slot before asking; only the
// last requester hears the result. A network A video watched to the end gives
// "VideoWatches" and then, when closed, "RewardedVideoFailed": no listener takes a
// granted reward back.
#pragma once
#include <string>

#include "engine/engine.h"
#include "engine/handle.h"

namespace vel::game {

class WatchRewardedVideoAd_Vek : public Behaviour {
 public:
  static WatchRewardedVideoAd_Vek* instance() { return Engine::Current().InstanceOf<WatchRewardedVideoAd_Vek>(); }
  // The rewarded listener slot, process-wide; replaced by each request, never cleared.
  static Ref<GameObject>& callBackObject();
  void Start() override;
  void CallRewardedAd();

 private:
  enum class Order { Full, NetworkAOnly, Test };
  void RunOrder(Order order);
};

class InterstitialBasedItemsUnlocking_Vek : public Behaviour {
 public:
  static InterstitialBasedItemsUnlocking_Vek* instance() {
    return Engine::Current().InstanceOf<InterstitialBasedItemsUnlocking_Vek>();
  }
  static Ref<GameObject>& callBackObjectForInter();  // the interstitial listener slot
  void Awake() override;
  void CallAdToUnockItem();
};

// A watch-a-video button: its success and failure lists are operations bound in the scene.
class RewardVideoAdCaller_Vek : public Behaviour {
 public:
  bool showPopup = false;
  GameObject* confirmationPopup = nullptr;
  int RewardInteger = 0;
  ClickEvent OnWatchVideoSuccess, OnWatchVideoFailed;  // bound in the scene, run in order

  void CallRewardedVideo();
  void VideoWatches();
  void RewardedVideoFailed();
};

enum class RewardedVideoType { TempUnlock = 0, PremanentUnlock = 1, VideoCountUnlock = 2 };

// A lock overlay (a child of its item) opened by rewarded videos. Stored under the
// overlay's name: 1 = open, or the videos watched so far for VideoCountUnlock.
class DestroyableRewardedAdCaller_Vek : public Behaviour {
 public:
  bool showPopup = false;
  GameObject* confirmationPopup = nullptr;
  RewardedVideoType rewardedVideoType = RewardedVideoType::TempUnlock;
  int unLockOnVideoCount = 1;
  Text* textToShowCount = nullptr;

  void OnEnable() override;
  void CallRewardedVideo();
  void VideoWatches();
  void RewardedVideoFailed();

 private:
  void Unlock();
  void ShowCount(int n);
};

// A lock overlay that asks for an interstitial. Its item opens for the scene once the
// interstitial ends ("AdWatched"), for good when `interstitialAdType` is 1.
class DestroyableInterstitialAdCaller_Vek : public Behaviour {
 public:
  int interstitialAdType = 0;  // 0: for the scene, 1: for good
  bool oneToOne = false;       // not read

  void OnEnable() override;
  void CallInterstiatialAdForReward();
  void AdWatched();
};

// The optional question in front of a rewarded request; starts hidden.
class RewardedVideoConfirmationPopup_Vek : public Behaviour {
 public:
  WatchRewardedVideoAd_Vek* watchVideoScript = nullptr;
  void Start() override;
  void ShowRewardedAd();
};

// Coin rewards, run from success lists.
class AddCoinsAsReward : public Behaviour {
 public:
  Text* txt = nullptr;
  AudioSource* CoinSound = nullptr;
  void AddCoinsReward();
  void DoubleREward();
};

// Enables or disables an item's hit target: its 2D box collider, else its 3D one, else its button.
void SetHitTarget(GameObject* item, bool on);

void RegisterRewardedBehaviours(Registry& r);

}  // namespace vel::game
