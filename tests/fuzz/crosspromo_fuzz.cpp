// libFuzzer over the promotion descriptor and the cache update: the input is a
// cached descriptor and a downloaded one (split at the first NUL byte). Both are
// parsed, the cached one is put in the data folder, and a frame loader and a
// native-ad list run their update against the downloaded one, pictures answered
// by a fake server. Whatever the texts hold, the parse keeps its bounds and only
// the lists' own files, named by index, appear in the data folder. The engine
// lives for the whole run, so it is run without per-input leak checks
// (-detect_leaks=0); the unit tests check leaks.
#include <unistd.h>

#include <cstddef>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "engine/engine.h"
#include "game/ads/ad_hub.h"
#include "game/crosspromo/descriptor.h"
#include "game/crosspromo/gif_promotion.h"
#include "game/crosspromo/promo_files.h"
#include "game/crosspromo/promo_lists.h"
#include "game/crosspromo/promo_pieces.h"
#include "platform/device/folders.h"
#include "platform/web/web.h"
#include "tests/fuzz/fuzz_check.h"

namespace fs = std::filesystem;
using namespace vel;

using vel::fuzz::Check;

namespace {

const fs::path& Root() {
  // In memory where the system has it: every input writes and clears the folder.
  static const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  static const fs::path root = base / ("velmira-promo-fuzz-" + std::to_string(::getpid()));
  return root;
}


// True when `text` is a descriptor.
bool CheckParse(const std::string& text) {
  std::string why;
  auto d = game::ParseCrossPromoDescriptor(text, "com.velmira.dressup", why);
  if (!d) return false;
  Check(d->Items.size() <= game::kMaxPromotedApps);
  Check(static_cast<size_t>(d->AppsCount) >= d->Items.size());
  for (const auto& item : d->Items) Check(!item.Id || *item.Id != "com.velmira.dressup");
  return true;
}

// The fake server: each request is answered at the next frame, descriptors with
// the input's download, pictures with a 2 x 2 picture (the frame) or bytes that are
// no picture (native ads).
class FuzzWeb : public web::WebRequests {
 public:
  std::string downloaded;
  web::RequestId Send(web::Request request, web::Callback done) override {
    queue_.push_back({++last_, std::move(request), std::move(done)});
    return last_;
  }
  bool Cancel(web::RequestId) override { return false; }
  size_t pending() const override { return queue_.size(); }
  void Pump() override {
    std::vector<Waiting> now;
    now.swap(queue_);
    for (Waiting& w : now) {
      web::Response r;
      r.id = w.id;
      if (w.request.url == "https://promo.test/apps.json") {
        r.body = downloaded;
      } else if (w.request.kind == web::Kind::Picture) {
        r.picture.width = r.picture.height = 2;
        r.picture.rgba.assign(16, 200);
      } else {
        r.body = "\x89PNG not really";
      }
      w.done(r);
    }
  }

 private:
  struct Waiting {
    web::RequestId id;
    web::Request request;
    web::Callback done;
  };
  std::vector<Waiting> queue_;
  web::RequestId last_ = 0;
};

// One engine for the run (making one per input would cost most of the time); each
// input gets a new scene, a new data folder and the run's promotion state reset.
struct Run {
  Engine engine;
  std::shared_ptr<FuzzWeb> web = std::make_shared<FuzzWeb>();
  Run() {
    engine.device->packageId = "com.velmira.dressup";
    engine.Provide<device::Folders>(std::make_shared<device::Folders>(Root() / "data", Root() / "pictures"));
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
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return -1;
  std::string input(reinterpret_cast<const char*>(data), size);
  size_t cut = input.find('\0');
  std::string cached = input.substr(0, cut), downloaded = cut == std::string::npos ? "" : input.substr(cut + 1);
  bool cachedIsOne = CheckParse(cached), downloadedIsOne = CheckParse(downloaded);
  bool anyDescriptor = cachedIsOne || downloadedIsOne;
  // Most mutations are not JSON at all: the lists' refusal of them needs a run
  // only now and then (one input in 16, by its bytes), the rest is parsing.
  if (!anyDescriptor && std::hash<std::string>()(input) % 16 != 0) return 0;

  std::error_code ec;
  fs::remove_all(Root(), ec);
  fs::path dataDir = Root() / "data";
  fs::create_directories(dataDir);
  if (!cached.empty()) {
    std::ofstream(dataDir / "Nimbrel_GifData.json", std::ios::binary) << cached;
    std::ofstream(dataDir / "Nimbrel_NativeAds.json", std::ios::binary) << cached;
  }
  static Run run;
  Engine& engine = run.engine;
  run.web->downloaded = downloaded;
  engine.Service<game::GifPromotionState>() = {};
  game::NativeAdsHandler::_updatesChecked() = false;
  engine.Dispatch([&] { engine.scenes.LoadScene("Promo"); });
  // Quarter-second frames (the loader's short real-time wait passes in one) until
  // a few frames in a row ask nothing and no file is being written.
  for (int frame = 0, quiet = 0; frame < 400 && quiet < 4; ++frame) {
    engine.Step(0.25);
    quiet = run.web->pending() == 0 && game::PromoJobsRunning() == 0 ? quiet + 1 : 0;
  }
  // A job still running past the frames must not write into the next input's folder.
  while (game::PromoJobsRunning() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  static const std::regex own(R"((Nimbrel_GifData|Nimbrel_NativeAds)\.json|StaticAds_[0-9]+\.jpg|NativeAds_[0-9]+\.png)");
  for (const auto& e : fs::directory_iterator(Root())) Check(e.path().filename() == "data");
  for (const auto& e : fs::directory_iterator(dataDir)) Check(std::regex_match(e.path().filename().string(), own));
  return 0;
}
