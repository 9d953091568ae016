// The cross-promotion descriptor: a small JSON document naming the maker's other
// apps, downloaded from a configured link and cached in the data folder. Every list
// of promoted apps reads this one format.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vel::game {

struct AppItem {
  // Absent when the app object lacks the key (or holds something else than text).
  std::optional<std::string> AppTitle, IconUrl, Id;
};

struct CrossPromoDescriptor {
  int AppsCount = 0;  // objects in the array, the running app included
  int Version = 0;
  std::vector<AppItem> Items;  // the array's apps in order, without the running app
};

// A descriptor is a short list; these bound what a server can make the game hold,
// download and write.
constexpr size_t kMaxDescriptorBytes = 256 * 1024;
constexpr int kMaxDescriptorDepth = 8;
constexpr size_t kMaxPromotedApps = 64;  // apps past these in `Items` are left out

// The descriptor in `text`, without any app whose "Id" is `ownPackageId`; none, with
// `why` set, when the text is over the size or depth cap, is not JSON or is not an
// object. `AppsCount` is the array's length whatever the cap on `Items` leaves.
std::optional<CrossPromoDescriptor> ParseCrossPromoDescriptor(std::string_view text, std::string_view ownPackageId,
                                                              std::string& why);

// `text` with every byte but letters, digits and "-._~" written as %XX, so a
// package id from a descriptor stays one query value.
std::string UrlEncode(std::string_view text);

// The store's page of app `id`: `storeDetails` (the address ending in "?id=")
// followed by the encoded id.
std::string StorePageOf(const std::string& storeDetails, std::string_view id);

// Opens `url` when it is an https address the browser may get (IsOpenableWebAddress);
// anything else is refused with a log line under `logPrefix`.
bool OpenPromotedAddress(const std::string& url, const std::string& logPrefix);

}  // namespace vel::game
