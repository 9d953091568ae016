// libFuzzer over the promotion descriptor and the cache update: the input is a
// cached descriptor and a downloaded one (split at the first NUL byte). Both are
// parsed, the cached one is put in the data folder, and a frame loader and a
// native-ad list run their update against the downloaded one, pictures answered
// by a fake server. Whatever the texts hold, the parse keeps its bounds and only
// the lists' own files, named by index, appear in the data folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "engine/engine.h"
#include "game/ads/ad_hub.h"
#include "game/crosspromo/descriptor.h"
#include "game/crosspromo/gif_promotion.h"
#include "game/crosspromo/promo_lists.h"
#include "game/crosspromo/promo_pieces.h"
#include "platform/device/folders.h"
#include "platform/web/fake_web.h"

namespace fs = std::filesystem;
using namespace vel;

namespace {

const fs::path& Root() {
  static const fs::path root = fs::temp_directory_path() / ("velmira-promo-fuzz-" + std::to_string(::getpid()));
  return root;
}

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void CheckParse(const std::string& text) {
  std::string why;
  auto d = game::ParseCrossPromoDescriptor(text, "com.velmira.dressup", why);
  if (!d) return;
  Check(d->Items.size() <= game::kMaxPromotedApps);
  Check(static_cast<size_t>(d->AppsCount) >= d->Items.size());
  for (const auto& item : d->Items) Check(!item.Id || *item.Id != "com.velmira.dressup");
}

// Answers what the lists asked: descriptors with `downloaded`, pictures with a
// 2 x 2 picture (frame) or bytes that are no picture (native ads).
void Answer(web::FakeWeb& web, size_t& answered, const std::string& downloaded) {
  for (; answered < web.sent().size(); ++answered) {
    const auto& s = web.sent()[answered];
    if (s.request.url == "https://promo.test/apps.json") {
      web.AnswerText(s.id, downloaded);
    } else if (s.request.kind == web::Kind::Picture) {
      web::Response r;
      r.picture.width = r.picture.height = 2;
      r.picture.rgba.assign(16, 200);
      web.Answer(s.id, std::move(r));
    } else {
      web.AnswerText(s.id, "\x89PNG not really");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return -1;
  std::string input(reinterpret_cast<const char*>(data), size);
  size_t cut = input.find('\0');
  std::string cached = input.substr(0, cut), downloaded = cut == std::string::npos ? "" : input.substr(cut + 1);
  CheckParse(cached);
  CheckParse(downloaded);

  std::error_code ec;
  fs::remove_all(Root(), ec);
  fs::path dataDir = Root() / "data";
  fs::create_directories(dataDir);
  if (!cached.empty()) {
    std::ofstream(dataDir / "Nimbrel_GifData.json", std::ios::binary) << cached;
    std::ofstream(dataDir / "Nimbrel_NativeAds.json", std::ios::binary) << cached;
  }
  {
    Engine engine;
    engine.device->packageId = "com.velmira.dressup";
    engine.Provide<device::Folders>(std::make_shared<device::Folders>(dataDir, Root() / "pictures"));
    auto web = std::make_shared<web::FakeWeb>();
    web::ProvideWeb(engine, web);
    game::RegisterCrossPromoBehaviours(engine.registry);
    engine.Dispatch([] {
      game::AssignAdIds_Vek& hub = game::AssignAdIds_Vek::Create();
      hub.gifAdsDropboxLink = hub.nativeAdsLink = "https://promo.test/apps.json";
      hub.TestingInEditor = true;
    });
    engine.scenes.AddToBuild("Promo", [](Scene& s) {
      auto* loader = s.CreateObject("Loader")->AddComponent<game::GifCrossPromotionHandler_Vek>();
      loader->SplashLoadCrossPromotion = true;
      s.CreateObject("Native")->AddComponent<game::NativeAdsHandler>()->PromoImage = s.CreateObject("Frame");
    });
    engine.Dispatch([&] { engine.scenes.LoadScene("Promo"); });
    size_t answered = 0;
    for (int frame = 0; frame < 200; ++frame) {
      engine.Step();
      Answer(*web, answered, downloaded);
    }
  }
  static const std::regex own(R"((Nimbrel_GifData|Nimbrel_NativeAds)\.json|StaticAds_[0-9]+\.jpg|NativeAds_[0-9]+\.png)");
  for (const auto& e : fs::directory_iterator(Root())) Check(e.path().filename() == "data");
  for (const auto& e : fs::directory_iterator(dataDir)) Check(std::regex_match(e.path().filename().string(), own));
  return 0;
}
