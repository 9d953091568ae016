/*
 * Puts ad locks on wardrobe items of the scenes named in a fixed table. For each row of the scene
 * being built, an item without a coin lock is picked, an overlay button is laid over it, and the
 * overlay gets the caller component that runs the ad. The item buttons and the coin locks must
 * already be in the scene's parts, because the pick depends on both.
 */
#include "content/ads/reward_locks.h"

#include "content/navigation/nav_kit.h"
#include "game/ads/rewarded.h"

namespace vel::content {

namespace {

enum class AdLock { Temp, Permanent, Count, Interstitial };

struct AdLockRow {
  const char* scene;
  Category category;
  int item;        // 1-based; 0: the category's last item without a coin lock
  AdLock kind;
  int videos;      // for Count
  bool popup;      // ask first
  // Renaming a key cuts the lock off from whatever was stored under the old name.
  const char* key;  // the overlay's name, and so its stored key
};

// Picking does not mark an item as taken, so two rows with the same scene, category and item
// number would land on the same item.
constexpr AdLockRow kAdLocks[] = {
    {"Velmira", Category::Dress, 0, AdLock::Count, 3, false, "VideoLockVelmiraDress"},
    {"Velmira", Category::Necklace, 0, AdLock::Temp, 1, true, "VideoLockVelmiraNecklace"},
    {"Velmira-Beach", Category::Sari, 0, AdLock::Permanent, 1, true, "VideoLockBeachSari"},
    {"Velmira-Beach", Category::Earrings, 0, AdLock::Interstitial, 0, false, "AdLockBeachEarrings"},
    {"Velmira-NightCity", Category::Top, 0, AdLock::Count, 2, false, "VideoLockCityTop"},
};

bool CoinLocked(const DressUpSceneParts& parts, Category c, GameObject* item) {
  for (const auto& l : parts.locked[static_cast<size_t>(c)])
    if (l.item == item) return true;
  return false;
}

// Item 3 means items[2]. A number past the end, or an item with a coin lock, gives null rather
// than a neighbour.
GameObject* PickItem(const DressUpSceneParts& parts, const AdLockRow& row) {
  const auto& items = parts.itemButtons[static_cast<size_t>(row.category)];
  if (row.item > 0) {
    GameObject* g = row.item <= static_cast<int>(items.size()) ? items[static_cast<size_t>(row.item - 1)] : nullptr;
    return g && !CoinLocked(parts, row.category, g) ? g : nullptr;
  }
  // Searches from the end: with ten items and coin locks on the last four, the sixth is picked.
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (!CoinLocked(parts, row.category, *it)) return *it;
  return nullptr;
}

}  // namespace

GameObject* VideoConfirmationPopup(SceneKit& kit, GameObject* panels) {
  GameObject* body = nullptr;
  GameObject* root = nav::Popup(kit, panels, "VideoConfirmationPopup", {860, 640}, "Watch a video?", &body, true);
  auto* popup = root->AddComponent<game::RewardedVideoConfirmationPopup_Vek>();
  Text* t = kit.Label(body, "Text", "A short video opens this for you.", {0, 40}, {720, 90}, 42);
  t->color = nav::kInk;
  kit.Bind(nav::TextButton(kit, body, "WatchVideo", "ui/button", {-180, -180}, {320, 120}, "Watch", 48), popup,
           "ShowRewardedAd");
  kit.Bind(nav::TextButton(kit, body, "NoVideo", "ui/button", {180, -180}, {320, 120}, "No, thanks", 44),
           nav::Switch(body, root), "Hide");
  return root;
}

void AddAdLocks(Scene& s, DressUpSceneParts& parts, const WardrobeTable& t) {
  SceneKit kit(s);
  GameObject* popup = nullptr;
  for (const AdLockRow& row : kAdLocks) {
    if (t.sceneName != row.scene) continue;
    GameObject* item = PickItem(parts, row);
    if (!item) {
      // A row without an item is logged and skipped, so the scene's other locks are still made.
      Debug::LogError(std::string("Ads: ") + row.scene + ": no open item for " + row.key);
      continue;
    }
    // Made for the first row that asks and then shared, so a scene has at most one pop-up and
    // scenes without such a row have none.
    if (row.popup && !popup) popup = VideoConfirmationPopup(kit, parts.panels);
    const bool video = row.kind != AdLock::Interstitial;
    GameObject* overlay = kit.Button(item, row.key, video ? "ui/video" : "ui/lock", {0, 10}, {120, 120});
    Text* count = kit.Label(overlay, "Count", "", {0, -70}, {150, 44}, 34);
    count->bold = true;
    if (video) {
      auto* lock = overlay->AddComponent<game::DestroyableRewardedAdCaller_Vek>();
      lock->rewardedVideoType = row.kind == AdLock::Temp        ? game::RewardedVideoType::TempUnlock
                                : row.kind == AdLock::Permanent ? game::RewardedVideoType::PremanentUnlock
                                                                : game::RewardedVideoType::VideoCountUnlock;
      // Set for all three video kinds, though the table's number is meant for the counted one,
      // such as 3 for the Velmira dress.
      lock->unLockOnVideoCount = row.videos;
      lock->textToShowCount = count;
      lock->showPopup = row.popup;
      lock->confirmationPopup = row.popup ? popup : nullptr;
      kit.Bind(overlay, lock, "CallRewardedVideo");
    } else {
      count->text = "Ad";
      auto* lock = overlay->AddComponent<game::DestroyableInterstitialAdCaller_Vek>();
      kit.Bind(overlay, lock, "CallInterstiatialAdForReward");
    }
  }
}

}  // namespace vel::content
