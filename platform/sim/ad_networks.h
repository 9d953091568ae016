// The three ad networks of the game, simulated. No real ad SDK exists for this
// desktop build, so these stand in for them honestly: the same calls and the same
// events as the SDKs the adapters (game/ads) were written for, with fill, load time,
// length and outcome taken from the settings file's `ads` key:
//
//   {"network_a": {"fill": 1.0, "load_s": 0.5, "length_s": 5, "outcome": "watched"},
//    "network_b": {...}, "network_c": {...}, "seed": 1}
//
// `fill` is the chance a load succeeds (drawn from a random source of the ads' own,
// seeded, so the game's draws are untouched), `outcome` one of watched, skipped,
// failed, closed (closed early). A network left out of a given object never fills;
// with no `ads` at all every network fills and every ad is watched.
//
// Sections: settings, the ad stage (the screen a shown ad takes), network A
// (banner, interstitial, one rewarded video), network B (placements), network C
// (event texts by message), the set of three.
//
// Everything runs on the engine's thread, on real time (an ad plays on while the
// game's time scale is 0); loads finish and ads end in the frame hook that
// ProvideAdNetworks installs, never inside the call that started them.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/text_ring.h"

namespace vel {
class Engine;
}

namespace vel::adsim {

// How many of its newest calls each network keeps for tests and the log, in how many bytes.
inline constexpr size_t kKeptCalls = 256;
inline constexpr size_t kKeptCallBytes = 16 * 1024;

// ---- settings ------------------------------------------------------------------------------

enum class Outcome { Watched, Skipped, Failed, Closed };
const char* OutcomeName(Outcome o);

struct NetworkSettings {
  bool fills = true;  // false: left out of the settings, never fills
  double fill = 1.0, load_s = 0.5, length_s = 5;
  Outcome outcome = Outcome::Watched;
};

struct AdsSettings {
  NetworkSettings a, b, c;
  uint64_t seed = 1;
};

// Reads the settings file's `ads` object into `out`: "" when it holds, else what is
// wrong, naming the key ("ads.network_a.fill: ..."). An empty object gives the defaults.
std::string ReadAdsSettings(const nlohmann::json& ads, AdsSettings& out);

// ---- the ad stage ----------------------------------------------------------------------------

// The screen a full-screen test ad takes, one at a time. Headless the ad ends after
// its length with its outcome; in the window the player may close it before that
// (Close), which ends it as `Closed`. The window draws `showing()` and `banner`.
class AdStage {
 public:
  struct Showing {
    std::string title;  // "Test ad — network A"
    double length = 0, elapsed = 0;
    Outcome outcome = Outcome::Watched;
    std::function<void(Outcome)> done;
    double remaining() const { return length > elapsed ? length - elapsed : 0; }
  };
  struct Banner {
    bool visible = false;
    std::string position = "bottom";  // top, bottom, top-left, top-right, bottom-left, bottom-right, center
    bool fullWidth = false;           // the adaptive banner; else 320 x 50
    std::string title;                // "Test banner — network A"
  };

  // Shows a full-screen ad; false (nothing shown) while another one is showing.
  bool Show(std::string title, double length, Outcome outcome, std::function<void(Outcome)> done);
  // The close control: the ad ends as Closed on the next frame.
  void Close();
  // Moves the ad on by `seconds` of real time and ends it when due.
  void Tick(double seconds);
  const Showing* showing() const { return showing_ ? &*showing_ : nullptr; }
  Banner banner;
  int shown = 0;  // full-screen ads shown so far

 private:
  std::optional<Showing> showing_;
  bool closeAsked_ = false;
};

// Loads in flight of one network: each answers after its load time, filled or not.
class Loads {
 public:
  Loads(const NetworkSettings& s, uint64_t seed) : settings_(s), rng_(seed) {}
  // Starts a load; `done(filled)` runs from a later Tick.
  void Start(std::function<void(bool)> done);
  void Tick(double seconds);
  const NetworkSettings& settings() const { return settings_; }

 private:
  struct Pending {
    double left;
    bool filled;
    std::function<void(bool)> done;
  };
  NetworkSettings settings_;
  std::mt19937_64 rng_;
  std::vector<Pending> pending_;
};

// ---- network A ---------------------------------------------------------------------------------

// Ad events of network A's banner and interstitial objects.
struct AdEvents {
  std::function<void()> loaded, opened, closed, leavingApplication;
  std::function<void(const std::string&)> failedToLoad;
};

struct RewardEvents {
  std::function<void()> loaded, opened, started, closed, leftApplication;
  std::function<void(const std::string&)> failedToLoad;
  std::function<void(double amount, const std::string& type)> rewarded;
};

class NetworkA {
 public:
  NetworkA(AdStage& stage, const NetworkSettings& s, uint64_t seed) : stage_(stage), loads_(s, seed) { rewarded_.sdk_ = this; }
  NetworkA(const NetworkA&) = delete;

  // The completion callback runs on the next frame.
  void Initialize(std::function<void()> done);

  class Banner {
   public:
    ~Banner();
    AdEvents events;
    void Load();
    void Show();
    void Hide();
    void Destroy();
    bool loaded() const { return loaded_; }

   private:
    friend class NetworkA;
    NetworkA* sdk_ = nullptr;
    std::weak_ptr<bool> sdkAlive_;  // a banner may outlive its network at shutdown
    std::string unitId_;
    bool loaded_ = false, wantShown_ = true;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    void Apply();
  };
  // A banner for `unitId` at `position` ("bottom", ...), full width or 320 x 50.
  std::unique_ptr<Banner> CreateBanner(const std::string& unitId, bool fullWidth, const std::string& position);

  class Interstitial {
   public:
    AdEvents events;
    void Load(bool childDirected);
    bool IsLoaded() const { return loaded_; }
    void Show();

   private:
    friend class NetworkA;
    NetworkA* sdk_ = nullptr;
    std::string unitId_;
    bool loaded_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  };
  std::shared_ptr<Interstitial> CreateInterstitial(const std::string& unitId);

  // The one rewarded-video object of the process.
  class RewardedVideo {
   public:
    RewardEvents events;
    void Load(const std::string& unitId, bool childDirected);
    bool IsLoaded() const { return loaded_; }
    void Show();

   private:
    friend class NetworkA;
    NetworkA* sdk_ = nullptr;
    bool loaded_ = false;
  };
  RewardedVideo& rewardedVideo() { return rewarded_; }

  void Tick(double seconds);
  // What the adapters asked of the network, for tests: "Initialize", "LoadInterstitial true", ...
  // The newest only: a long session asks again and again.
  TextRing calls{kKeptCalls, kKeptCallBytes};

 private:
  AdStage& stage_;
  Loads loads_;
  RewardedVideo rewarded_;
  std::function<void()> initDone_;
  Banner* banner_ = nullptr;  // the one drawn; cleared when destroyed
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// ---- network B -----------------------------------------------------------------------------------

enum class ShowResult { Failed, Skipped, Finished };

class NetworkB {
 public:
  struct Listener {
    virtual ~Listener() = default;
    virtual void OnUnityAdsReady(const std::string& placementId) = 0;
    virtual void OnUnityAdsDidError(const std::string& message) = 0;
    virtual void OnUnityAdsDidStart(const std::string& placementId) = 0;
    virtual void OnUnityAdsDidFinish(const std::string& placementId, ShowResult result) = 0;
  };
  NetworkB(AdStage& stage, const NetworkSettings& s, uint64_t seed) : stage_(stage), loads_(s, seed) {}

  void AddListener(Listener* l);
  void RemoveListener(Listener* l);
  void Initialize(const std::string& gameId, bool testMode);
  bool IsInitialized() const { return initialized_; }
  void Load(const std::string& placementId);
  bool IsReady(const std::string& placementId) const;
  void Show(const std::string& placementId);
  void SetBannerPosition(const std::string& position) { bannerPosition_ = position; }
  void ShowBanner(const std::string& placementId);
  void HideBanner();

  void Tick(double seconds);
  TextRing calls{kKeptCalls, kKeptCallBytes};

 private:
  AdStage& stage_;
  Loads loads_;
  std::vector<Listener*> listeners_;
  std::vector<std::string> ready_;
  bool initialized_ = false;
  std::string bannerPosition_ = "bottom";
  template <class F> void Tell(F&& f);
};

// ---- network C -----------------------------------------------------------------------------------

// Events reach the receiver object by name as the message "onAppLovinEventReceived"
// with one text: "LOADED", "LOADFAILED", "LOADEDINTER", "LOADINTERFAILED",
// "DISPLAYEDINTER", "HIDDENINTER", "VIDEOBEGAN", "REWARDAPPROVEDINFO|amount|currency",
// "VIDEOSTOPPED", "HIDDENREWARDED".
class NetworkC {
 public:
  NetworkC(AdStage& stage, const NetworkSettings& s, uint64_t seed) : stage_(stage), loads_(s, seed) {}

  void SetSdkKey(const std::string& key) { key_ = key; }
  void InitializeSdk();
  void SetUnityAdListener(const std::string& objectName) { receiver_ = objectName; }
  void SetRewardedVideoUsername(const std::string& name) { username_ = name; }
  void LoadRewardedInterstitial();
  bool IsIncentInterstitialReady() const { return rewardedReady_; }
  void ShowRewardedInterstitial();
  void PreloadInterstitial();
  bool HasPreloadedInterstitial() const { return interstitialReady_; }
  void ShowInterstitial();
  // The network's own banner (the test panel's).
  void ShowAd(const std::string& position);

  void Tick(double seconds);
  TextRing calls{kKeptCalls, kKeptCallBytes};
  const std::string& sdkKey() const { return key_; }

 private:
  AdStage& stage_;
  Loads loads_;
  std::string key_, receiver_, username_;
  bool initialized_ = false, rewardedReady_ = false, interstitialReady_ = false;
  void Send(const std::string& ev);
};

// ---- the set of three ---------------------------------------------------------------------------

struct AdNetworks {
  explicit AdNetworks(const AdsSettings& s = {});
  AdsSettings settings;
  AdStage stage;
  NetworkA a;
  NetworkB b;
  NetworkC c;
  void Tick(double seconds);
};

// Installs the networks (Service<AdNetworks>()), moved on every frame by the real
// time that passed.
void ProvideAdNetworks(Engine& e, const AdsSettings& s);

}  // namespace vel::adsim
