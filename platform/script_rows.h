// The platform's play-script rows the program adds to the engine's table: the
// facilities', the toasts' and notifications', the pictures' and the analytics'.
// The program and the listing test both take them from here, so the listing in
// docs/script-commands.md cannot drift from what the program runs.
#pragma once
#include <utility>
#include <vector>

#include "engine/script.h"
#include "platform/analytics/script_commands.h"
#include "platform/capture/script_commands.h"
#include "platform/device/facilities.h"
#include "platform/notify/script_commands.h"

namespace vel {

inline std::vector<ScriptCommand> PlatformScriptRows() {
  std::vector<ScriptCommand> rows = device::PlatformScriptCommands();
  for (auto& r : ToastAndNotifyCommands()) rows.push_back(std::move(r));
  for (auto& r : capture::PictureScriptCommands()) rows.push_back(std::move(r));
  for (auto& r : analytics::AnalyticsCommands()) rows.push_back(std::move(r));
  return rows;
}

}  // namespace vel
