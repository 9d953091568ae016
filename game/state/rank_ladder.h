// The rank titles, lowest first; the sixth carries two line feeds.
#pragma once
#include <array>
#include <string>

namespace vel::game {

inline const std::array<std::string, 7>& RankLadder() {
  static const std::array<std::string, 7> ladder{"新手", "年轻", "成熟", "成人", "熟练", "专家\n\n", "大师"};
  return ladder;
}

}  // namespace vel::game
