/*
 * Overlays the keys of a JSON file on a RunSettings and answers with an empty string or a message
 * saying what was wrong. LoadSettingsFile reads the bytes under a size cap and passes them to
 * ApplySettingsText, which parses them and looks each key up in kKeys; ApplyKey then checks and
 * stores plain text itself or calls the key's own reader. All of it goes into a copy that replaces
 * the caller's settings only after the last key has passed, so a refused file changes nothing.
 * Keys the file leaves out keep the values they had.
 */
#include "platform/settings/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/parse.h"
#include "engine/url.h"
#include "platform/sim/ad_networks.h"

namespace vel {
namespace {

using json = nlohmann::json;
using Text = std::optional<std::string> RunSettings::*;

// The value as the file wrote it, cut short for a message.
std::string Shown(const json& v) {
  // By default dump throws on invalid UTF-8; the replace handler keeps the making of a message
  // from ending in an exception.
  std::string d = v.dump(-1, ' ', false, json::error_handler_t::replace);
  // 57 bytes and three dots make 60, so a cut value is no longer than the longest uncut one.
  if (d.size() > 60) d = d.substr(0, 57) + "...";
  return Printable(d);
}

std::string Wrong(std::string_view key, std::string_view wants, const json& v) {
  return Quoted(key) + " takes " + std::string(wants) + ", not " + Shown(v);
}

bool NoControls(std::string_view s) {
  // Without the cast, a UTF-8 byte such as 0xC3 would be negative where char is signed, and would
  // be refused as a control character.
  return std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// These go to the browser and to web requests: the desktop opener's rule (http(s)
// with a host, no blanks) keeps file: and shell words out of both.
bool IsWebAddress(std::string_view s) { return IsOpenableWebAddress(s); }

// Refuses an empty string, which all_of alone would accept.
bool AllOf(std::string_view s, std::string_view extra) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [&](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || extra.find(c) != std::string_view::npos;
  });
}

// Lengths are in bytes: 1024 ASCII letters pass, while 600 letters of two bytes each make 1200 and
// do not. Tabs and line breaks count as controls.
bool IsLine(std::string_view s) { return !s.empty() && s.size() <= 1024 && NoControls(s); }
// Package and developer ids end up inside store addresses.
bool IsIdentifier(std::string_view s) { return s.size() <= 256 && AllOf(s, "._-"); }
// front() is reached only after AllOf has ruled out an empty string. A leading '-' would read as
// an option on a command line; ':' and '%' admit IPv6 addresses with a zone.
bool IsHost(std::string_view s) { return s.size() <= 253 && AllOf(s, ".-:%") && s.front() != '-'; }
bool IsAbsoluteFolder(std::string_view s) { return IsLine(s) && s.front() == '/'; }

// The pointer leads into v and lasts no longer than it does. Null for other types lets a reader
// test type and content in one condition.
const std::string* Str(const json& v) { return v.is_string() ? &v.get_ref<const std::string&>() : nullptr; }

using Apply = std::string (*)(std::string_view key, const json& v, RunSettings& s);

// This reader and the ones below share a contract: they write to s only after the value has
// passed, and otherwise answer with a message and leave s as it was.
std::string PingHost(std::string_view key, const json& v, RunSettings& s) {
  const std::string* t = Str(v);
  if (!t || !IsHost(*t)) return Wrong(key, "a host name or address", v);
  s.ping_host = *t;
  return {};
}

std::string Offline(std::string_view key, const json& v, RunSettings& s) {
  if (!v.is_boolean()) return Wrong(key, "true or false", v);
  s.offline = v.get<bool>();
  return {};
}

std::string Ads(std::string_view key, const json& v, RunSettings& s) {
  if (!v.is_object()) return Wrong(key, "an object", v);
  // Read only for its verdict and then dropped; the settings keep the JSON object itself. The
  // error is passed on as ReadAdsSettings words it.
  adsim::AdsSettings checked;
  if (std::string e = adsim::ReadAdsSettings(v, checked); !e.empty()) return e;
  s.ads = v;
  return {};
}

std::string InterstitialCap(std::string_view key, const json& v, RunSettings& s) {
  // 3.0 is refused because the parser stores it as a floating-point number. An unsigned value past
  // the int64_t range turns negative in the conversion and fails the lower bound.
  if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 1000)
    return Wrong(key, "a whole number from 0 to 1000", v);
  s.max_interstitials_per_10_min = static_cast<int>(v.get<int64_t>());
  return {};
}

std::string Gallery(std::string_view key, const json& v, RunSettings& s) {
  const std::string* t = Str(v);
  // The match is exact, so "Grant" is refused; a value that is no string leaves t null and falls
  // through to the same message.
  if (t && *t == "grant") s.gallery_permission = GalleryPolicy::Grant;
  else if (t && *t == "deny") s.gallery_permission = GalleryPolicy::Deny;
  else if (t && *t == "ask") s.gallery_permission = GalleryPolicy::Ask;
  else return Wrong(key, "\"grant\", \"deny\" or \"ask\"", v);
  return {};
}

// Bounded so that the offset clock still has a calendar date (about 300 years).
std::string ClockOffset(std::string_view key, const json& v, RunSettings& s) {
  // Comparisons with a NaN are false, so it would pass the size test; isfinite is what stops it.
  if (!v.is_number() || !std::isfinite(v.get<double>()) || std::fabs(v.get<double>()) > 1e10)
    return Wrong(key, "a number of seconds from -1e10 to 1e10", v);
  s.clock_offset_s = v.get<double>();
  return {};
}

// Short enough to test hostile servers quickly, long enough for any real download.
std::string DownloadTimeout(std::string_view key, const json& v, RunSettings& s) {
  if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0.1 || v.get<double>() > 600)
    return Wrong(key, "a number of seconds from 0.1 to 600", v);
  s.download_timeout_s = v.get<double>();
  return {};
}

// A text key names its field and its check; the others have their own reader.
struct SettingKey {
  std::string_view name;
  // A row fills either field, ok and wants together, or apply alone. ApplyKey tries apply first
  // and then uses the other three without a null check, so a row must not leave both halves empty.
  Text field = nullptr;
  bool (*ok)(std::string_view) = nullptr;
  const char* wants = nullptr;
  Apply apply = nullptr;
};

constexpr const char* kAddress = "an http:// or https:// address";
constexpr const char* kLine = "a line of text";
constexpr const char* kId = "letters, digits, '.', '_' and '-'";

// A name missing from this table is refused as an unknown key, so a new setting needs a row as
// well as its field. Names must differ, since the lookup stops at the first match.
constexpr SettingKey kKeys[] = {
    {"package_id", &RunSettings::package_id, IsIdentifier, kId},
    {"product_name", &RunSettings::product_name, IsLine, kLine},
    {"developer_id", &RunSettings::developer_id, IsIdentifier, kId},
    {"privacy_policy_url", &RunSettings::privacy_policy_url, IsWebAddress, kAddress},
    {"store_details_url", &RunSettings::store_details_url, IsWebAddress, kAddress},
    {"store_developer_url", &RunSettings::store_developer_url, IsWebAddress, kAddress},
    {"more_games_url", &RunSettings::more_games_url, IsWebAddress, kAddress},
    {"rate_us_url", &RunSettings::rate_us_url, IsWebAddress, kAddress},
    {"remote_settings_url", &RunSettings::remote_settings_url, IsWebAddress, kAddress},
    {"ping_host", nullptr, nullptr, nullptr, PingHost},
    {"offline", nullptr, nullptr, nullptr, Offline},
    {"device_model", &RunSettings::device_model, IsLine, kLine},
    {"device_os", &RunSettings::device_os, IsLine, kLine},
    {"ads", nullptr, nullptr, nullptr, Ads},
    {"max_interstitials_per_10_min", nullptr, nullptr, nullptr, InterstitialCap},
    {"gif_promo_url", &RunSettings::gif_promo_url, IsWebAddress, kAddress},
    {"self_promo_url", &RunSettings::self_promo_url, IsWebAddress, kAddress},
    {"native_ads_url", &RunSettings::native_ads_url, IsWebAddress, kAddress},
    {"more_apps_url", &RunSettings::more_apps_url, IsWebAddress, kAddress},
    {"analytics_url", &RunSettings::analytics_url, IsWebAddress, kAddress},
    {"pictures_dir", &RunSettings::pictures_dir, IsAbsoluteFolder, "an absolute folder"},
    {"gallery_permission", nullptr, nullptr, nullptr, Gallery},
    {"clock_offset_s", nullptr, nullptr, nullptr, ClockOffset},
    {"download_timeout_s", nullptr, nullptr, nullptr, DownloadTimeout},
};

std::string ApplyKey(const SettingKey& k, const json& v, RunSettings& s) {
  if (k.apply) return k.apply(k.name, v, s);
  const std::string* t = Str(v);
  if (!t || !k.ok(*t)) return Wrong(k.name, k.wants, v);
  // The pointer to member picks the target: the product_name row writes s.product_name, with no
  // branch for each key.
  s.*k.field = *t;
  return {};
}

// nlohmann counts bytes from 1 up to the one it stopped at.
size_t LineAt(std::string_view text, size_t byte) {
  size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
  return 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

// "syntax error while parsing ..." out of nlohmann's "[json.exception...] parse
// error at line 1, column 2: syntax error while parsing ...".
std::string Reason(const char* what) {
  std::string_view w = what;
  // A text without the expected wording is kept from its start, so a reason is still shown if the
  // library words it differently.
  if (size_t p = w.find("parse error"); p != std::string_view::npos) {
    w.remove_prefix(p);
    if (size_t c = w.find(": "); c != std::string_view::npos) w.remove_prefix(c + 2);
  }
  if (w.size() > 200) w = w.substr(0, 200);
  return Printable(w);
}

}  // namespace

// The views point at the string literals of kKeys, so they stay valid for the whole run.
std::vector<std::string_view> SettingsKeys() {
  std::vector<std::string_view> k;
  for (const SettingKey& key : kKeys) k.push_back(key.name);
  return k;
}

std::string ApplySettingsText(std::string_view text, RunSettings& s) {
  json doc;
  try {
    doc = json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    // Caught ahead of its base json::exception, which would otherwise take it and lose the byte
    // position.
    return "line " + std::to_string(LineAt(text, e.byte)) + ": not JSON (" + Reason(e.what()) + ")";
  } catch (const json::exception& e) {
    // A number past a double ("1e400") has no byte position: its text finds the line.
    std::string_view w = e.what();
    // The 9 is the length of "parsing '". From a message ending in parsing '1e400' the piece 1e400
    // is cut out and searched for in the file; LineAt counts bytes from 1, hence at + 1.
    size_t open = w.find("parsing '"), close = w.rfind('\'');
    size_t at = open != std::string_view::npos && close > open + 9 ? text.find(w.substr(open + 9, close - open - 9))
                                                                    : std::string_view::npos;
    std::string line = at == std::string_view::npos ? "" : "line " + std::to_string(LineAt(text, at + 1)) + ": ";
    // Drops the bracketed exception tag in front of the message, when there is one.
    size_t from = w.find("] ");
    return line + "not JSON (" + Printable(w.substr(from == std::string_view::npos ? 0 : from + 2)) + ")";
  }
  if (!doc.is_object()) return "holds " + std::string(doc.type_name()) + ", not an object of settings";
  RunSettings next = s;
  // The object keeps its keys sorted by name, not in file order, so of several mistakes the first
  // by name is reported. Of a key written twice only the last value is left to check.
  for (const auto& item : doc.items()) {
    const std::string& name = item.key();
    auto k = std::find_if(std::begin(kKeys), std::end(kKeys), [&](const SettingKey& x) { return x.name == name; });
    if (k == std::end(kKeys)) return "unknown key " + Quoted(name);
    if (std::string err = ApplyKey(*k, item.value(), next); !err.empty()) return err;
  }
  s = std::move(next);
  return {};
}

std::string LoadSettingsFile(const std::string& path, RunSettings& s) {
  // Non-blocking: opening a FIFO must not wait for a writer before it is refused.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return "cannot be read: " + std::string(std::strerror(errno));
  struct stat st {};
  std::string text, error;
  // Asks about the open descriptor and not the path, so the file checked is the one read even if
  // the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) error = "cannot be read: " + std::string(std::strerror(errno));
  else if (!S_ISREG(st.st_mode)) error = "is not a regular file";
  else if (static_cast<unsigned long long>(st.st_size) > kSettingsFileCap) error = "is over 1 MiB";
  char buf[16384];
  // Does not run when a check above has failed; the descriptor is closed below either way.
  while (error.empty()) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal can interrupt a read before data arrives; that is no failure, so the read is tried
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = "cannot be read: " + std::string(std::strerror(errno));
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
    // Tested after each block, so text passes the cap by at most one buffer of 16384 bytes.
    if (text.size() > kSettingsFileCap) error = "is over 1 MiB";  // grew while read
  }
  ::close(fd);
  return error.empty() ? ApplySettingsText(text, s) : error;
}

}  // namespace vel
