// A promotion server on loopback (descriptors and generated pictures, counting
// what is asked and how many at once) and an engine wired to it with a data folder
// of its own, as the program wires the lists.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/ads/ad_hub.h"
#include "game/crosspromo/gif_promotion.h"
#include "game/crosspromo/promo_lists.h"
#include "game/crosspromo/promo_pieces.h"
#include "platform/device/folders.h"
#include "platform/web/curl_web.h"
#include "platform/web/sdl_picture_decoder.h"
#include "tests/harness/harness.h"
#include "tests/platform/loopback.h"

namespace vel::game::testing {

namespace fs = std::filesystem;
// Supplies the ground the promotion tests stand on. PromoServer answers with a settable
// descriptor, generated pictures and several misbehaving routes, and Descriptor writes lists whose
// picture addresses lead back to that server. PromotionFixture joins it to an engine with the real
// curl web, SDL decoder and JPEG encoder, over a temporary folder. A test sets the descriptor,
// loads its scene, then reads what was asked for and which files are left. Handlers run on the
// server's threads beside the test, hence the mutex and the atomics.
constexpr const char* kOwn = "com.velmira.dressup";

// A w x h JPEG of one colour.
inline std::string Jpeg(uint8_t r, uint8_t g, uint8_t b, int w = 24, int h = 30) {
  web::Picture p;
  p.width = w;
  p.height = h;
  // Four bytes a pixel, with alpha at full: the default 24 x 30 gives 720 pixels and 2880 bytes.
  for (int i = 0; i < w * h; ++i) p.rgba.insert(p.rgba.end(), {r, g, b, 255});
  std::string out, error;
  web::SdlJpegEncoder().EncodeJpeg(p, 90, out, error);
  return out;
}

class PromoServer {
 public:
  void SetDescriptor(std::string text) {
    std::lock_guard<std::mutex> l(m_);
    descriptor_ = std::move(text);
  }
  // Returns a copy made under the lock, so a test can compare it while requests still arrive.
  std::vector<std::string> asked() const {
    std::lock_guard<std::mutex> l(m_);
    return asked_;
  }
  int mostAtOnce() const { return most_; }
  std::string Url(const std::string& path) const { return server_.Url(path); }

 private:
  void Routes(httplib::Server& s) {
    s.Get("/apps.json", [this](const httplib::Request&, httplib::Response& r) {
      std::lock_guard<std::mutex> l(m_);
      // An empty text is the switch for a failing server: it answers 503 until another descriptor
      // is set.
      if (descriptor_.empty()) r.status = 503;
      else r.set_content(descriptor_, "application/json");
    });
    // /pic/NAME.jpg: a picture whose colour follows the name; "missing..." is 404.
    s.Get(R"(/pic/([A-Za-z0-9_]+)\.jpg)", [this](const httplib::Request& q, httplib::Response& r) {
      std::string name = q.matches[1];
      {
        // The lock ends with this block, before the sleep. Held through the whole handler, it
        // would let requests in one by one and mostAtOnce could never pass 1.
        std::lock_guard<std::mutex> l(m_);
        asked_.push_back(name);
      }
      int now = ++inFlight_;
      if (now > most_) most_ = now;
      // Keeps the request open long enough for a second one to overlap with it and be counted.
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
      // A test for the prefix at position 0. The name is already recorded above, so a missing
      // picture also counts as asked for.
      if (name.rfind("missing", 0) == 0) {
        r.status = 404;
      } else {
        // The sum wraps at 256. "ann" gives 3 * 40 + 97 = 217, so red is 217, green 38 and blue
        // 90; "b0" gives 80 + 98 = 178.
        auto c = static_cast<uint8_t>(name.size() * 40 + name[0]);
        r.set_content(Jpeg(c, static_cast<uint8_t>(255 - c), 90), "image/jpeg");
      }
      --inFlight_;
    });
    s.Get("/big.jpg", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(std::string(50 << 20, 'j'), "image/jpeg");
    });
    s.Get("/bomb.jpg", [](const httplib::Request&, httplib::Response& r) {
      // Static, so the 100 MiB of zeros are packed once, at the first request. The header below
      // makes the client unpack them, which turns a small body into a huge one.
      static const std::string bomb = vel::testing::Gzip(std::string(100 << 20, '\0'));
      r.set_header("Content-Encoding", "gzip");
      r.set_content(bomb, "image/jpeg");
    });
    s.Get("/text.jpg", [](const httplib::Request&, httplib::Response& r) { r.set_content("not a picture", "image/jpeg"); });
    s.Get("/wide.png", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(vel::testing::PngHead(3000, 1000), "image/png");
    });
    // Redirects to itself, so only the client's own limits end the request.
    s.Get("/loop", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/loop"); });
    s.Get("/endless", [](const httplib::Request&, httplib::Response& r) {
      // Each call offers another 16 KiB of spaces and never reports an end, so the answer lasts
      // until the client leaves. Leading spaces are valid in JSON, so the text does not look wrong
      // early.
      r.set_chunked_content_provider("application/json", [](size_t, httplib::DataSink& sink) {
        static const std::string block(16 << 10, ' ');
        return sink.write(block.data(), block.size());
      });
    });
  }

  // Guards descriptor_ and asked_. The server is declared after these members so that they exist
  // before a handler can run.
  mutable std::mutex m_;
  std::string descriptor_;
  std::vector<std::string> asked_;
  std::atomic<int> inFlight_{0}, most_{0};
  vel::testing::LoopbackServer server_{[this](httplib::Server& s) { Routes(s); }};  // last: stops first
};

// A descriptor of `version` listing apps by picture name (Id "com.<name>").
inline std::string Descriptor(int version, const std::vector<std::string>& names, const PromoServer& server) {
  // Names go into the text and the addresses unescaped, so they must fit the picture route:
  // letters, digits and underscores.
  std::string apps;
  for (const std::string& n : names) {
    if (!apps.empty()) apps += ",";
    // "self" takes the running app's id but keeps its own picture name, so "self" among the asked
    // names means that its picture was fetched.
    std::string id = n == "self" ? kOwn : "com." + n;
    apps += R"({"AppTitle": "App )" + n + R"(", "IconUrl": ")" + server.Url("/pic/" + n + ".jpg") + R"(", "Id": ")" +
            id + "\"}";
  }
  return R"({"Version": )" + std::to_string(version) + R"(, "AppsList-Android": [)" + apps + "]}";
}

class PromotionFixture : public vel::testing::EngineTest {
 protected:
  PromotionFixture() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id, suite and test name make the folder unique, so tests run side by side do not
    // touch each other's files. What an earlier run left under the same name is removed first.
    root = fs::temp_directory_path() /
           ("velmira-promo-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    fs::remove_all(root);
    fs::create_directories(root / "data");
    data = root / "data";
    engine.Provide<device::Folders>(std::make_shared<device::Folders>(data, root / "pictures"));
    auto decoder = std::make_shared<web::SdlPictureDecoder>();
    web = std::make_shared<web::CurlWeb>(decoder);
    web::ProvideWeb(engine, web);
    engine.Provide<web::PictureCodec>(std::make_shared<web::PictureCodec>(
        web::PictureCodec{decoder, std::make_shared<web::SdlJpegEncoder>()}));
    engine.device->packageId = kOwn;
    RegisterCrossPromoBehaviours(engine.registry);
    // The hub must exist before Instance() is used on the next line and in derived constructors.
    // Only the link of the rotating frame is set here; the other links are left to the tests that
    // need them.
    engine.Dispatch([] { AssignAdIds_Vek::Create(); });
    AssignAdIds_Vek::Instance().gifAdsDropboxLink = server.Url("/apps.json");
  }
  ~PromotionFixture() override {
    // With an error code remove_all does not throw on a file system error, which would end the
    // program if it left a destructor.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  bool Has(const std::string& file) const { return fs::exists(data / file); }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(data)) names.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted to be comparable with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Runs frames in real time until `done` or 10 s; false on the time-out.
  bool RunUntil(const std::function<bool()>& done, double limit = 10) {
    vel::testing::RunFramesUntil(engine, done, limit);
    // Asks the condition once more after the frames end, so `done` must bear being called again.
    return done();
  }

  PromoServer server;
  std::shared_ptr<web::CurlWeb> web;
  fs::path root, data;
};

}  // namespace vel::game::testing
