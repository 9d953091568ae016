// The play-script row `analytics expect SERVICE "EVENT" ...`: the service's file
// of this run's data folder holds those events in that order (others may come
// between), so a script can check what a played game wrote.
#pragma once
#include <vector>

#include "engine/script.h"

namespace vel::analytics {

std::vector<ScriptCommand> AnalyticsCommands();

}  // namespace vel::analytics
