/*
 * Loads the list of promoted apps, caches it with its pictures, and shows one app at a time.
 * SplashLoadCrossPromotion gives a handler one of two roles: a loader fetches, a display picks
 * from what is available. They meet in the state behind Shared: imagesList has an entry per app,
 * videoLinks the ones that can be shown, and isLooding makes displays wait. A loader goes from the
 * cached descriptor to the downloaded one and ends in PicturePass, which fills both lists.
 */
#include "game/crosspromo/gif_promotion.h"

#include "game/ads/ad_hub.h"
#include "game/crosspromo/promo_files.h"
#include "platform/web/picture.h"

namespace vel::game {

std::string GifCrossPromotionUtils_Vek::GetSettingsFilePath(const std::string& dir) {
  return PromoPath(dir, "Nimbrel_GifData.json");
}
bool GifCrossPromotionUtils_Vek::ConfigFileExists(const std::string& dir) {
  return PromoFileExists(GetSettingsFilePath(dir));
}
std::string GifCrossPromotionUtils_Vek::GetImagePath(size_t index, const std::string& dir) {
  return PromoPath(dir, "StaticAds_" + std::to_string(index) + ".jpg");
}
std::string GifCrossPromotionUtils_Vek::GetGifImagePath(size_t index, const std::string& dir) {
  return PromoPath(dir, "NativeGifAds_" + std::to_string(index) + ".mp4");
}

using Utils = GifCrossPromotionUtils_Vek;

GifCrossPromotionHandler_Vek::GifCrossPromotionHandler_Vek()
    : descriptorLimits(PromoLimits()), pictureLimits(PromoLimits()) {
  // Both limits start out alike; the descriptor's byte limit is then set to the size the parser
  // accepts.
  descriptorLimits.maxBytes = kMaxDescriptorBytes;
}

void GifCrossPromotionHandler_Vek::OnEnable() {
  persistancePath = PromoDataFolder();
  if (SplashLoadCrossPromotion) {
    // A loader starts the choice afresh: with IsFirstTime false, the next Pick draws from the
    // whole list instead of avoiding the previous position.
    Shared().randomNumberofApps = 0;
    Shared().IsFirstTime = false;
    Load();
  } else {
    StartRoutine(DisplayLoop());
  }
}

void GifCrossPromotionHandler_Vek::OnDisable() {
  // Only a loader withdraws the available apps, since displays share them. After this, Pick finds
  // no list and sets -99.
  if (SplashLoadCrossPromotion) Shared().videoLinks.reset();
}

void GifCrossPromotionHandler_Vek::StartUpdateGifFiles() { ConfigurationLoad(); }
void GifCrossPromotionHandler_Vek::LoadGifImagesInList() { StartRoutine(PicturePass(false)); }

void GifCrossPromotionHandler_Vek::getBtnAction(const std::string& appId) {
  OpenPromotedAddress(StorePageOf(storeDetails, appId), "NativeAds: ");
}

std::optional<CrossPromoDescriptor> GifCrossPromotionHandler_Vek::Parse(const std::string& text) {
  std::string why;
  auto d = ParseCrossPromoDescriptor(text, Engine::Current().device->PackageId(), why);
  if (!d) {
    Debug::LogError("Gif Ads: Json parse error");
    Debug::LogWarning("Gif Ads: descriptor refused: " + why);
  } else if (!why.empty()) {
    // A descriptor can come back together with a reason when its list was cut at the cap; that is
    // logged, and the shortened list is used.
    Debug::LogWarning("Gif Ads: " + why);
  }
  return d;
}

void GifCrossPromotionHandler_Vek::Load() {
  // No link configured: nothing is fetched and the frames stay hidden.
  if (AssignAdIds_Vek::Instance().gifAdsDropboxLink.empty()) {
    if (logOn) Debug::Log("NativeAds: no descriptor link");
    return;
  }
  // Raised before the load begins, so that a display starting meanwhile waits in DisplayLoop
  // instead of finding no apps and ending.
  Shared().isLooding = true;
  ConfigurationLoad();
}

void GifCrossPromotionHandler_Vek::ConfigurationLoad() {
  if (Utils::ConfigFileExists(persistancePath)) {
    // The cached copy is read before the network is tried: it stands in when no fresh one arrives,
    // and its Version decides whether a downloaded one counts as new.
    auto text = ReadPromoFile(Utils::GetSettingsFilePath(persistancePath), kMaxDescriptorBytes);
    _currentDesc = text ? Parse(*text) : std::nullopt;
  }
  CheckForUpdates();
}

void GifCrossPromotionHandler_Vek::CheckForUpdates() {
  if (AnyNetwork()) StartRoutine(FetchDescriptor());
  else LoadWithoutDescriptor();
}

// The cached list goes on being used when there is no fresh one; without a list
// nothing is loading any more.
void GifCrossPromotionHandler_Vek::LoadWithoutDescriptor() {
  if (_currentDesc) StartRoutine(PicturePass(false));
  else Shared().isLooding = false;
}

Routine GifCrossPromotionHandler_Vek::FetchDescriptor() {
  co_await RealSeconds(0.1f);
  auto answer = SendPromoRequest(AssignAdIds_Vek::Instance().gifAdsDropboxLink, web::Kind::Text, descriptorLimits);
  while (!answer->done) co_await NextFrame();
  if (!answer->response.ok()) {
    Debug::LogError("NativeAds: " + web::Describe(answer->response.failure, answer->response.status));
    // A server that is gone must not leave the displays waiting for the rest of the run.
    LoadWithoutDescriptor();
    co_return;
  }
  co_await UpdateWith(answer->response.body);
}

// The text is taken by value because the routine suspends, and a reference could dangle after the
// first wait.
Routine GifCrossPromotionHandler_Vek::UpdateWith(std::string text) {
  std::optional<CrossPromoDescriptor> fresh = Parse(text);
  if (!fresh) {
    Debug::LogError("NativeAds: Error parsing downloaded descriptor file");
    if (_currentDesc) co_await PicturePass(false);
    else Shared().isLooding = false;
    co_return;
  }
  Debug::Log("At UpdateNativeAds");
  if (Utils::ConfigFileExists(persistancePath)) {
    // With version 3 cached, a downloaded 3 or 2 leaves the cached list in place, though its
    // pictures are fetched again. A cache file that could not be parsed leaves _currentDesc empty,
    // so any download counts as new.
    if (_currentDesc && _currentDesc->Version >= fresh->Version) {
      if (logOn) Debug::Log("NativeAds: Downloaded version is not new.");
      co_await PicturePass(true);
      co_return;
    }
    // Pictures past the capped list were never written.
    size_t count = std::min(static_cast<size_t>(std::max(fresh->AppsCount, 0)), kMaxPromotedApps + 1);
    // Pictures are named by position, not by app, so after a change of list an old file could
    // appear under another app. AppsCount includes the running app, hence the one extra position
    // in the bound.
    for (size_t i = 0; i < count; ++i) DeletePromoFile(Utils::GetImagePath(i, persistancePath));
    co_await WriteCache(text);
    _currentDesc = std::move(fresh);
    co_await PicturePass(true);
    co_return;
  }
  if (logOn) Debug::Log("NativeAds: First time file load");
  co_await WriteCache(text);
  _currentDesc = std::move(fresh);
  // No forced replacement here: pictures already on disk are used and the others downloaded.
  co_await PicturePass(false);
}

Routine GifCrossPromotionHandler_Vek::WriteCache(std::string text) {
  PromoWrite cache = WritePromoFile("Nimbrel_GifData.json", std::move(text));
  while (!Done(cache)) co_await NextFrame();
  // A failed write is only logged; the descriptor in memory still serves this run.
  if (!cache.get().empty()) Debug::LogError("NativeAds: cannot write the cache: " + cache.get());
}

// Rebuilds imagesList and videoLinks from the current descriptor, one app after another. With
// forceReplace every picture is requested again, otherwise only those without a cached file.
Routine GifCrossPromotionHandler_Vek::PicturePass(bool forceReplace) {
  GifPromotionState& shared = Shared();
  if (!SplashLoadCrossPromotion) {
    // A display downloads nothing, and leaves the loader's list alone: the entries
    // and the available apps keep lining up by index.
    shared.isLooding = false;
    if (!_currentDesc) Debug::LogError("NativeAds: desciptor is NULL");
    co_return;
  }
  shared.imagesList.clear();
  if (!_currentDesc) {
    shared.isLooding = false;
    Debug::LogError("NativeAds: desciptor is NULL");
    co_return;
  }
  // A pass rebuilds what it makes available.
  shared.videoLinks.reset();
  // Displays wait while the pass runs; each app becomes available as its picture comes.
  shared.isLooding = true;
  // A copy, because the loop suspends during downloads and another ConfigurationLoad could replace
  // _currentDesc in the meantime.
  const std::vector<AppItem> items = _currentDesc->Items;
  for (size_t i = 0; i < items.size(); ++i) {
    // Added for every app, even one without a usable picture, so that position i here matches the
    // index stored in videoLinks.
    shared.imagesList.push_back({items[i].Id.value_or(""), items[i].AppTitle.value_or(""), {}});
    std::string path = Utils::GetImagePath(i, persistancePath);
    if (forceReplace || !PromoFileExists(path)) {
      co_await DownloadPicture(i);
    } else {
      Debug::Log("At LoadImages found");
      // A picture cached by an earlier run makes its app available: an offline
      // start shows what was promoted last time.
      if (!shared.videoLinks) shared.videoLinks.emplace();
      shared.videoLinks->push_back({i, path});
    }
  }
  shared.isLooding = false;
  Debug::Log("List size " + std::to_string(shared.imagesList.size()));
}

Routine GifCrossPromotionHandler_Vek::DownloadPicture(size_t i) {
  // Without a network the app is not added to videoLinks, so this pass does not offer it.
  if (!AnyNetwork()) co_return;
  // The address is looked up in the descriptor as it stands now, so the index is checked again.
  const std::string url = _currentDesc && i < _currentDesc->Items.size()
                              ? _currentDesc->Items[i].IconUrl.value_or("") : std::string();
  auto answer = SendPromoRequest(url, web::Kind::Picture, pictureLimits);
  while (!answer->done) co_await NextFrame();
  std::string path = Utils::GetImagePath(i, persistancePath);
  const web::Response& r = answer->response;
  if (!r.ok()) {
    Debug::LogError("NativeAds: picture " + std::to_string(i) + ": " + web::Describe(r.failure, r.status));
  } else {
    std::shared_future<PromoPicture> encoded = EncodePromoJpeg(r.picture);
    while (!Done(encoded)) co_await NextFrame();
    std::string why = encoded.get().detail;
    // The file is written only after a successful encoding; otherwise `why` keeps the encoder's
    // detail for the log line below.
    if (encoded.get().verdict == web::PictureVerdict::Ok) {
      PromoWrite written = WritePromoFile("StaticAds_" + std::to_string(i) + ".jpg", encoded.get().jpeg);
      while (!Done(written)) co_await NextFrame();
      why = written.get();
    }
    if (!why.empty()) Debug::LogError("NativeAds: picture " + std::to_string(i) + " not cached: " + why);
  }
  GifPromotionState& shared = Shared();
  if (!shared.videoLinks) shared.videoLinks.emplace();
  Debug::Log("Video links ");
  // Reached after a failed download or write as well, so the app is still listed. In a forced
  // pass, a picture from an earlier run may remain at that path.
  shared.videoLinks->push_back({i, path});
}

Routine GifCrossPromotionHandler_Vek::DisplayLoop() {
  GifPromotionState& shared = Shared();
  while (!shared.videoLinks && shared.isLooding) co_await Seconds(0.2f);
  // No apps and no load in progress: with a network this display asks for a load, and in either
  // case its loop ends here.
  if (!shared.videoLinks) {
    if (AnyNetwork()) Load();
    co_return;
  }
  while (true) {
    Pick();
    const auto& links = shared.videoLinks;
    int r = shared.randomNumberofApps;
    // The lists can be reset or rebuilt during the waits below, so both indexes are checked each
    // round before Show uses them. Pick's -99 fails the first test.
    if (r >= 0 && links && r < static_cast<int>(links->size()) &&
        (*links)[static_cast<size_t>(r)].index < shared.imagesList.size()) {
      Show();
      co_await Seconds(0.05f);
      if (PlayBtn) {
        // Without this, listeners from earlier rounds would pile up and one click would open
        // several pages. It also removes listeners added by anyone else.
        PlayBtn->onClick.RemoveAllListeners();
        // By value: the button may outlive this handler.
        PlayBtn->onClick.AddListener([page = StorePageOf(storeDetails, id)] { OpenPromotedAddress(page, "NativeAds: "); });
      }
    }
    // The wait also follows a round that showed nothing, so the loop never spins and looks again
    // later.
    co_await Seconds(30.f);
  }
}

// Leaves in randomNumberofApps a position within videoLinks, not an app index. The value is
// shared, so each display's pick moves on from the last one made by any of them.
void GifCrossPromotionHandler_Vek::Pick() {
  GifPromotionState& shared = Shared();
  if (!shared.videoLinks || shared.videoLinks->empty()) {
    shared.randomNumberofApps = -99;
    return;
  }
  int n = static_cast<int>(shared.videoLinks->size());
  Debug::Log("Total Videos " + std::to_string(n));
  if (!shared.IsFirstTime) {
    shared.IsFirstTime = true;
    shared.randomNumberofApps = Random::Range(0, n - 1);
  } else {
    std::vector<int> candidates;
    // Leaving out the current position avoids showing the same app twice in a row: with 3 apps and
    // position 1 current, the candidates are 0 and 2. With a single app already chosen there are
    // none, and the position stays.
    for (int k = 0; k < n; ++k)
      if (k != shared.randomNumberofApps) candidates.push_back(k);
    if (!candidates.empty()) {
      Debug::Log("Total in random " + std::to_string(candidates.size()));
      shared.randomNumberofApps = candidates[static_cast<size_t>(Random::Range(0, static_cast<int>(candidates.size()) - 1))];
    }
  }
  Debug::Log("Current Apps " + std::to_string(shared.randomNumberofApps));
}

void GifCrossPromotionHandler_Vek::Show() {
  GifPromotionState& shared = Shared();
  // Relies on the checks made in DisplayLoop. The lookup has two steps: if videoLinks holds the
  // indexes 0 and 2, position 1 leads to entry 2 of imagesList and to picture file 2.
  const AvailableApp& app = (*shared.videoLinks)[static_cast<size_t>(shared.randomNumberofApps)];
  // Set before the early return below, because DisplayLoop builds the button's store page from
  // `id` even when there is no PromoImage.
  id = shared.imagesList[app.index].bundleId;
  Sprite* picture = SpriteOfPromoFile(Utils::GetImagePath(app.index, persistancePath), "NativeAds: ");
  if (!PromoImage) return;
  if (auto* raw = PromoImage->GetComponentInChildren<RawImage>(true)) raw->texture = picture;
  PromoImage->SetActive(true);
}

}  // namespace vel::game
