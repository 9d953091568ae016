/*
 * Turns descriptor text into a list of promoted apps, and builds and opens their store addresses.
 * Parsing is strict about the document as a whole and lenient inside it: a field of the wrong type
 * becomes 0 or an absent text, and the rest is still used.
 */
#include "game/crosspromo/descriptor.h"

#include "engine/bounded_json.h"
#include "engine/engine.h"
#include "engine/parse.h"
#include "engine/url.h"
#include "game/navigation/common.h"

namespace vel::game {

namespace {
// An array element that is not an object yields absent texts, so it still takes a place in Items.
std::optional<std::string> TextAt(const nlohmann::json& app, const char* key) {
  if (!app.is_object()) return std::nullopt;
  auto it = app.find(key);
  if (it == app.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}
}  // namespace

std::optional<CrossPromoDescriptor> ParseCrossPromoDescriptor(std::string_view text, std::string_view ownPackageId,
                                                              std::string& why) {
  nlohmann::json doc = ParseBoundedJson(text, kMaxDescriptorBytes, kMaxDescriptorDepth, why);
  if (doc.is_discarded()) return std::nullopt;
  if (!doc.is_object()) {
    why = std::string("a JSON ") + doc.type_name() + ", not an object";
    return std::nullopt;
  }
  CrossPromoDescriptor d;
  if (auto v = doc.find("Version"); v != doc.end() && v->is_number_integer()) {
    // Out of int's range reads as 0, like any other non-integer.
    if (v->is_number_unsigned()) {
      // Non-negative integers are parsed as unsigned, so each sign needs its own range check:
      // 3000000000 is above INT32_MAX and gives 0.
      auto u = v->get<uint64_t>();
      d.Version = u <= static_cast<uint64_t>(INT32_MAX) ? static_cast<int>(u) : 0;
    } else {
      auto i = v->get<int64_t>();
      d.Version = i >= INT32_MIN && i <= INT32_MAX ? static_cast<int>(i) : 0;
    }
  }
  auto list = doc.find("AppsList-Android");
  // A missing list is no failure: the result carries the Version and no apps.
  if (list == doc.end() || !list->is_array()) return d;
  d.AppsCount = static_cast<int>(list->size());
  for (const nlohmann::json& app : *list) {
    AppItem item{TextAt(app, "AppTitle"), TextAt(app, "IconUrl"), TextAt(app, "Id")};
    // Skipped before the cap is checked, so the running app never uses up one of the places.
    if (item.Id && *item.Id == ownPackageId) continue;
    if (d.Items.size() == kMaxPromotedApps) {
      // Here `why` is set although a descriptor is returned, so a caller must look at both.
      why = "more than " + std::to_string(kMaxPromotedApps) + " apps; the rest are left out";
      break;
    }
    d.Items.push_back(std::move(item));
  }
  return d;
}

std::string UrlEncode(std::string_view text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Where char is signed, bytes above 0x7F would otherwise give negative indexes into kHex.
    auto c = static_cast<unsigned char>(ch);
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '.' || c == '_' || c == '~';
    if (plain) {
      out += ch;
    } else {
      out += '%';
      // High half first, then the low one: '/' is 0x2F and becomes %2F.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string StorePageOf(const std::string& storeDetails, std::string_view id) { return storeDetails + UrlEncode(id); }

bool OpenPromotedAddress(const std::string& url, const std::string& logPrefix) {
  if (!StartsWithNoCase(url, "https://")) {
    Debug::LogWarning(logPrefix + "only https addresses are opened; not " + Printable(url.substr(0, 200)));
    return false;
  }
  return OpenWebAddress(url);
}

}  // namespace vel::game
