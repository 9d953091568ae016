// Simulated challenge games: a scripted player plays the real "Multi-Velmira"
// scene headless, many times over, and the outcomes are tallied.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vel {
class Engine;
}

namespace vel::content {

// How the scripted player dresses and when she submits.
enum class Outfit {
  Complete,         // every piece on, submitted while time remains
  CompleteLate,     // every piece on, submitted from the time-up panel
  Partial,          // dressed with some pieces, submitted while time remains
  PartialLate,      // dressed with some pieces, submitted from the time-up panel
  Undressed,        // nothing on; the time runs out
};
const char* OutfitName(Outfit o);

struct SimulationConfig {
  int games = 1000;
  uint64_t seed = 1;
  double fps = 10;                  // the fixed step; the clock moves in whole seconds anyway
  std::optional<Outfit> only;       // every game dressed this way (default: a fixed mix)
  bool untilDecision = false;       // stop each game once the winner is decided
  // Called after each game with the number played so far (long-play checks sample
  // memory and the engine's footprint here).
  std::function<void(int played, const Engine&)> afterGame;
};

struct SimulatedGame {
  Outfit outfit;
  bool decided = false;  // reached the comparison
  bool won = false;
  int coins = 0;         // paid at the end (0 when the game failed)
  double seconds = 0;    // game time from the scene's start to the result panel
};

// Plays the games in an engine of its own (preferences in memory, kept across games).
std::vector<SimulatedGame> SimulateChallenges(const SimulationConfig& cfg);
// The tally as JSON: win rate by outfit, coin distribution, mean game length.
std::string SimulationReport(const SimulationConfig& cfg, const std::vector<SimulatedGame>& games);

}  // namespace vel::content
