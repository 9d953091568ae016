// Installs the device and network facilities of a desktop or headless run, all
// from the run's settings, and the settings themselves (Service<RunSettings>()).
// Desktop and headless share them: none needs a window.
#pragma once
#include <string>
#include <vector>

#include "platform/settings/settings.h"

namespace vel {
class Engine;
}

namespace vel {
struct ScriptCommand;
}

namespace vel::device {

// Needs engine.device->persistentDataPath set (the data folder).
void ProvidePlatform(Engine& e, const RunSettings& s, std::string packageId, std::string productName);

// Play-script rows that read the facilities (ScriptRunner::Add):
//   network none|present         holds when the platform reports that
//   ping HOST|default ok|fails   pings (default: ping_host), running frames until
//                                the answer, and logs it
std::vector<ScriptCommand> PlatformScriptCommands();

}  // namespace vel::device
