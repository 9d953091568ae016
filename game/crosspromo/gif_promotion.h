// The rotating promotion frame: a picture of one of the maker's apps and a play
// button to its store page. One handler plays two roles: the loader fetches the
// descriptor, keeps the cache and downloads the pictures; displays show a random
// app every 30 seconds from what the loader made available. What the roles share
// is held once for the run, so one loader serves every display of later scenes.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/crosspromo/descriptor.h"
#include "platform/web/web.h"

namespace vel::game {

struct GifImagesList {
  std::string bundleId, name;
  std::vector<Sprite*> frames;  // stays empty: the frame shows one still picture
};

// An app available to show: its index in the descriptor's Items and its picture file.
struct AvailableApp {
  size_t index = 0;
  std::string path;
};

struct GifPromotionState {
  std::vector<GifImagesList> imagesList;
  std::optional<std::vector<AvailableApp>> videoLinks;  // none until an app is available
  bool isLooding = false;
  int randomNumberofApps = 0;  // -99 when there is no list to pick from
  bool IsFirstTime = false;    // false until the first pick of the run
};

class GifCrossPromotionUtils_Vek {
 public:
  static std::string GetSettingsFilePath(const std::string& dir);
  static bool ConfigFileExists(const std::string& dir);
  static std::string GetImagePath(size_t index, const std::string& dir);
  static std::string GetGifImagePath(size_t index, const std::string& dir);
};

class GifCrossPromotionHandler_Vek : public Behaviour {
 public:
  bool SplashLoadCrossPromotion = false;  // the loader; otherwise a display
  bool logOn = false;
  GameObject* PromoImage = nullptr;  // the frame; the RawImage in it shows the picture
  Button* PlayBtn = nullptr;
  std::string persistancePath;
  std::optional<CrossPromoDescriptor> _currentDesc;
  std::string id;  // package id of the app on show
  std::string storeDetails;  // the store page address ending in "?id=", set by the scene
  web::Limits descriptorLimits, pictureLimits;

  GifCrossPromotionHandler_Vek();
  static GifPromotionState& Shared() { return Engine::Current().Service<GifPromotionState>(); }

  void OnEnable() override;
  void OnDisable() override;
  void StartUpdateGifFiles();
  void LoadGifImagesInList();
  void getBtnAction(const std::string& appId);

 private:
  void Load();
  void ConfigurationLoad();
  void CheckForUpdates();
  void LoadWithoutDescriptor();
  Routine FetchDescriptor();
  Routine UpdateWith(std::string text);
  Routine WriteCache(std::string text);
  Routine PicturePass(bool forceReplace);
  Routine DownloadPicture(size_t i);
  Routine DisplayLoop();
  void Pick();
  void Show();
  std::optional<CrossPromoDescriptor> Parse(const std::string& text);
};

}  // namespace vel::game
