// Three more lists of the maker's apps in the descriptor format: the self
// promotion window (one random app, play and OK buttons), the native-ad frame (one
// random app, a play button) and the more-apps page (every app as a row). Each
// handler keeps its own list and cache; per class, the run remembers only whether
// a fetch was started. Pictures are stored as downloaded and decoded when shown.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/crosspromo/descriptor.h"
#include "platform/web/web.h"

namespace vel::game {

class AssignAdIds_Vek;

// A list's files in the data folder and the prefix of its log lines.
struct PromoListFiles {
  const char* cacheFile;
  const char* picturePrefix;  // + index + ".png"
  const char* logPrefix;
  std::string GetSettingsFilePath() const;
  bool ConfigFileExists() const;
  std::string GetImagePath(size_t i) const;
  Sprite* GetSprite(size_t i) const;  // null when the file is missing or does not decode
};

inline constexpr PromoListFiles SelfCrossPromoUtils{"Nimbrel_SelfCrossPromo.json", "SelfCrossPromo_", "SelfCrossPromo: "};
inline constexpr PromoListFiles NativeAdsUtils{"Nimbrel_NativeAds.json", "NativeAds_", "NativeAds: "};
inline constexpr PromoListFiles MoreAppsUtils{"Nimbrel_MoreApps.json", "MoreAppIcon_", "MoreAppsPage: "};

// What the three lists share: fetch, update, cache and picture pass.
class PromoListHandler : public Behaviour {
 public:
  bool SplashLoadCrossPromotion = false;  // only fetch and cache
  bool logOn = false;
  std::string configFileUrl;
  std::optional<CrossPromoDescriptor> _currentDesc;
  std::string storeDetails;  // the store page address ending in "?id=", set by the scene
  web::Limits descriptorLimits, pictureLimits;

  explicit PromoListHandler(const PromoListFiles& files);
  const PromoListFiles& files() const { return files_; }

 protected:
  // The link of this list on the hub.
  virtual std::string LinkOf(const AssignAdIds_Vek& hub) const = 0;
  // The running app is left out when parsing, or (the more-apps page) when building rows.
  virtual bool OwnAppLeftOutWhenParsing() const { return true; }
  // The shown part of a pass (not for a loader).
  virtual void ShowList() = 0;
  // This class's "a fetch was started in this run".
  virtual bool& UpdatesChecked() const = 0;
  virtual void LogDownloaded(const std::string& text) const;
  virtual void LogParseError(const std::string& why) const;

  void StartFromCache();
  void CheckForUpdates();
  Routine Fetch();
  Routine UpdateWith(std::string text);
  Routine PicturePass(bool forced);
  Routine DownloadPicture(size_t i, bool& ok);
  std::optional<CrossPromoDescriptor> Parse(const std::string& text) const;

 private:
  const PromoListFiles& files_;
};

// One random app of a list in `PromoImage` with buttons to its store page.
class SingleAppPromotion : public PromoListHandler {
 public:
  using PromoListHandler::PromoListHandler;
  GameObject* PromoImage = nullptr;  // the view, shown with an app
  Image* picture = nullptr;          // where the app's picture goes; null: PromoImage's own image
  Button* PlayBtn = nullptr;
  int randomNumberofApps = 0;
  std::string id;
  void Start() override;

 protected:
  void ShowList() override;
  virtual std::vector<Button*> Buttons() { return {PlayBtn}; }
};

class SelfCrossPromotionHandler : public SingleAppPromotion {
 public:
  SelfCrossPromotionHandler() : SingleAppPromotion(SelfCrossPromoUtils) {}
  Button* OkBtn = nullptr;
  static bool& _updatesChecked();

 protected:
  std::string LinkOf(const AssignAdIds_Vek& hub) const override;
  std::vector<Button*> Buttons() override { return {PlayBtn, OkBtn}; }
  bool& UpdatesChecked() const override { return _updatesChecked(); }
  void LogDownloaded(const std::string& text) const override;
  void LogParseError(const std::string& why) const override;
};

class NativeAdsHandler : public SingleAppPromotion {
 public:
  NativeAdsHandler() : SingleAppPromotion(NativeAdsUtils) {}
  static bool& _updatesChecked();

 protected:
  std::string LinkOf(const AssignAdIds_Vek& hub) const override;
  bool& UpdatesChecked() const override { return _updatesChecked(); }
};

// ---- The more-apps page ---------------------------------------------------------

struct MoreAppsRow {
  Sprite* sprite = nullptr;
  std::string appName;
  std::function<void()> action;
};

class ItemView : public Behaviour {
 public:
  Image* icon = nullptr;
  Text* appName = nullptr;
  Button* btn = nullptr;
  void RemapRefs(const CloneMap& m) override {
    icon = m.Remap(icon);
    appName = m.Remap(appName);
    btn = m.Remap(btn);
  }
};

// The page's scroll list: rows copied from a template under the list's content
// object, one below the other; the content grows with them.
class MoreAppsScrollController : public Behaviour {
 public:
  GameObject* _itemPrefab = nullptr;  // a row with an ItemView, kept hidden
  GameObject* _fitter = nullptr;      // the scroll view's content
  float rowHeight = 200;              // design pixels between row centres
  float topY = 0;                     // where the first row's top edge goes in the content
  int _itemCount = 0;
  void AddItem(const MoreAppsRow& row);
  void ClearList();
  int ItemCount() const { return _itemCount; }
};

// Editor-set apps shown before any list is downloaded.
struct StaticApp {
  Sprite* AppIcon = nullptr;
  std::string AppName, AppId;
};
class ItemLoader : public Behaviour {
 public:
  std::vector<StaticApp> AndroidApps, IosApps;
};

class MoreAppsHandler : public PromoListHandler {
 public:
  MoreAppsHandler() : PromoListHandler(MoreAppsUtils) {}
  MoreAppsScrollController* list = nullptr;
  static bool& _updatesChecked();
  void Start() override;
  void DropStaticItems();

 protected:
  std::string LinkOf(const AssignAdIds_Vek& hub) const override;
  bool OwnAppLeftOutWhenParsing() const override { return false; }
  void ShowList() override;
  bool& UpdatesChecked() const override { return _updatesChecked(); }
  void LogDownloaded(const std::string& text) const override;
  void LogParseError(const std::string& why) const override;
};

}  // namespace vel::game
