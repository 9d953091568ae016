/*
 * Parses the ad settings and runs three simulated networks that share one full-screen stage. A
 * load goes into the network's own queue with a callback, and a later tick settles it, marks the
 * ad ready and reports the result. A show hands the stage a second callback; if the stage accepts
 * it, the ready mark is spent, and when the ad ends that callback turns the outcome into the
 * network's own kind of event: stored functions, listener calls or text messages to an engine
 * object. A show without a ready ad, or while the stage is busy, does nothing.
 */
#include "platform/sim/ad_networks.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace vel::adsim {

// ---- settings ------------------------------------------------------------------------------

const char* OutcomeName(Outcome o) {
  switch (o) {
    case Outcome::Watched: return "watched";
    case Outcome::Skipped: return "skipped";
    case Outcome::Failed: return "failed";
    case Outcome::Closed: return "closed";
  }
  return "?";
}

namespace {

// An absent key leaves `out` as it was, so the default stands. A present one must be a finite
// number within both bounds: a `fill` of 1.5 gives "ads.network_a.fill: wants a number from 0 to
// 1". The bounds are cut to int for the message, so they should be whole numbers.
std::string ReadNumber(const nlohmann::json& o, const std::string& where, const char* key, double lo, double hi,
                       double& out) {
  auto it = o.find(key);
  if (it == o.end()) return {};
  if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < lo || it->get<double>() > hi)
    return where + "." + key + ": wants a number from " + std::to_string(static_cast<int>(lo)) + " to " +
           std::to_string(static_cast<int>(hi));
  out = it->get<double>();
  return {};
}

std::string ReadNetwork(const nlohmann::json& o, const std::string& where, NetworkSettings& n) {
  if (!o.is_object()) return where + ": wants an object";
  // Unknown keys are refused before any value is read, so a misspelt key is what gets reported
  // even when another value is bad too.
  for (auto& [k, v] : o.items())
    if (k != "fill" && k != "load_s" && k != "length_s" && k != "outcome") return where + "." + k + ": unknown key";
  // Being named is enough to make a network fill: an empty object for it keeps the default chance,
  // times and outcome.
  n.fills = true;
  if (std::string e = ReadNumber(o, where, "fill", 0, 1, n.fill); !e.empty()) return e;
  if (std::string e = ReadNumber(o, where, "load_s", 0, 3600, n.load_s); !e.empty()) return e;
  if (std::string e = ReadNumber(o, where, "length_s", 0, 3600, n.length_s); !e.empty()) return e;
  if (auto it = o.find("outcome"); it != o.end()) {
    static constexpr Outcome all[] = {Outcome::Watched, Outcome::Skipped, Outcome::Failed, Outcome::Closed};
    const Outcome* hit = nullptr;
    // Matching against OutcomeName keeps one spelling for both the settings and the log. The match
    // is exact, so "Watched" is refused, and a value that is not text matches nothing.
    for (const Outcome& c : all)
      if (it->is_string() && it->get<std::string>() == OutcomeName(c)) hit = &c;
    if (!hit) return where + ".outcome: wants \"watched\", \"skipped\", \"failed\" or \"closed\"";
    n.outcome = *hit;
  }
  return {};
}

}  // namespace

std::string ReadAdsSettings(const nlohmann::json& ads, AdsSettings& out) {
  // Everything is read into a local copy, so an error return leaves `out` untouched.
  AdsSettings s;
  if (!ads.is_object()) return "ads: wants an object";
  if (!ads.empty()) {
    s.a.fills = s.b.fills = s.c.fills = false;  // a network left out never fills
    for (auto& [k, v] : ads.items()) {
      NetworkSettings* n = k == "network_a" ? &s.a : k == "network_b" ? &s.b : k == "network_c" ? &s.c : nullptr;
      if (n) {
        if (std::string e = ReadNetwork(v, "ads." + k, *n); !e.empty()) return e;
      } else if (k == "seed") {
        // Negative and fractional numbers are refused here, and so is 1.0, which JSON holds as a
        // floating-point value.
        if (!v.is_number_unsigned()) return "ads.seed: wants a whole number from 0";
        s.seed = v.get<uint64_t>();
      } else {
        return "ads." + k + ": unknown key (network_a, network_b, network_c, seed)";
      }
    }
  }
  out = s;
  return {};
}

// ---- the ad stage ----------------------------------------------------------------------------

bool AdStage::Show(std::string title, double length, Outcome outcome, std::function<void(Outcome)> done) {
  // On refusal `done` is dropped without being called. Callers rely on the false answer to keep
  // their ad ready for another try.
  if (showing_) return false;
  showing_ = Showing{std::move(title), length, 0, outcome, std::move(done)};
  closeAsked_ = false;
  ++shown;
  if (Engine::HasCurrent()) Debug::Log("Ads: " + showing_->title + " shown");
  return true;
}

void AdStage::Close() {
  if (showing_) closeAsked_ = true;
}

void AdStage::Tick(double seconds) {
  if (!showing_) return;
  showing_->elapsed += seconds;
  // A close request counts as early only if the ad is still short of its length after this tick.
  // With length 5, a close seen at 2 s gives Closed, but one seen on the tick that reaches 5 s
  // gives the ad's own outcome.
  bool early = closeAsked_ && showing_->elapsed < showing_->length;
  if (!early && !closeAsked_ && showing_->elapsed < showing_->length) return;
  Outcome o = early ? Outcome::Closed : showing_->outcome;
  // The callback is moved out and the stage emptied before it runs, so it may show the next ad at
  // once. The log line needs the title and so comes before the reset.
  auto done = std::move(showing_->done);
  if (Engine::HasCurrent()) Debug::Log("Ads: " + showing_->title + " ended: " + OutcomeName(o));
  showing_.reset();
  closeAsked_ = false;
  if (done) done(o);
}

void Loads::Start(std::function<void(bool)> done) {
  // A network that never fills makes no draw. Otherwise one number is drawn per load, even when
  // `fill` is 1, and the answer is settled here although it is told only later.
  bool filled = settings_.fills && std::uniform_real_distribution<double>(0, 1)(rng_) < settings_.fill;
  // Rounding can make the distribution return exactly 1, which would fail the comparison above; a
  // chance of 1 must be certain.
  if (settings_.fills && settings_.fill >= 1) filled = true;
  pending_.push_back({settings_.load_s, filled, std::move(done)});
}

void Loads::Tick(double seconds) {
  std::vector<Pending> due;
  // Due loads are taken out of the list before any callback runs, because a callback that starts a
  // load grows `pending_` and would invalidate the iterator. They answer in the order they were
  // started.
  for (auto it = pending_.begin(); it != pending_.end();) {
    it->left -= seconds;
    // The small margin absorbs rounding: 0.5 less five steps of 0.1 leaves about 3e-17, which
    // would otherwise cost one more tick.
    if (it->left <= 1e-9) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& p : due) p.done(p.filled);  // may start new loads: those wait for the next tick
}

// ---- network A ---------------------------------------------------------------------------------

namespace {
const char* kNoFill = "No fill";
template <class F> void Fire(const F& f) {
  if (f) f();
}
}  // namespace

void NetworkA::Initialize(std::function<void()> done) {
  calls.push_back("Initialize");
  initDone_ = std::move(done);
}

std::unique_ptr<NetworkA::Banner> NetworkA::CreateBanner(const std::string& unitId, bool fullWidth,
                                                         const std::string& position) {
  calls.push_back(std::string("CreateBanner ") + (fullWidth ? "full-width " : "320x50 ") + position);
  auto b = std::make_unique<Banner>();
  b->sdk_ = this;
  b->sdkAlive_ = alive_;
  b->unitId_ = unitId;
  stage_.banner.position = position;
  stage_.banner.fullWidth = fullWidth;
  stage_.banner.title = "Test banner — network A";
  // Only the newest banner drives the stage; an older one still loads and reports, but its Apply
  // changes nothing.
  banner_ = b.get();
  return b;
}

void NetworkA::Banner::Load() {
  sdk_->calls.push_back("LoadBanner");
  std::weak_ptr<bool> alive = alive_;
  sdk_->loads_.Start([this, alive](bool filled) {
    // The token expires when the banner is deleted or Destroy replaces it, so this test must come
    // before any member is touched.
    if (alive.expired()) return;
    loaded_ = filled;
    if (filled) Fire(events.loaded);
    else if (events.failedToLoad) events.failedToLoad(kNoFill);
    // Runs after the event, so a handler that calls Hide or Show is already taken into account. A
    // failed reload also hides a banner that was showing.
    Apply();
  });
}
void NetworkA::Banner::Show() {
  wantShown_ = true;
  Apply();
}
void NetworkA::Banner::Hide() {
  wantShown_ = false;
  Apply();
}
void NetworkA::Banner::Destroy() {
  sdk_->calls.push_back("DestroyBanner");
  loaded_ = false;
  // Must come before `banner_` is cleared, since Apply acts only while this banner is the current
  // one.
  Apply();
  if (sdk_->banner_ == this) sdk_->banner_ = nullptr;
  alive_ = std::make_shared<bool>(true);  // a load in flight no longer reaches it
}
NetworkA::Banner::~Banner() {
  // The order matters: `sdk_` may point to a network already gone, so the token is tested before
  // it is followed.
  if (sdk_ && !sdkAlive_.expired() && sdk_->banner_ == this) {
    sdk_->stage_.banner.visible = false;
    sdk_->banner_ = nullptr;
  }
}
void NetworkA::Banner::Apply() {
  if (sdk_->banner_ == this) sdk_->stage_.banner.visible = loaded_ && wantShown_;
}

std::shared_ptr<NetworkA::Interstitial> NetworkA::CreateInterstitial(const std::string& unitId) {
  auto i = std::make_shared<Interstitial>();
  i->sdk_ = this;
  i->unitId_ = unitId;
  return i;
}

void NetworkA::Interstitial::Load(bool childDirected) {
  sdk_->calls.push_back(std::string("LoadInterstitial") + (childDirected ? " child-directed" : ""));
  std::weak_ptr<bool> alive = alive_;
  sdk_->loads_.Start([this, alive](bool filled) {
    if (alive.expired()) return;  // the adapter dropped this object
    loaded_ = filled;
    if (filled) Fire(events.loaded);
    else if (events.failedToLoad) events.failedToLoad(kNoFill);
  });
}

void NetworkA::Interstitial::Show() {
  if (!loaded_) return;
  std::weak_ptr<bool> alive = alive_;
  const NetworkSettings& s = sdk_->loads_.settings();
  // The stage calls back from a later tick, so `opened` comes before `closed`. The interstitial
  // may be gone by then, hence the token.
  if (!sdk_->stage_.Show("Test ad — network A", s.length_s, s.outcome, [this, alive](Outcome o) {
        if (alive.expired()) return;
        if (o == Outcome::Failed) return;  // the ad died on screen: no close
        Fire(events.closed);
      }))
    return;
  // Spent only once the stage has taken the ad; a refused show leaves it loaded.
  loaded_ = false;
  Fire(events.opened);
}

void NetworkA::RewardedVideo::Load(const std::string& unitId, bool childDirected) {
  sdk_->calls.push_back(std::string("LoadRewarded ") + unitId + (childDirected ? " child-directed" : ""));
  sdk_->loads_.Start([this](bool filled) {
    // With one shared object, loads can overlap. Once one has filled, later answers are ignored
    // without an event, so a late failure cannot undo a ready video.
    if (loaded_) return;
    loaded_ = filled;
    if (filled) Fire(events.loaded);
    else if (events.failedToLoad) events.failedToLoad(kNoFill);
  });
}

void NetworkA::RewardedVideo::Show() {
  if (!loaded_) return;
  const NetworkSettings& s = sdk_->loads_.settings();
  if (!sdk_->stage_.Show("Test ad — network A", s.length_s, s.outcome, [this](Outcome o) {
        // A failure on screen is reported through `failedToLoad`, with neither a reward nor a
        // close. Otherwise `closed` follows, after `rewarded` if the ad was watched to the end.
        if (o == Outcome::Failed) {
          if (events.failedToLoad) events.failedToLoad("The video could not be played");
          return;
        }
        if (o == Outcome::Watched && events.rewarded) events.rewarded(1, "coins");
        Fire(events.closed);
      }))
    return;
  loaded_ = false;
  Fire(events.opened);
  Fire(events.started);
}

void NetworkA::Tick(double seconds) {
  if (initDone_) {
    // Moved out and cleared first, so a callback that calls Initialize again has its new callback
    // kept for the next tick.
    auto done = std::move(initDone_);
    initDone_ = nullptr;
    done();
  }
  loads_.Tick(seconds);
}

// ---- network B -----------------------------------------------------------------------------------

template <class F> void NetworkB::Tell(F&& f) {
  std::vector<Listener*> now = listeners_;  // a listener may leave while told
  // The live list is checked again for each listener, comparing pointers only, so one removed by
  // an earlier listener is never followed. One added meanwhile waits for the next event.
  for (Listener* l : now)
    if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) f(l);
}

void NetworkB::AddListener(Listener* l) {
  if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}
void NetworkB::RemoveListener(Listener* l) { std::erase(listeners_, l); }

void NetworkB::Initialize(const std::string& gameId, bool testMode) {
  calls.push_back("Initialize " + gameId + (testMode ? " test" : ""));
  initialized_ = true;
}

void NetworkB::Load(const std::string& placementId) {
  calls.push_back("Load " + placementId);
  loads_.Start([this, placementId](bool filled) {
    if (!filled) {
      Tell([&](Listener* l) { l->OnUnityAdsDidError("Placement " + placementId + " could not be filled"); });
      return;
    }
    if (!IsReady(placementId)) ready_.push_back(placementId);
    Tell([&](Listener* l) { l->OnUnityAdsReady(placementId); });
  });
}

bool NetworkB::IsReady(const std::string& placementId) const {
  // Both conditions are needed: a placement filled before Initialize becomes ready once that has
  // been called.
  return initialized_ && std::find(ready_.begin(), ready_.end(), placementId) != ready_.end();
}

void NetworkB::Show(const std::string& placementId) {
  if (!IsReady(placementId)) return;
  const NetworkSettings& s = loads_.settings();
  if (!stage_.Show("Test ad — network B", s.length_s, s.outcome, [this, placementId](Outcome o) {
        // This network has three results for four outcomes, so Skipped and Closed both arrive as
        // Skipped.
        ShowResult r = o == Outcome::Watched ? ShowResult::Finished
                       : o == Outcome::Failed ? ShowResult::Failed
                                              : ShowResult::Skipped;
        Tell([&](Listener* l) { l->OnUnityAdsDidFinish(placementId, r); });
      }))
    return;
  std::erase(ready_, placementId);
  Tell([&](Listener* l) { l->OnUnityAdsDidStart(placementId); });
}

void NetworkB::ShowBanner(const std::string& placementId) { calls.push_back("ShowBanner " + placementId + " " + bannerPosition_); }
void NetworkB::HideBanner() { calls.push_back("HideBanner"); }

void NetworkB::Tick(double seconds) { loads_.Tick(seconds); }

// ---- network C -----------------------------------------------------------------------------------

void NetworkC::InitializeSdk() {
  calls.push_back("InitializeSdk " + key_);
  initialized_ = true;
}

void NetworkC::Send(const std::string& ev) {
  // Events are not queued: one sent before a receiver is named is lost.
  if (receiver_.empty()) return;
  // Delivered by name as the real plugin does: an absent receiver gets nothing.
  if (!Engine::HasCurrent()) return;
  Engine& e = Engine::Current();
  if (GameObject* g = e.FindAny(receiver_, false)) e.SendMessage(g, "onAppLovinEventReceived", ev);
}

void NetworkC::LoadRewardedInterstitial() {
  calls.push_back("LoadRewardedInterstitial");
  loads_.Start([this](bool filled) {
    // A failed load sends its event but does not take away an ad that an earlier load made ready.
    rewardedReady_ = rewardedReady_ || filled;
    Send(filled ? "LOADED" : "LOADFAILED");
  });
}

void NetworkC::ShowRewardedInterstitial() {
  if (!rewardedReady_) return;
  const NetworkSettings& s = loads_.settings();
  if (!stage_.Show("Test ad — network C", s.length_s, s.outcome, [this](Outcome o) {
        // The reward goes out first and only for a watched ad; the other two events follow every
        // outcome, failure included.
        if (o == Outcome::Watched) Send("REWARDAPPROVEDINFO|1|coins");
        Send("VIDEOSTOPPED");
        Send("HIDDENREWARDED");
      }))
    return;
  rewardedReady_ = false;
  Send("VIDEOBEGAN");
}

void NetworkC::PreloadInterstitial() {
  calls.push_back("PreloadInterstitial");
  loads_.Start([this](bool filled) {
    interstitialReady_ = interstitialReady_ || filled;
    Send(filled ? "LOADEDINTER" : "LOADINTERFAILED");
  });
}

void NetworkC::ShowInterstitial() {
  if (!interstitialReady_) return;
  const NetworkSettings& s = loads_.settings();
  // The outcome is ignored: however the interstitial ends, the receiver is told it was hidden.
  if (!stage_.Show("Test ad — network C", s.length_s, s.outcome, [this](Outcome) { Send("HIDDENINTER"); })) return;
  interstitialReady_ = false;
  Send("DISPLAYEDINTER");
}

void NetworkC::ShowAd(const std::string& position) { calls.push_back("ShowAd " + position); }

void NetworkC::Tick(double seconds) { loads_.Tick(seconds); }

// ---- the set of three ---------------------------------------------------------------------------

AdNetworks::AdNetworks(const AdsSettings& s)
    : settings(s), a(stage, s.a, s.seed * 3 + 1), b(stage, s.b, s.seed * 3 + 2), c(stage, s.c, s.seed * 3 + 3) {}

void AdNetworks::Tick(double seconds) {
  // The stage goes first, so a load started by an ad's ending already counts this frame's time,
  // while an ad shown from a load's answer begins counting on the next frame.
  stage.Tick(seconds);
  a.Tick(seconds);
  b.Tick(seconds);
  c.Tick(seconds);
}

void ProvideAdNetworks(Engine& e, const AdsSettings& s) {
  auto n = std::make_shared<AdNetworks>(s);
  e.Provide(n);
  // The hook holds only a weak reference, so it does not keep the networks alive and does nothing
  // once they are gone.
  std::weak_ptr<AdNetworks> weak = n;
  e.AddFrameHook([&e, weak] {
    if (auto n = weak.lock()) n->Tick(e.time.unscaledDeltaTime());
  });
}

}  // namespace vel::adsim
