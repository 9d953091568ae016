// The rank titles, lowest first; the sixth carries two line feeds.
#pragma once
#include <array>
#include <string>

namespace vel::game {

inline const std::array<std::string, 7>& RankLadder() {
  static const std::array<std::string, 7> ladder{"新手", "年轻", "成熟", "成人", "熟练", "专家\n\n", "大师"};
  return ladder;
}

// What each title means, for players who read no Chinese.
inline const std::array<std::string, 7>& RankMeanings() {
  static const std::array<std::string, 7> meanings{"Newcomer", "Young", "Mature", "Grown-up", "Skilled", "Expert", "Master"};
  return meanings;
}

// The title after `stored`: one step up the ladder. The top title stays where it is
// (both modes advance the one shared title, so it can be pushed past the top); any
// value outside the ladder, the empty string included, starts at the first title.
inline std::string NextTitle(const std::string& stored) {
  const auto& l = RankLadder();
  for (size_t i = 0; i < l.size(); ++i)
    if (l[i] == stored) return i + 1 < l.size() ? l[i + 1] : l[i];
  return l[0];
}

}  // namespace vel::game
