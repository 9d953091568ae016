// Sections: the request service and its orders, the interstitial unlock, the
// listeners (button, lock overlays, popup), coin rewards, registration.
#include "game/ads/rewarded.h"

#include "game/ads/ad_hub.h"
#include "game/ads/ad_startup.h"
#include "game/ads/adapters.h"
#include "game/ads/ads_common.h"
#include "game/state/game_manager.h"
#include "game/state/keys.h"

namespace vel::game {

namespace {
// Carries an ad request from a button or lock overlay to a network, and carries the result back as
// a named message. A caller stores its own object in one of these two slots, then calls a request
// service directly or through the confirmation popup. The service checks the connection, asks the
// adapters in turn which has an ad ready and shows the first. The adapter's message reaches
// whatever object the slot holds by then, so the slot must be set before the request. Overlays
// keep their progress in PlayerPrefs under their object's name and read it back when enabled.
struct ListenerSlots {
  Ref<GameObject> rewarded, interstitial;
};
ListenerSlots& Slots() { return Engine::Current().Service<ListenerSlots>(); }

void NoInternetToast() { ShowToast("Sorry,No Internet Connection", true); }
}  // namespace

// ---- the request service and its orders -----------------------------------------------------

Ref<GameObject>& WatchRewardedVideoAd_Vek::callBackObject() { return Slots().rewarded; }

void WatchRewardedVideoAd_Vek::Start() { ClaimInstance<WatchRewardedVideoAd_Vek>(); }

// Test mode goes straight to RunOrder, without the ping or the remote read. Otherwise the ping
// result picks the order, and every path that shows nothing sends "RewardedVideoFailed" so that
// the waiting listener gets an answer.
void WatchRewardedVideoAd_Vek::CallRewardedAd() {
  GuardAds([&] {
    if (AssignAdIds_Vek::Instance().TestingInEditor) {
      RunOrder(Order::Test);
      return;
    }
    if (NoNetworkAtAll()) {
      SendToRewardedListener("RewardedVideoFailed");
      NoInternetToast();
      return;
    }
    // The callback holds a Ref, not a bare this, and gives up if the component has gone by the
    // time the ping answers. It has its own GuardAds because the outer one covers only the call
    // that starts the check.
    CheckInternet([self = Ref<WatchRewardedVideoAd_Vek>(this)](bool connected, const net::PingResult&) {
      WatchRewardedVideoAd_Vek* s = self;
      if (!s) return;
      GuardAds([&] {
        if (connected) {
          // With no remote value the read falls back to false, so only network A is asked.
          s->RunOrder(RemoteBool("showAds", false) ? Order::Full : Order::NetworkAOnly);
          return;
        }
        // A failed ping does not rule out a video network A already has ready; networks B and C
        // are not tried here.
        IntitializeAdmobAds_Vek* a = IntitializeAdmobAds_Vek::_instance();
        if (a && a->HasRewardedAvaiable()) {
          a->ShowRewardedAds();
          return;
        }
        SendToRewardedListener("RewardedVideoFailed");
        ShowToast("Sorry, Internet Seems to be slow.", true);
      });
    });
  });
}

void WatchRewardedVideoAd_Vek::RunOrder(Order order) {
  GuardAds([&] {
    if (NoNetworkAtAll()) {
      SendToRewardedListener("RewardedVideoFailed");
      NoInternetToast();
      return;
    }
    IntitializeAdmobAds_Vek* a = IntitializeAdmobAds_Vek::_instance();
    IntitializeUnityAds_Vek* b = IntitializeUnityAds_Vek::instance();
    IntiizeLovin_Vek* c = IntiizeLovin_Vek::instance();
    // Each try yields true once it has called show, which means an ad was started, not that it was
    // watched. A missing adapter counts as having no ad.
    auto tryA = [&] { return a && a->HasRewardedAvaiable() ? (a->ShowRewardedAds(), true) : false; };
    auto tryB = [&] { return b && b->HasRewardedVideoAd() ? (b->ShowRewardedVideo(), true) : false; };
    auto tryC = [&] { return c && c->HasRewardedAd() ? (c->ShowRewardedAd(), true) : false; };
    // The || chain stops at the first network that shows, so at most one video starts. With
    // Order::Full, if A has nothing and C is ready, C shows and B is never asked.
    bool shown = order == Order::Full ? tryA() || tryC() || tryB()
                 : order == Order::Test ? tryB() || tryA() || tryC()
                                        : tryA();
    // From here the adapter reports the result; sending a failure as well would answer the same
    // request twice.
    if (shown) return;
    SendToRewardedListener("RewardedVideoFailed");
    if (order != Order::NetworkAOnly) ShowToast("Sorry,No Video Available", true);
  });
}

// ---- the interstitial unlock -------------------------------------------------------------------

Ref<GameObject>& InterstitialBasedItemsUnlocking_Vek::callBackObjectForInter() { return Slots().interstitial; }

void InterstitialBasedItemsUnlocking_Vek::Awake() {
  // The first one serves; a later one stands aside (components are never removed).
  if (!ClaimInstance<InterstitialBasedItemsUnlocking_Vek>(InstanceClaim::IfFree)) SetEnabled(false);
}

// Network A is asked first, even when the ping failed; C and then B need both a connection and the
// showAds setting. When nothing can be shown no message is sent, so the requesting overlay stays
// locked.
void InterstitialBasedItemsUnlocking_Vek::CallAdToUnockItem() {
  GuardAds([&] {
    if (NoNetworkAtAll()) {
      NoInternetToast();
      return;
    }
    CheckInternet([](bool connected, const net::PingResult&) {
      GuardAds([&] {
        IntitializeAdmobAds_Vek* a = IntitializeAdmobAds_Vek::_instance();
        if (a && a->HasAdmobInterstialAvaible()) {
          a->ShowAdmobInterstialAd();
          return;
        }
        if (!connected || !RemoteBool("showAds", false)) return;
        adsim::NetworkC& c = AdNetworks().c;
        if (c.HasPreloadedInterstitial()) {
          c.ShowInterstitial();
          return;
        }
        IntitializeUnityAds_Vek* b = IntitializeUnityAds_Vek::instance();
        if (b && b->HasVideoAd()) {
          // C had nothing preloaded, so it starts loading for a later request while B fills this
          // one.
          c.PreloadInterstitial();
          b->ShowInterstitialAd();
        }
      });
    });
  });
}

// ---- the listeners --------------------------------------------------------------------------------

void SetHitTarget(GameObject* item, bool on) {
  // Null is accepted because ItemOf passes on the overlay's parent unchecked.
  if (!item) return;
  // Only one component is switched: on an item with both a Collider2D and a Button, the button
  // keeps its state.
  if (auto* c = item->GetComponent<Collider2D>()) c->SetEnabled(on);
  else if (auto* b = item->GetComponent<Button>()) b->SetEnabled(on);
}

void RewardVideoAdCaller_Vek::CallRewardedVideo() {
  if (NoNetworkAtAll()) {
    ShowToast("否，网络可用", true);
    OnWatchVideoFailed.Invoke();
    return;
  }
  // The slot is filled before the popup opens because the popup's own request names no listener.
  WatchRewardedVideoAd_Vek::callBackObject() = gameObject();
  if (showPopup && confirmationPopup) confirmationPopup->SetActive(true);
  else if (WatchRewardedVideoAd_Vek* w = WatchRewardedVideoAd_Vek::instance()) w->CallRewardedAd();
}

// The reward is whatever the success list does; RewardInteger only affects the log line.
void RewardVideoAdCaller_Vek::VideoWatches() {
  OnWatchVideoSuccess.Invoke();
  if (RewardInteger == 0) Debug::Log("Set rewarded here for index 0");
  if (showPopup && confirmationPopup) confirmationPopup->SetActive(false);
}

void RewardVideoAdCaller_Vek::RewardedVideoFailed() { OnWatchVideoFailed.Invoke(); }

static GameObject* ItemOf(Behaviour* overlay) {
  return overlay->gameObject()->parent();
}

void DestroyableRewardedAdCaller_Vek::ShowCount(int n) {
  if (textToShowCount) textToShowCount->text = std::to_string(n) + "/" + std::to_string(unLockOnVideoCount);
}

// Restores the lock from the stored number. With unLockOnVideoCount at 3, a stored 2 shows "2/3"
// and stays locked, while a stored 3 unlocks. The comparison uses the current setting, so raising
// it to 5 locks an item again that had opened at 3.
void DestroyableRewardedAdCaller_Vek::OnEnable() {
  int n = PlayerPrefs::GetInt(gameObject()->name, 0);
  if (n == 0) {
    SetHitTarget(ItemOf(this), false);
    ShowCount(n);
  } else if (rewardedVideoType == RewardedVideoType::VideoCountUnlock) {
    ShowCount(n);
    if (n < unLockOnVideoCount) SetHitTarget(ItemOf(this), false);
    else Unlock();
  } else {
    Unlock();
  }
}

void DestroyableRewardedAdCaller_Vek::CallRewardedVideo() {
  if (NoNetworkAtAll()) {
    ShowToast("否，网络可用", true);
    return;
  }
  WatchRewardedVideoAd_Vek::callBackObject() = gameObject();
  if (showPopup && confirmationPopup) confirmationPopup->SetActive(true);
  else if (WatchRewardedVideoAd_Vek* w = WatchRewardedVideoAd_Vek::instance()) w->CallRewardedAd();
}

// Opens the item first, since it is found through the overlay, then removes the overlay.
void DestroyableRewardedAdCaller_Vek::Unlock() {
  SetHitTarget(ItemOf(this), true);
  GameObject::Destroy(gameObject());
}

void DestroyableRewardedAdCaller_Vek::VideoWatches() {
  Debug::Log("Rewarded Ad Showed Give Reward");
  // The object's name is the storage key, so renaming an overlay loses its progress and overlays
  // with equal names share it.
  const std::string& key = gameObject()->name;
  switch (rewardedVideoType) {
    case RewardedVideoType::TempUnlock:
      // Nothing is stored, so the overlay locks the item again the next time it is created and
      // enabled.
      Unlock();
      break;
    case RewardedVideoType::PremanentUnlock:
      PlayerPrefs::SetInt(key, 1);
      Unlock();
      break;
    case RewardedVideoType::VideoCountUnlock: {
      // The new count is stored before it is compared, so progress survives between sessions. With
      // 3 needed and 1 stored, this video stores 2 and shows "2/3"; the next stores 3 and unlocks.
      int count = PlayerPrefs::GetInt(key, 0) + 1;
      PlayerPrefs::SetInt(key, count);
      if (count < unLockOnVideoCount) ShowCount(count);
      else Unlock();
      break;
    }
  }
  if (showPopup && confirmationPopup) confirmationPopup->SetActive(false);
}

void DestroyableRewardedAdCaller_Vek::RewardedVideoFailed() { ShowToast("奖励视频广告失败", true); }

// Any nonzero value under this name opens the item. Rewarded overlays use the same kind of key, so
// a name shared with one of them shares its state too.
void DestroyableInterstitialAdCaller_Vek::OnEnable() {
  if (PlayerPrefs::GetInt(gameObject()->name, 0) == 0) {
    SetHitTarget(ItemOf(this), false);
  } else {
    SetHitTarget(ItemOf(this), true);
    GameObject::Destroy(gameObject());
  }
}

void DestroyableInterstitialAdCaller_Vek::CallInterstiatialAdForReward() {
  if (NoNetworkAtAll()) {
    ShowToast("否，网络可用", true);
    return;
  }
  InterstitialBasedItemsUnlocking_Vek::callBackObjectForInter() = gameObject();
  if (InterstitialBasedItemsUnlocking_Vek* u = InterstitialBasedItemsUnlocking_Vek::instance()) u->CallAdToUnockItem();
}

void DestroyableInterstitialAdCaller_Vek::AdWatched() {
  Debug::Log("Interstitial Ad Showed Open Item");
  // Type 0 leaves the stored value alone, so OnEnable locks the item again next time.
  if (interstitialAdType == 1) PlayerPrefs::SetInt(gameObject()->name, 1);
  SetHitTarget(ItemOf(this), true);
  GameObject::Destroy(gameObject());
}

void RewardedVideoConfirmationPopup_Vek::Start() {
  Debug::Log("Going to Deactive Object");
  gameObject()->SetActive(false);
}

// Relies on the caller that opened the popup having filled the listener slot. The popup is not
// closed here; the listener's VideoWatches does that.
void RewardedVideoConfirmationPopup_Vek::ShowRewardedAd() {
  GuardAds(
      [&] {
        if (!watchVideoScript) watchVideoScript = WatchRewardedVideoAd_Vek::instance();
        // The throw is caught by the surrounding GuardAds, which reports it with the context
        // string below.
        if (!watchVideoScript) throw std::runtime_error("no rewarded request service");
        watchVideoScript->CallRewardedAd();
      },
      "RewardedVideoConfirmationPopup_Vek : ShowRewardedAd()");
}

// ---- coin rewards ---------------------------------------------------------------------------------

static void PlayCoins(AudioSource* sound) {
  if (GameObject* p = Engine::Current().FindAny("CoinsParticle", false))
    if (auto* ps = p->GetComponent<ParticleSystem>()) ps->Play();
  if (sound) sound->Play();
}

// Each call adds another 100 coins, for example 250 to 350, so bind it once per reward.
void AddCoinsAsReward::AddCoinsReward() {
  PlayerPrefs::SetInt(keys::TotalCoins, PlayerPrefs::GetInt(keys::TotalCoins) + 100);
  // Null keeps PlayCoins silent, because CoinSound is played separately below.
  PlayCoins(nullptr);
  AssignAdIds_Vek::Instance().SendAnalytics("Rewarded Video", "Coins", "DressUp");
  if (CoinSound) CoinSound->Play();
}

// Adds twice the score to the total and shows that amount, not the new total: a Scoring of 150
// adds 300 and the text reads "300".
void AddCoinsAsReward::DoubleREward() {
  int doubled = 2 * GameManager::Instance().Scoring;
  PlayerPrefs::SetInt(keys::TotalCoins, PlayerPrefs::GetInt(keys::TotalCoins) + doubled);
  AssignAdIds_Vek::Instance().SendAnalytics("Rewarded Video", "2xCoins", "DressUp");
  if (txt) txt->text = std::to_string(doubled);
  PlayCoins(CoinSound);
}

// ---- registration ----------------------------------------------------------------------------------

void RegisterRewardedBehaviours(Registry& r) {
  // Operations are bound by these strings. Result messages must match them exactly, so renaming
  // "VideoWatches", "RewardedVideoFailed" or "AdWatched" also means changing the senders.
  r.Register<WatchRewardedVideoAd_Vek>("WatchRewardedVideoAd_Vek").Op<&WatchRewardedVideoAd_Vek::CallRewardedAd>("CallRewardedAd");
  r.Register<InterstitialBasedItemsUnlocking_Vek>("InterstitialBasedItemsUnlocking_Vek")
      .Op<&InterstitialBasedItemsUnlocking_Vek::CallAdToUnockItem>("CallAdToUnockItem");
  r.Register<RewardVideoAdCaller_Vek>("RewardVideoAdCaller_Vek")
      .Op<&RewardVideoAdCaller_Vek::CallRewardedVideo>("CallRewardedVideo")
      .Op<&RewardVideoAdCaller_Vek::VideoWatches>("VideoWatches")
      .Op<&RewardVideoAdCaller_Vek::RewardedVideoFailed>("RewardedVideoFailed");
  // Uses the same two result names as the button above, so the adapters need not know which kind
  // of listener is in the slot.
  r.Register<DestroyableRewardedAdCaller_Vek>("DestroyableRewardedAdCaller_Vek")
      .Op<&DestroyableRewardedAdCaller_Vek::CallRewardedVideo>("CallRewardedVideo")
      .Op<&DestroyableRewardedAdCaller_Vek::VideoWatches>("VideoWatches")
      .Op<&DestroyableRewardedAdCaller_Vek::RewardedVideoFailed>("RewardedVideoFailed");
  r.Register<DestroyableInterstitialAdCaller_Vek>("DestroyableInterstitialAdCaller_Vek")
      .Op<&DestroyableInterstitialAdCaller_Vek::CallInterstiatialAdForReward>("CallInterstiatialAdForReward")
      .Op<&DestroyableInterstitialAdCaller_Vek::AdWatched>("AdWatched");
  r.Register<RewardedVideoConfirmationPopup_Vek>("RewardedVideoConfirmationPopup_Vek")
      .Op<&RewardedVideoConfirmationPopup_Vek::ShowRewardedAd>("ShowRewardedAd");
  r.Register<AddCoinsAsReward>("AddCoinsAsReward")
      .Op<&AddCoinsAsReward::AddCoinsReward>("AddCoinsReward")
      .Op<&AddCoinsAsReward::DoubleREward>("DoubleREward");
}

}  // namespace vel::game
