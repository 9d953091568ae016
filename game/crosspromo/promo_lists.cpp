/*
 * Takes a list of apps from a downloaded descriptor to the screen. Start sets the link and calls
 * StartFromCache: with a cached descriptor, PicturePass gets the missing pictures, shows the list
 * and then starts a fetch if its class has started none in this run; without one, the fetch comes
 * first. Fetch hands its text to UpdateWith, which goes on only with a first list or a newer
 * version, writes the cache and runs PicturePass again. The routines share _currentDesc, which can
 * change while they wait.
 */
#include "game/crosspromo/promo_lists.h"

#include "game/ads/ad_hub.h"
#include "game/crosspromo/promo_files.h"
#include "platform/remote/remote_settings.h"
#include "engine/parse.h"
#include "platform/web/picture.h"

namespace vel::game {

std::string PromoListFiles::GetSettingsFilePath() const { return PromoPath(PromoDataFolder(), cacheFile); }
bool PromoListFiles::ConfigFileExists() const { return PromoFileExists(GetSettingsFilePath()); }
// i is the app's position in Items: index 3 of the self promotion list is SelfCrossPromo_3.png.
// The name ends in .png even when the stored bytes are a JPEG.
std::string PromoListFiles::GetImagePath(size_t i) const {
  return PromoPath(PromoDataFolder(), picturePrefix + std::to_string(i) + ".png");
}
Sprite* PromoListFiles::GetSprite(size_t i) const { return SpriteOfPromoFile(GetImagePath(i), logPrefix); }

// files is kept by reference and must outlive the handler, as the constants in the header do.
PromoListHandler::PromoListHandler(const PromoListFiles& files)
    : descriptorLimits(PromoLimits()), pictureLimits(PromoLimits()), files_(files) {
  descriptorLimits.maxBytes = kMaxDescriptorBytes;
}

void PromoListHandler::LogDownloaded(const std::string&) const {
  if (logOn) Debug::Log(std::string(files_.logPrefix) + "Descriptor downloaded");
}

void PromoListHandler::LogParseError(const std::string& why) const {
  Debug::LogError(std::string(files_.logPrefix) + "Json parse error");
  Debug::LogWarning(std::string(files_.logPrefix) + "descriptor refused: " + why);
}

std::optional<CrossPromoDescriptor> PromoListHandler::Parse(const std::string& text) const {
  std::string why;
  std::string own = OwnAppLeftOutWhenParsing() ? Engine::Current().device->PackageId() : std::string();
  auto d = ParseCrossPromoDescriptor(text, own, why);
  if (!d) LogParseError(why);
  else if (!why.empty()) Debug::LogWarning(files_.logPrefix + why);
  return d;
}

void PromoListHandler::StartFromCache() {
  if (files_.ConfigFileExists()) {
    auto text = ReadPromoFile(files_.GetSettingsFilePath(), kMaxDescriptorBytes);
    _currentDesc = text ? Parse(*text) : std::nullopt;
    StartRoutine(PicturePass(false));
  } else if (AnyNetwork()) {
    CheckForUpdates();
  }
  if (logOn) Debug::Log(std::string(files_.logPrefix) + "data path: " + files_.GetSettingsFilePath());
}

// The flag goes up before the fetch and stays up whatever comes of it. It keeps the unforced pass
// after a first download from starting another fetch, and a later handler of the class from
// repeating one after showing its cache.
void PromoListHandler::CheckForUpdates() {
  UpdatesChecked() = true;
  StartRoutine(Fetch());
}

Routine PromoListHandler::Fetch() {
  if (!AnyNetwork()) co_return;
  // No link configured: this list is not fetched.
  if (configFileUrl.empty()) {
    if (logOn) Debug::Log(std::string(files_.logPrefix) + "no descriptor link");
    co_return;
  }
  auto answer = SendPromoRequest(configFileUrl, web::Kind::Text, descriptorLimits);
  while (!answer->done) co_await NextFrame();
  const web::Response& r = answer->response;
  if (!r.ok()) {
    Debug::LogError(std::string(files_.logPrefix) + web::Describe(r.failure, r.status));
    co_return;
  }
  LogDownloaded(r.body);
  co_await UpdateWith(r.body);
}

// Parses before touching anything, so a bad download leaves the cache, the pictures and the list
// in memory as they were.
Routine PromoListHandler::UpdateWith(std::string text) {
  std::optional<CrossPromoDescriptor> fresh = Parse(text);
  if (!fresh) {
    Debug::LogError(std::string(files_.logPrefix) + "Error parsing downloaded descriptor file");
    co_return;
  }
  bool forced = false;
  if (files_.ConfigFileExists() && _currentDesc) {
    // An equal version counts as old: with 5 in memory, a download of 5 or 4 ends here and 6 goes
    // on.
    if (_currentDesc->Version >= fresh->Version) {
      if (logOn) Debug::Log(std::string(files_.logPrefix) + "Downloaded version is not new.");
      co_return;
    }
    // Pictures past the capped list were never written.
    auto bound = [](int count) { return std::min(static_cast<size_t>(std::max(count, 0)), kMaxPromotedApps + 1); };
    // Deletes the pictures at indexes the new list no longer reaches: going from 8 apps to 5
    // removes 5, 6 and 7, and a growing list removes none. A negative count is taken as 0.
    for (size_t i = bound(fresh->AppsCount); i < bound(_currentDesc->AppsCount); ++i)
      DeletePromoFile(files_.GetImagePath(i));
    // Picture files are named by index alone, and a new version may put another app at the same
    // index, so each has to be fetched again.
    forced = true;
  } else if (logOn) {
    Debug::Log(std::string(files_.logPrefix) + "First time file load");
  }
  PromoWrite cache = WritePromoFile(files_.cacheFile, text);
  while (!Done(cache)) co_await NextFrame();
  if (!cache.get().empty()) Debug::LogError(std::string(files_.logPrefix) + "cannot write the cache: " + cache.get());
  _currentDesc = std::move(fresh);
  co_await PicturePass(forced);
}

// Downloads one picture after another; a failure is logged and the pass goes on. Unforced, it
// keeps files already there, so after a pass cut short the next one gets only what is missing.
Routine PromoListHandler::PicturePass(bool forced) {
  if (!_currentDesc) {
    Debug::LogError(std::string(files_.logPrefix) + "desciptor is NULL");
    co_return;
  }
  for (size_t i = 0; i < _currentDesc->Items.size(); ++i) {
    if (!forced && PromoFileExists(files_.GetImagePath(i))) continue;
    bool ok = false;
    co_await DownloadPicture(i, ok);
    if (!ok) Debug::LogError(std::string(files_.logPrefix) + "Failded to load image");
    if (!_currentDesc) co_return;
  }
  if (SplashLoadCrossPromotion) co_return;
  ShowList();
  // The cached list is on screen before the network is asked. A forced pass already comes from a
  // fetch, so it starts none.
  if (!forced && !UpdatesChecked()) CheckForUpdates();
}

// ok refers to a local of the awaiting PicturePass, which stays alive while it waits. It turns
// true only once the file is written, so every early return counts as a failure.
Routine PromoListHandler::DownloadPicture(size_t i, bool& ok) {
  ok = false;
  if (!AnyNetwork() || i >= _currentDesc->Items.size() || !_currentDesc->Items[i].IconUrl) co_return;
  // Copied, as the list may be replaced while the request is under way.
  std::string url = *_currentDesc->Items[i].IconUrl;
  Debug::Log("Path is " + web::LoggableUrl(url));
  auto answer = SendPromoRequest(url, web::Kind::Bytes, pictureLimits);
  while (!answer->done) co_await NextFrame();
  const web::Response& r = answer->response;
  if (!r.ok()) {
    Debug::LogError(std::string(files_.logPrefix) + web::Describe(r.failure, r.status));
    co_return;
  }
  // Stored as downloaded, but only a picture the game can show (PNG or JPEG within
  // the pixel cap) is stored at all.
  std::shared_future<PromoPicture> check = CheckPromoPicture(r.body);
  while (!Done(check)) co_await NextFrame();
  const PromoPicture& picture = check.get();
  if (picture.verdict != web::PictureVerdict::Ok) {
    Debug::LogError(std::string(files_.logPrefix) + "picture " + std::to_string(i) + " dropped: " + picture.detail);
    co_return;
  }
  Debug::Log(std::string(files_.logPrefix) + "picture " + std::to_string(i) + ": " + std::to_string(r.body.size()) +
             " bytes, " + std::to_string(picture.picture.width) + "x" + std::to_string(picture.picture.height));
  std::string file = files_.picturePrefix + std::to_string(i) + ".png";
  PromoWrite written = WritePromoFile(file, r.body);
  while (!Done(written)) co_await NextFrame();
  if (!written.get().empty()) {
    Debug::LogError(std::string(files_.logPrefix) + "cannot write " + file + ": " + written.get());
    co_return;
  }
  ok = true;
}

// ---- One random app -------------------------------------------------------------

void SingleAppPromotion::Start() {
  // A display stays hidden until ShowList has an app for it, and so for good when ads are off and
  // the hub is not testing in the editor.
  if (!SplashLoadCrossPromotion && PromoImage) PromoImage->SetActive(false);
  const AssignAdIds_Vek& hub = AssignAdIds_Vek::Instance();
  bool showAds = Engine::Current().Has<remote::RemoteSettings>() &&
                 Engine::Current().Service<remote::RemoteSettings>().GetBool("showAds", false);
  if (!showAds && !hub.TestingInEditor) return;
  configFileUrl = LinkOf(hub);
  StartFromCache();
}

void SingleAppPromotion::ShowList() {
  if (!_currentDesc || _currentDesc->Items.empty()) return;
  randomNumberofApps = Random::Range(0, static_cast<int>(_currentDesc->Items.size()) - 1);
  const AppItem& app = _currentDesc->Items[static_cast<size_t>(randomNumberofApps)];
  id = app.Id.value_or("");
  if (PromoImage) {
    if (Sprite* s = files().GetSprite(static_cast<size_t>(randomNumberofApps)))
      if (Image* image = picture ? picture : PromoImage->GetComponent<Image>()) image->sprite = s;
    PromoImage->SetActive(true);
  }
  std::string page = StorePageOf(storeDetails, id), prefix = files().logPrefix;
  for (Button* b : Buttons()) {
    if (!b) continue;
    // ShowList can run twice, for the cached list and again after an update; without the removal
    // one press would open both pages. The page is captured by value, so it stays that of the app
    // shown.
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([page, prefix] { OpenPromotedAddress(page, prefix); });
  }
}

namespace {
// One type per handler class, so each class has a flag of its own, shared by its handlers and
// false at first.
template <class T> struct FetchStarted {
  bool value = false;
};
}  // namespace

std::string SelfCrossPromotionHandler::LinkOf(const AssignAdIds_Vek& hub) const { return hub.loadingScreenLink; }
bool& SelfCrossPromotionHandler::_updatesChecked() {
  return Engine::Current().Service<FetchStarted<SelfCrossPromotionHandler>>().value;
}
void SelfCrossPromotionHandler::LogDownloaded(const std::string& text) const {
  // The whole answer, made one printable line of bounded length.
  Debug::Log("SelfCrossPromo: " + Printable(std::string_view(text).substr(0, 4096)));
}
void SelfCrossPromotionHandler::LogParseError(const std::string& why) const {
  Debug::LogError("SelfCrossPromo: Json parse error" + why);
}

std::string NativeAdsHandler::LinkOf(const AssignAdIds_Vek& hub) const { return hub.nativeAdsLink; }
bool& NativeAdsHandler::_updatesChecked() {
  return Engine::Current().Service<FetchStarted<NativeAdsHandler>>().value;
}

// ---- The more-apps page ---------------------------------------------------------

void MoreAppsScrollController::AddItem(const MoreAppsRow& row) {
  if (!_itemPrefab || !_fitter) {
    Debug::LogError("MoreAppsPage: the list has no row template");
    return;
  }
  GameObject* copy = GameObject::Instantiate(_itemPrefab, _fitter);
  copy->SetActive(true);
  copy->transform.localScale = {1, 1, 1};
  // Places the row's centre: with rowHeight 200 and topY 0 the rows go to y -100, -300, -500.
  copy->transform.localPosition = {0, topY - rowHeight * (static_cast<float>(_itemCount) + 0.5f), 0};
  if (auto* view = copy->GetComponent<ItemView>()) {
    if (view->btn && row.action) view->btn->onClick.AddListener(row.action);
    if (view->appName) view->appName->text = row.appName;
    if (view->icon && row.sprite) view->icon->sprite = row.sprite;
  }
  ++_itemCount;
  Vec2& size = _fitter->transform.size;
  // Three rows of 200 need 600; a content already taller keeps its height.
  size.y = std::max(size.y, rowHeight * static_cast<float>(_itemCount));
}

// Every child of the content is destroyed, so the template must lie elsewhere for rows to be added
// again. With the count back at 0 the next row starts at the top; the content's height stays.
void MoreAppsScrollController::ClearList() {
  _itemCount = 0;
  if (!_fitter) return;
  for (const auto& child : _fitter->children()) GameObject::Destroy(child.get());
}

std::string MoreAppsHandler::LinkOf(const AssignAdIds_Vek& hub) const { return hub.moreAppsLink; }
bool& MoreAppsHandler::_updatesChecked() {
  return Engine::Current().Service<FetchStarted<MoreAppsHandler>>().value;
}
void MoreAppsHandler::LogDownloaded(const std::string&) const {
  if (logOn) Debug::Log("MoreAppsPage: Descriptor downloaded");
}
void MoreAppsHandler::LogParseError(const std::string& why) const {
  Debug::LogError("MoreAppsPage: Json parse error" + why);
}

void MoreAppsHandler::Start() {
  configFileUrl = LinkOf(AssignAdIds_Vek::Instance());
  const std::string own = Engine::Current().device->PackageId();
  if (auto* items = gameObject()->GetComponent<ItemLoader>(); items && list) {
    for (const StaticApp& app : items->AndroidApps) {
      if (app.AppId == own) continue;
      std::string page = StorePageOf(storeDetails, app.AppId);
      list->AddItem({app.AppIcon, app.AppName, [page] { OpenPromotedAddress(page, "MoreAppsPage: "); }});
    }
    // The rows hold their own name, sprite pointer and page by now, so emptying the static items
    // does not change them.
    Invoke("DropStaticItems", 0.1f);
  }
  StartFromCache();
}

void MoreAppsHandler::DropStaticItems() {
  // Components stay on living objects: the static items are emptied and switched off.
  if (auto* items = gameObject()->GetComponent<ItemLoader>()) {
    items->AndroidApps.clear();
    items->IosApps.clear();
    items->SetEnabled(false);
  }
}

void MoreAppsHandler::ShowList() {
  if (!_currentDesc || !list) return;
  const std::string own = Engine::Current().device->PackageId();
  bool cleared = false;
  for (size_t i = 0; i < _currentDesc->Items.size(); ++i) {
    const AppItem& app = _currentDesc->Items[i];
    // Clearing waits for the first item, so an empty list leaves the rows already there, such as
    // the static ones.
    if (!cleared) {
      list->ClearList();
      cleared = true;
    }
    // Skipped here, not when parsing, so i still counts the own app: with it at index 1, the rows
    // use pictures 0 and 2, as PicturePass stored them. AddItem counts rows itself, so no gap
    // shows.
    if (app.Id && *app.Id == own) continue;
    std::string page = StorePageOf(storeDetails, app.Id.value_or(""));
    list->AddItem({files().GetSprite(i), app.AppTitle.value_or(""), [page] { OpenPromotedAddress(page, "MoreAppsPage: "); }});
  }
}

}  // namespace vel::game
