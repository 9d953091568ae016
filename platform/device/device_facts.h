// What the game may tell about the device it runs on: analytics and the ad
// networks send these. Plain facts, fixed for the run; a test makes its own.
#pragma once
#include <string>

#include "platform/settings/settings.h"

namespace vel::device {

struct DeviceFacts {
  std::string model;            // "Pixel 3a", "ThinkPad X1 Carbon", "Linux PC"
  std::string operatingSystem;  // "Android OS 8.1.0 / API-27 (OPM1.171019.011)", "Linux 6.1.0 / x86_64"
  std::string packageId;        // this game's, from the settings table
  std::string productName;
  // The number after "API-" in operatingSystem; 0 when it names none (desktops).
  int ApiLevel() const;
};

// `device_model` / `device_os` from the settings, else the host's: the model from
// `dmiProductFile` (the firmware's product name) or "Linux PC", the system from
// uname as "Linux <release> / <machine>".
DeviceFacts HostDeviceFacts(const RunSettings& s, std::string packageId, std::string productName,
                            const std::string& dmiProductFile = "/sys/devices/virtual/dmi/id/product_name");

}  // namespace vel::device
