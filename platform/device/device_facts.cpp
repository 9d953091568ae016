/*
 * Fills DeviceFacts from the settings, asking the host only for what they leave unset. ApiLevel
 * parses the finished system string, so a configured device_os decides its answer too.
 */
#include "platform/device/device_facts.h"

#include <sys/utsname.h>

#include <fstream>

namespace vel::device {

int DeviceFacts::ApiLevel() const {
  size_t at = operatingSystem.find("API-");
  if (at == std::string::npos) return 0;
  int level = 0;
  // "API-27 (" gives 2, then 27, and stops at the space. The limit on level ends the loop after
  // six significant digits, well before int overflows.
  for (size_t i = at + 4; i < operatingSystem.size() && level < 100000; ++i) {
    char c = operatingSystem[i];
    if (c < '0' || c > '9') break;
    level = level * 10 + (c - '0');
  }
  return level;
}

namespace {

std::string Trimmed(std::string s) {
  const char* blank = " \t\r\n";
  s.erase(0, s.find_first_not_of(blank));
  // For an all-blank string the first erase has emptied it, and npos + 1 wraps to 0, which is
  // valid here.
  s.erase(s.find_last_not_of(blank) + 1);
  return s;
}

std::string HostModel(const std::string& dmiProductFile) {
  // A file that cannot be opened leaves name empty, which ends as "Linux PC".
  std::ifstream in(dmiProductFile);
  std::string name;
  std::getline(in, name);
  name = Trimmed(name.substr(0, 200));
  // Boards left unnamed by their maker say so in words.
  if (name.empty() || name == "To be filled by O.E.M." || name == "System Product Name" || name == "Default string")
    return "Linux PC";
  return name;
}

std::string HostSystem() {
  utsname u{};
  if (::uname(&u) != 0) return "Linux";
  return std::string(u.sysname) + " " + u.release + " / " + u.machine;
}

}  // namespace

DeviceFacts HostDeviceFacts(const RunSettings& s, std::string packageId, std::string productName,
                            const std::string& dmiProductFile) {
  DeviceFacts f;
  f.model = s.device_model ? *s.device_model : HostModel(dmiProductFile);
  f.operatingSystem = s.device_os ? *s.device_os : HostSystem();
  f.packageId = std::move(packageId);
  f.productName = std::move(productName);
  return f;
}

}  // namespace vel::device
