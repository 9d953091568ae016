// The settings file (`velmira --settings FILE`): one JSON object whose keys override
// RunSettings. Anything unexpected is refused, naming the key or the line, since a
// typo that silently keeps a default sends a tester after the wrong fault.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings/settings.h"

namespace vel {

constexpr size_t kSettingsFileCap = 1 << 20;

// Reads `path` (a regular file of kSettingsFileCap bytes at most) into `s`; "" when
// it held, else what is wrong: `line 3: not JSON (...)`, `unknown key "pinghost"`.
std::string LoadSettingsFile(const std::string& path, RunSettings& s);
// The same for text already read. `s` is changed only when all of it holds.
std::string ApplySettingsText(std::string_view text, RunSettings& s);
// Every key a file may hold.
std::vector<std::string_view> SettingsKeys();

}  // namespace vel
