// The scripted challenge player and the tally of its games.
#include "content/simulate.h"

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <sstream>

#include "content/build_list.h"
#include "engine/engine.h"
#include "game/dressup/dress_up.h"
#include "game/state/scene_names.h"

namespace vel::content {

namespace {

using game::DressUp;

constexpr double kSceneLimit = 400;  // game seconds; far beyond any real game

// Ten games make one round: two complete, one complete late, four partial, two partial late and
// one undressed. Reordering the entries changes which game gets which outfit.
const Outfit kMix[] = {Outfit::Complete, Outfit::Complete, Outfit::CompleteLate, Outfit::Partial, Outfit::Partial,
                       Outfit::Partial,  Outfit::Partial,  Outfit::PartialLate,  Outfit::Undressed, Outfit::PartialLate};

// Plays one game after another in the same engine. The random generator runs on from game to game,
// so a game's choices depend on the draws before it, while d_ and start_ are set afresh by Play.
class Player {
 public:
  Player(Engine& e, uint64_t seed) : e_(e), rng_(seed ^ 0x9e3779b97f4a7c15ull) {}

  // Drives one game from loading the scene to collecting the coins. Each wait has a time limit,
  // and a wait that fails returns the result as filled so far, so decided stays false when the
  // comparison was not reached.
  SimulatedGame Play(Outfit outfit, bool untilDecision) {
    SimulatedGame g{outfit};
    e_.Dispatch([&] { e_.scenes.LoadScene(game::scenes::MultiVelmira); });
    // The scene switch comes at the end of a frame, so one step is needed before the new scene's
    // DressUp can be looked up.
    e_.Step();
    d_ = DressUp::instance();
    if (!d_) return g;
    start_ = e_.time.time();
    if (!Until([&] { return Shown(d_->Startbtn); }, 15) || !Tap("Startbtn")) return g;
    if (!Until([&] { return !d_->DescriptionPanel->activeSelf(); }, 5)) return g;
    Dress(outfit);

    bool late = outfit == Outfit::CompleteLate || outfit == Outfit::PartialLate || outfit == Outfit::Undressed;
    if (late) {
      if (!Until([&] { return Shown(d_->TimesUpPanel); }, 130)) return g;
      if (outfit == Outfit::Undressed) {
        // The result of this wait is not checked: the length is recorded either way, and decided
        // and won stay false because no comparison takes place.
        Until([&] { return Shown(d_->FailedPanelOfMulti); }, 15);
        g.seconds = e_.time.time() - start_;
        return g;
      }
      Tap("TimesUpSubmit");
    } else {
      // Submits at a moment of her own choosing, some before the rival is ready.
      double at = std::uniform_real_distribution<double>(15, 100)(rng_);
      // The wait is counted from this moment, after dressing, not from the start of the scene.
      Run(at);
      Tap("OkButton");
      Run(0.7);
      Tap("DoneButton");
      // The confirmation panel is answered only if it is up; otherwise the game goes straight on
      // to the wait for the comparison.
      if (Shown(d_->WantToSubmitPanelBeforeTime)) Tap("SubmitNowBtn");
    }
    if (!Until([&] { return d_->ComparisonStarted; }, 10)) return g;
    g.decided = true;
    g.won = d_->Winner;
    // Stopping here leaves coins and seconds at 0, so such a run is useful for its win figures
    // only.
    if (untilDecision) return g;
    GameObject* end = d_->SubmittingPanel->GetChild(10);
    if (!Until([&] { return Shown(end); }, 40)) return g;
    // Once the end panel shows, this flag replaces the early value taken from Winner.
    g.won = d_->winingtrue;
    // Preferences carry over between games, so the payment is the difference around the tap. A
    // balance going from 500 to 566 gives 66 coins.
    int before = e_.prefs.GetInt("TotalCoins");
    Tap("NextbtnMultiEvent");
    g.coins = e_.prefs.GetInt("TotalCoins") - before;
    g.seconds = e_.time.time() - start_;
    return g;
  }

 private:
  static bool Shown(GameObject* g) { return g && g->activeInHierarchy(); }

  // Steps the engine until the condition holds. It is tested before the first step, so one that is
  // already true costs no frame. Gives up when this wait's own time or the limit for the whole
  // game has passed.
  bool Until(const std::function<bool()>& done, double seconds) {
    double end = e_.time.time() + seconds;
    while (!done()) {
      if (e_.time.time() > end || e_.time.time() - start_ > kSceneLimit) return false;
      e_.Step();
    }
    return true;
  }
  // Moves in whole frames, so it can end up to about one step after the time asked for.
  void Run(double seconds) {
    double end = e_.time.time() + seconds;
    while (e_.time.time() < end) e_.Step();
  }
  // Clicks the named button through the engine's dispatch, and returns false without doing
  // anything when no such button can be tapped now.
  bool Tap(const char* name) {
    Button* b = e_.FindTappable(name);
    if (!b) return false;
    e_.Dispatch([b] { b->Click(); });
    return true;
  }
  int Pick(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }

  // Puts on one main garment, then goes through the eleven other pieces. A complete look takes
  // them all; a partial one leaves out a chosen piece and takes each of the rest with an even
  // chance, so it may end with none of them. Adding or reordering a draw changes every later
  // choice for the same seed.
  void Dress(Outfit o) {
    if (o == Outfit::Undressed) return;
    switch (Pick(0, 3)) {
      case 0: d_->DressChange(Pick(1, 20)); break;
      case 1: d_->MexiChange(Pick(1, 14)); break;
      case 2: d_->ShortDressesChange(Pick(1, 10)); break;
      default: d_->TopChange(Pick(1, 8)); break;
    }
    using Wear = void (DressUp::*)(int);
    const Wear pieces[] = {&DressUp::ShoesChange,  &DressUp::NecklaceChange, &DressUp::BracletChange,
                           &DressUp::EaringChange, &DressUp::BagsChange,     &DressUp::CrownChange,
                           &DressUp::SkinToneChange, &DressUp::BlushChange,  &DressUp::LipsStickChange,
                           &DressUp::EyeChange,    &DressUp::HairChange};
    constexpr int n = sizeof(pieces) / sizeof(pieces[0]);
    bool complete = o == Outfit::Complete || o == Outfit::CompleteLate;
    // A partial look leaves at least one piece off.
    int skip = complete ? -1 : Pick(0, n - 1);
    for (int i = 0; i < n; ++i) {
      // For a complete look skip is -1 and this test is false throughout. The piece picked for
      // skipping is passed over without using up a draw.
      if (!complete && (i == skip || Pick(0, 1) == 0)) continue;
      const Wear wear = pieces[i];
      (d_->*wear)(Pick(1, 5));
    }
  }

  Engine& e_;
  std::mt19937_64 rng_;
  DressUp* d_ = nullptr;
  double start_ = 0;
};

// The win rate expected for an outfit, printed beside the measured one. Partial gives 7/9, shown
// as 0.7778; a late partial look and an undressed one both fall to the default of 0.
double Predicted(Outfit o) {
  switch (o) {
    case Outfit::Complete: case Outfit::CompleteLate: return 1;
    case Outfit::Partial: return 7.0 / 9.0;
    default: return 0;
  }
}

std::string Num(double v) {
  std::ostringstream s;
  s.precision(4);
  s << std::fixed << v;
  return s.str();
}

}  // namespace

const char* OutfitName(Outfit o) {
  switch (o) {
    case Outfit::Complete: return "complete_in_time";
    case Outfit::CompleteLate: return "complete_after_time_up";
    case Outfit::Partial: return "partial_in_time";
    case Outfit::PartialLate: return "partial_after_time_up";
    case Outfit::Undressed: return "undressed";
  }
  return "?";
}

// Sets up one engine with a fixed step, 0.1 s at 10 fps, and plays all games in it in turn. The
// same seed goes to the engine and, altered, to the player. A negative game count gives an empty
// result.
std::vector<SimulatedGame> SimulateChallenges(const SimulationConfig& cfg) {
  EngineConfig ec;
  ec.seed = cfg.seed;
  ec.fixedStep = 1.0 / cfg.fps;
  Engine e(std::move(ec));
  e.resources.roots = {VELMIRA_CONTENT_DIR, VELMIRA_BUILD_CONTENT_DIR};
  e.resources.LoadManifests();
  SetUpGame(e);
  Player p(e, cfg.seed);
  // Made whole before the first game (not grown as they end): the memory a run
  // holds stays level while it plays, as long-play checks expect of the game.
  std::vector<SimulatedGame> out(static_cast<size_t>(std::max(cfg.games, 0)), SimulatedGame{Outfit::Complete});
  constexpr int mix = sizeof(kMix) / sizeof(kMix[0]);
  for (int i = 0; i < cfg.games; ++i) {
    // Without a fixed outfit the mix repeats every ten games, so index 13 takes entry 3, a partial
    // look.
    Outfit o = cfg.only ? *cfg.only : kMix[i % mix];
    out[static_cast<size_t>(i)] = p.Play(o, cfg.untilDecision);
    e.log.Clear();  // ten thousand games of log lines are of no use
    if (cfg.afterGame) cfg.afterGame(i + 1, e);
  }
  return out;
}

// Tallies the games in one pass and writes the JSON by hand. Outfits come out in enum order, and
// those that were not played are left out.
std::string SimulationReport(const SimulationConfig& cfg, const std::vector<SimulatedGame>& games) {
  struct Tally {
    int games = 0, decided = 0, wins = 0;
    double seconds = 0;
  };
  std::map<Outfit, Tally> by;
  // Counts games by amount paid. The map is sorted by amount, so its first and last keys are the
  // minimum and maximum.
  std::map<int, int> coins;
  int paid = 0, undivisible = 0;
  double coinSum = 0, length = 0;
  for (const auto& g : games) {
    Tally& t = by[g.outfit];
    t.games += 1;
    t.decided += g.decided;
    t.wins += g.won;
    t.seconds += g.seconds;
    length += g.seconds;
    if (g.coins > 0) {
      coins[g.coins] += 1;
      paid += 1;
      coinSum += g.coins;
      // The comparison adds 1 or 0: 66 coins add nothing, 67 add one.
      undivisible += g.coins % 3 != 0;
    }
  }
  std::ostringstream j;
  j << "{\n  \"mode\": \"multi\",\n  \"games\": " << games.size() << ",\n  \"seed\": " << cfg.seed
    << ",\n  \"fps\": " << cfg.fps << ",\n  \"win_rate_by_outfit\": {";
  bool first = true;
  for (const auto& [o, t] : by) {
    j << (first ? "" : ",") << "\n    \"" << OutfitName(o) << "\": {\"games\": " << t.games
      << ", \"reached_comparison\": " << t.decided << ", \"wins\": " << t.wins
      << ", \"win_rate\": " << Num(t.games ? static_cast<double>(t.wins) / t.games : 0)
      << ", \"predicted\": " << Num(Predicted(o))
      << ", \"mean_length_s\": " << Num(t.games ? t.seconds / t.games : 0) << "}";
    first = false;
  }
  j << "\n  },\n  \"coins\": {\"paid_games\": " << paid << ", \"unpaid_games\": " << games.size() - paid
    << ", \"mean_paid\": " << Num(paid ? coinSum / paid : 0) << ", \"predicted_mean_paid\": 66.0000"
    << ", \"min\": " << (coins.empty() ? 0 : coins.begin()->first)
    << ", \"max\": " << (coins.empty() ? 0 : coins.rbegin()->first) << ", \"not_divisible_by_3\": " << undivisible
    << ",\n    \"histogram\": {";
  first = true;
  for (const auto& [c, n] : coins) {
    j << (first ? "" : ", ") << "\"" << c << "\": " << n;
    first = false;
  }
  j << "}},\n  \"mean_game_length_s\": " << Num(games.empty() ? 0 : length / games.size()) << "\n}\n";
  return j.str();
}

}  // namespace vel::content
