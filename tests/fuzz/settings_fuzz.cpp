// libFuzzer over the settings file reader. Any text is taken whole or refused with
// a reason and nothing changed; taken, it is taken the same way again, and what it
// set keeps the reader's rules (addresses only web ones, folders absolute).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/url.h"
#include "platform/settings/settings_file.h"
#include "tests/fuzz/fuzz_check.h"

using namespace vel;

using vel::fuzz::Check;

namespace {
bool WebOrUnset(const std::optional<std::string>& v) { return !v || IsOpenableWebAddress(*v); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kSettingsFileCap) return -1;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  RunSettings before;
  before.ping_host = "example.test";
  before.pictures_dir = "/pictures";
  RunSettings s = before;
  std::string error = ApplySettingsText(text, s);
  if (!error.empty()) {
    Check(s == before);
    return 0;
  }
  for (const auto* url : {&s.privacy_policy_url, &s.store_details_url, &s.store_developer_url, &s.more_games_url,
                          &s.rate_us_url, &s.remote_settings_url, &s.gif_promo_url, &s.self_promo_url,
                          &s.native_ads_url, &s.more_apps_url, &s.analytics_url})
    Check(WebOrUnset(*url));
  Check(s.pictures_dir && !s.pictures_dir->empty() && s.pictures_dir->front() == '/');
  Check(s.max_interstitials_per_10_min >= 0 && s.max_interstitials_per_10_min <= 1000);
  Check(!s.download_timeout_s || (*s.download_timeout_s >= 0.1 && *s.download_timeout_s <= 600));
  RunSettings again = s;  // a file read twice sets what it set once
  Check(ApplySettingsText(text, again).empty() && again == s);
  return 0;
}
