// What the ad code shares: the catch-all of its entry points and the remote reads.
#pragma once
#include <exception>
#include <string>

#include "game/navigation/common.h"

namespace vel::game {

// Runs `f`; a failure goes to the exception-report hook with `context` and the game goes on.
template <class F> void GuardAds(F&& f, const std::string& context = "function not set") {
  try {
    f();
  } catch (const std::exception& e) {
    ReportException(e.what(), context);
  } catch (...) {
    ReportException("unknown failure", context);
  }
}

// Remote settings reads; the default where the run has no remote settings.
int RemoteInt(const std::string& key, int fallback);
bool RemoteBool(const std::string& key, bool fallback);
std::string RemoteString(const std::string& key, const std::string& fallback);

}  // namespace vel::game
