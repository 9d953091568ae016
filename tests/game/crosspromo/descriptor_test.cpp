// The descriptor as a server may send it: the apps of this platform without the
// running app, counts and versions as stated, and refusals of what is too big,
// too deep or not a descriptor.
#include "game/crosspromo/descriptor.h"

#include <gtest/gtest.h>

namespace vel::game {
namespace {

// Hands JSON texts to ParseCrossPromoDescriptor and checks its two outcomes: a filled descriptor,
// or an empty result with the reason in `why`. Each parse gets kOwn as the running app's id, which
// decides the entry left out of Items. The last test covers StorePageOf, which only builds a
// string.
constexpr const char* kOwn = "com.velmira.dressup";

TEST(CrossPromoDescriptor, ReadsThisPlatformsAppsWithoutTheRunningOne) {
  std::string why;
  // The Android array has four elements and one is kOwn, so Items holds three and the indexes
  // shift: Items[1] is the third element. The bare string stays as an item without fields.
  auto d = ParseCrossPromoDescriptor(R"({"Version": 7, "AppsList-iOS": [{"Id": "ios.only"}],
    "AppsList-Android": [
      {"AppTitle": "Rain", "IconUrl": "https://x/r.png", "Id": "com.rain", "Extra": 1},
      {"AppTitle": "Us", "Id": "com.velmira.dressup"},
      {"AppTitle": 5, "Id": "com.nameless"},
      "not an app"]})",
                                     kOwn, why);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Version, 7);
  EXPECT_EQ(d->AppsCount, 4);  // the running app still counts
  ASSERT_EQ(d->Items.size(), 3u);
  EXPECT_EQ(d->Items[0].AppTitle, "Rain");
  EXPECT_EQ(d->Items[0].IconUrl, "https://x/r.png");
  EXPECT_EQ(d->Items[1].Id, "com.nameless");
  EXPECT_FALSE(d->Items[1].AppTitle);  // not text: absent
  EXPECT_FALSE(d->Items[1].IconUrl);
  EXPECT_FALSE(d->Items[2].Id);
}

TEST(CrossPromoDescriptor, OddFieldsReadAsTheirDefaults) {
  struct Case {
    const char* text;
    int version, count;
  } cases[] = {
      {R"({"Version": "3", "AppsList-Android": []})", 0, 0},
      {R"({"Version": 2.5})", 0, 0},
      {R"({"Version": 99999999999, "AppsList-Android": {}})", 0, 0},
      {R"({"Version": -4, "AppsList-Android": [{}, {}]})", -4, 2},
  };
  // A version that is text, a fraction or beyond int reads as 0, while -4 is kept. An AppsList
  // that is absent or an object counts 0 apps.
  for (const Case& c : cases) {
    std::string why;
    auto d = ParseCrossPromoDescriptor(c.text, kOwn, why);
    ASSERT_TRUE(d) << c.text;
    EXPECT_EQ(d->Version, c.version) << c.text;
    EXPECT_EQ(d->AppsCount, c.count) << c.text;
  }
}

TEST(CrossPromoDescriptor, RefusesWhatIsNotABoundedObject) {
  // The brackets balance, so depth alone is what refuses this text.
  std::string deep = R"({"AppsList-Android": [)" + std::string(5000, '[') + std::string(5000, ']') + "]}";
  // The padding already equals the limit, so the few characters around it push the text past.
  std::string big = R"({"Version": 1, "Pad": ")" + std::string(kMaxDescriptorBytes, 'p') + "\"}";
  struct Case {
    std::string text, why;
  } cases[] = {
      {"", "not JSON"},
      {"{\"Version\": 1", "not JSON"},
      {"[1, 2]", "not an object"},
      {deep, "nested deeper than"},
      {big, "more than"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(ParseCrossPromoDescriptor(c.text, kOwn, why)) << c.text.substr(0, 40);
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

TEST(CrossPromoDescriptor, KeepsAtMostTheCapOfApps) {
  std::string text = R"({"AppsList-Android": [)";
  for (int i = 0; i < 100; ++i) text += std::string(i ? "," : "") + R"({"Id": "a)" + std::to_string(i) + "\"}";
  text += "]}";
  std::string why;
  auto d = ParseCrossPromoDescriptor(text, kOwn, why);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->AppsCount, 100);
  EXPECT_EQ(d->Items.size(), kMaxPromotedApps);
  // `why` can be filled on success too: here it tells of the apps beyond the cap.
  EXPECT_NE(why.find("left out"), std::string::npos);
}

TEST(CrossPromoDescriptor, StorePagesCarryTheIdAsOneEncodedValue) {
  const std::string store = "https://play.google.com/store/apps/details?id=";
  EXPECT_EQ(StorePageOf(store, "com.rain_app-2"), store + "com.rain_app-2");
  // Encoding goes byte by byte, so the two UTF-8 bytes of é become %C3%A9.
  EXPECT_EQ(StorePageOf(store, "a&b=c d/../é"), store + "a%26b%3Dc%20d%2F..%2F%C3%A9");
  // The length 3 is needed, as a plain literal would end at the zero byte.
  EXPECT_EQ(StorePageOf(store, std::string("x\0y", 3)), store + "x%00y");
}

}  // namespace
}  // namespace vel::game
