// The settings of one run: what `--settings FILE` overrides. The program provides
// them (Engine::Provide<RunSettings>); anything else reads them with
// Engine::Current().Service<RunSettings>(), which answers the defaults below when no
// file was given. Fields carry the file's key names, so a key is found by grep.
//
// The game's own identity (package id, product name, store addresses) has its
// built-in values in content/settings.cpp; here it is only an override, empty when
// the file does not name it.
#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace vel {

enum class GalleryPolicy { Grant, Deny, Ask };

struct RunSettings {
  // Overrides of the built-in table.
  std::optional<std::string> package_id, product_name, developer_id;
  std::optional<std::string> privacy_policy_url, store_details_url, store_developer_url;
  std::optional<std::string> more_games_url, rate_us_url;

  std::optional<std::string> remote_settings_url;
  std::string ping_host = "8.8.8.8";
  std::optional<bool> offline;  // empty: detected from the network interfaces
  std::optional<std::string> device_model, device_os;  // empty: the host's
  // The simulated ad networks; their shape belongs to the ads and is not checked here.
  nlohmann::json ads = nlohmann::json::object();
  // Interstitials nobody asked for, at most this many in ten minutes (rewarded videos are never capped).
  int max_interstitials_per_10_min = 3;
  std::optional<std::string> gif_promo_url, self_promo_url, native_ads_url, more_apps_url, analytics_url;
  std::optional<std::string> pictures_dir;  // empty: the user's pictures folder
  GalleryPolicy gallery_permission = GalleryPolicy::Grant;
  double clock_offset_s = 0;  // added to the wall clock the game reads
  // Every download's whole-request timeout (connect and low-speed wait within it);
  // empty: each download's own (remote settings 30 s, promotions 20 s, analytics 15 s).
  std::optional<double> download_timeout_s;
  bool operator==(const RunSettings&) const = default;
};

}  // namespace vel
