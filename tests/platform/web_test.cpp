// Web requests over libcurl against loopback servers: answers arrive on the frame
// loop, one per request, with the stated reason, within the request's timeout
// plus a second, while no frame takes over 50 ms.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/web/curl_web.h"
#include "platform/web/web.h"
#include "tests/platform/loopback.h"
#ifdef VELMIRA_HAVE_DESKTOP
#include "platform/capture/png.h"
#include "platform/desktop/capture.h"
#include "platform/web/sdl_picture_decoder.h"
#endif

namespace vel {
namespace {

using testing::ClosedPort;
using testing::Gzip;
using testing::PngHead;
using testing::SilentPeer;
using testing::TricklePeer;
using testing::LogCount;
using testing::LoopbackServer;
using testing::RawPeer;
using testing::RunFramesUntil;
using web::Failure;
using web::Kind;

constexpr double kFrameBudget = 0.050;

std::shared_ptr<web::PictureDecoder> Decoder() {
#ifdef VELMIRA_HAVE_DESKTOP
  return std::make_shared<web::SdlPictureDecoder>();
#else
  return nullptr;
#endif
}

// Every route the tests ask for.
void Routes(httplib::Server& s) {
  s.Get("/doc", [](const httplib::Request&, httplib::Response& r) { r.set_content("hello web", "text/plain"); });
  s.Get("/json", [](const httplib::Request&, httplib::Response& r) {
    r.set_content("{\"list\":[" + std::string(20000, '1') + "]}", "application/json");
  });
  s.Get("/binary", [](const httplib::Request&, httplib::Response& r) {
    r.set_content(std::string("\0\x01\xFF\0tail", 8), "application/octet-stream");
  });
  s.Get("/moved", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/doc"); });
  s.Get("/loop", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/loop"); });
  s.Get("/to-file", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("file:///etc/passwd"); });
  s.Get("/to-ftp", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("ftp://127.0.0.1/x"); });
  s.Get("/missing", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
  s.Get("/big", [](const httplib::Request&, httplib::Response& r) {
    r.set_content(std::string(10 << 20, 'b'), "application/octet-stream");
  });
  s.Get("/bomb", [](const httplib::Request&, httplib::Response& r) {
    static const std::string bomb = Gzip(std::string(10 << 20, '\0'));
    r.set_header("Content-Encoding", "gzip");
    r.set_content(bomb, "application/octet-stream");
  });
  s.Get("/bad-gzip", [](const httplib::Request&, httplib::Response& r) {
    r.set_header("Content-Encoding", "gzip");
    r.set_content("this was never compressed", "application/octet-stream");
  });
  s.Get("/endless", [](const httplib::Request&, httplib::Response& r) {
    r.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
      static const std::string block(16 << 10, 'e');
      return sink.write(block.data(), block.size());  // false once the client has gone
    });
  });
  s.Get("/huge.png", [](const httplib::Request&, httplib::Response& r) {
    r.set_content(PngHead(5000, 5000), "image/png");
  });
  s.Get("/broken.png", [](const httplib::Request&, httplib::Response& r) {
    r.set_content(PngHead(4, 4), "image/png");
  });
  s.Get("/art.svg", [](const httplib::Request&, httplib::Response& r) {
    r.set_content("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>", "image/svg+xml");
  });
  s.Post("/echo", [](const httplib::Request& q, httplib::Response& r) {
    r.set_content(q.get_header_value("Content-Type") + "|" + q.body, "text/plain");
  });
}

class WebTest : public ::testing::Test {
 protected:
  LoopbackServer server{Routes};  // outlives the engine and its transfers
  Engine engine;
  std::shared_ptr<web::CurlWeb> web = std::make_shared<web::CurlWeb>(Decoder());

  void SetUp() override { web::ProvideWeb(engine, web); }

  struct Answer {
    int calls = 0;
    bool insideCall = false;
    web::Response response;
    double seconds = -1;  // from the call to the answer
  };

  // Sends every request at once and runs frames until all are answered; answers
  // the slowest frame.
  double SendAll(std::vector<web::Request> requests, std::vector<Answer>& answers, double limitSeconds = 20) {
    answers.assign(requests.size(), {});
    auto start = std::chrono::steady_clock::now();
    bool inCall = false;
    for (size_t i = 0; i < requests.size(); ++i) {
      inCall = true;
      web->Send(std::move(requests[i]), [&answers, i, &inCall, start](const web::Response& r) {
        Answer& a = answers[i];
        a.insideCall = a.insideCall || inCall;
        ++a.calls;
        a.response = r;
        a.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      });
      inCall = false;
    }
    auto allAnswered = [&] {
      return std::all_of(answers.begin(), answers.end(), [](const Answer& a) { return a.calls > 0; });
    };
    double worst = RunFramesUntil(engine, allAnswered, limitSeconds);
    RunFramesUntil(engine, [] { return false; }, 0.1);  // a late second answer would show here
    return worst;
  }

  Answer SendOne(web::Request request, double* worst = nullptr) {
    std::vector<Answer> answers;
    double w = SendAll({std::move(request)}, answers);
    if (worst) *worst = w;
    return answers[0];
  }
};

web::Request Get(std::string url, Kind kind = Kind::Text, web::Limits limits = {}) {
  web::Request r;
  r.url = std::move(url);
  r.kind = kind;
  r.limits = limits;
  return r;
}

web::Limits Short() {
  web::Limits l;
  l.connectTimeoutMs = 2000;
  l.totalTimeoutMs = 2000;
  return l;
}

TEST_F(WebTest, GoodAnswersArriveOnTheFrameLoopWithTheirBodies) {
  web::Request post;
  post.method = web::Method::Post;
  post.url = server.Url("/echo");
  post.body = "{\"event\":\"start\"}";
  post.contentType = "application/json";
  post.limits = Short();
  std::vector<Answer> a;
  double worst = SendAll({Get(server.Url("/doc?token=secret"), Kind::Text, Short()),
                          Get(server.Url("/moved"), Kind::Text, Short()),
                          Get(server.Url("/json"), Kind::Text, Short()),
                          Get(server.Url("/binary"), Kind::Bytes, Short()), post},
                         a);
  for (auto& x : a) {
    EXPECT_EQ(x.calls, 1);
    EXPECT_FALSE(x.insideCall) << "never inside the call that asked";
    EXPECT_TRUE(x.response.ok()) << web::Describe(x.response.failure, x.response.status) << " " << x.response.detail;
    EXPECT_EQ(x.response.status, 200);
  }
  EXPECT_EQ(a[0].response.body, "hello web");
  EXPECT_EQ(a[1].response.body, "hello web") << "a redirect is followed";
  EXPECT_EQ(a[2].response.body, "{\"list\":[" + std::string(20000, '1') + "]}") << "a compressed answer is inflated";
  EXPECT_EQ(a[3].response.body, std::string("\0\x01\xFF\0tail", 8));
  EXPECT_EQ(a[4].response.body, "application/json|{\"event\":\"start\"}");
  EXPECT_LT(worst, kFrameBudget);
  EXPECT_EQ(web->pending(), 0u);
}

TEST_F(WebTest, EachFailureEndsInOneAnswerWithItsReasonWithinItsTimeLoggedOnceWithoutTheQuery) {
  SilentPeer silent;
  TricklePeer trickle;
  web::Limits slowLimit;  // the low-speed limit alone ends this one
  slowLimit.totalTimeoutMs = 30'000;
  slowLimit.lowSpeedBytesPerSecond = 100;
  slowLimit.lowSpeedSeconds = 2;
  web::Limits oneMb = Short();
  oneMb.maxBytes = 1 << 20;
  struct Case {
    const char* name;
    web::Request request;
    Failure want;
    int status;
    double within;  // seconds: the governing timeout plus one
  } cases[] = {
      {"silent server", Get(silent.peer.Url("/?token=secret"), Kind::Text, Short()), Failure::Timeout, 0, 3},
      {"a byte a second", Get(trickle.peer.Url("/?token=secret"), Kind::Text, Short()), Failure::Timeout, 0, 3},
      {"under the low-speed limit", Get(trickle.peer.Url("/slow"), Kind::Text, slowLimit), Failure::Timeout, 0, 3},
      {"10 MB against 1 MB", Get(server.Url("/big?token=secret"), Kind::Text, Short()), Failure::TooLarge, 200, 3},
      {"gzip inflating past the cap", Get(server.Url("/bomb"), Kind::Text, Short()), Failure::TooLarge, 200, 3},
      {"endless chunked body", Get(server.Url("/endless"), Kind::Bytes, oneMb), Failure::TooLarge, 200, 3},
      {"redirect loop", Get(server.Url("/loop"), Kind::Text, Short()), Failure::TooManyRedirects, 302, 3},
      {"redirect to file://", Get(server.Url("/to-file"), Kind::Text, Short()), Failure::RefusedScheme, 302, 3},
      {"redirect to ftp://", Get(server.Url("/to-ftp"), Kind::Text, Short()), Failure::RefusedScheme, 302, 3},
      {"file:// address", Get("file:///etc/passwd", Kind::Text, Short()), Failure::RefusedScheme, 0, 3},
      {"ftp:// address", Get("ftp://127.0.0.1/x?token=secret", Kind::Text, Short()), Failure::RefusedScheme, 0, 3},
      {"not found", Get(server.Url("/missing?token=secret"), Kind::Text, Short()), Failure::HttpStatus, 404, 3},
      {"nobody listening", Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", Kind::Text, Short()),
       Failure::Refused, 0, 3},
      {"claims gzip, is not", Get(server.Url("/bad-gzip"), Kind::Text, Short()), Failure::Decode, 200, 3},
      {"picture past the pixel cap", Get(server.Url("/huge.png"), Kind::Picture, Short()), Failure::TooLarge, 200, 3},
      {"picture that does not decode", Get(server.Url("/broken.png"), Kind::Picture, Short()), Failure::Decode, 200, 3},
      {"SVG as a picture", Get(server.Url("/art.svg"), Kind::Picture, Short()), Failure::Decode, 200, 3},
      {"text as a picture", Get(server.Url("/doc"), Kind::Picture, Short()), Failure::Decode, 200, 3},
  };
  std::vector<web::Request> requests;
  for (auto& c : cases) requests.push_back(c.request);
  std::vector<Answer> answers;
  double worst = SendAll(requests, answers);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const Answer& a = answers[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(a.calls, 1);
    EXPECT_FALSE(a.insideCall);
    EXPECT_EQ(a.response.failure, c.want) << web::Describe(a.response.failure, a.response.status) << " ("
                                          << a.response.detail << ")";
    if (c.status) {
      EXPECT_EQ(a.response.status, c.status);
    }
    EXPECT_LE(a.seconds, c.within);
    EXPECT_TRUE(a.response.body.empty() && a.response.picture.rgba.empty()) << "a failure carries no body";
    std::string line = "Web: GET " + web::LoggableUrl(c.request.url) + ": " + web::Describe(c.want, c.status);
    EXPECT_EQ(LogCount(engine, line), 1) << line;
  }
  EXPECT_LT(worst, kFrameBudget);
  EXPECT_EQ(LogCount(engine, "secret"), 0) << "queries are never logged";
  EXPECT_EQ(web->pending(), 0u);
}

TEST_F(WebTest, CancelAnswersCancelledAtTheNextFrameAndDropsTheConnection) {
  SilentPeer silent;
  int calls = 0;
  bool inCall = false;
  web::Response got;
  web::RequestId id = web->GetText(silent.peer.Url("/"), [&](const web::Response& r) {
    EXPECT_FALSE(inCall);
    ++calls;
    got = r;
  });
  RunFramesUntil(engine, [] { return false; }, 0.3);  // the transfer gets going
  inCall = true;
  EXPECT_TRUE(web->Cancel(id));
  inCall = false;
  EXPECT_EQ(calls, 0);
  engine.Step(0.01);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(got.failure, Failure::Cancelled);
  EXPECT_FALSE(web->Cancel(id)) << "answered already";
  RunFramesUntil(engine, [&] { return silent.hungUp > 0; }, 3);
  EXPECT_EQ(silent.hungUp, 1) << "the worker let the connection go";
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(LogCount(engine, "Web: GET " + silent.peer.Url("/") + ": cancelled"), 1);
}

TEST_F(WebTest, ShuttingDownMidRequestReturnsPromptlyAndHangsUp) {
  SilentPeer silent;
  auto own = std::make_unique<web::CurlWeb>();
  own->GetText(silent.peer.Url("/"), [](const web::Response&) {});
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  auto start = std::chrono::steady_clock::now();
  own.reset();
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
  for (int i = 0; i < 100 && silent.hungUp == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(silent.hungUp, 1);
}

#ifdef VELMIRA_HAVE_DESKTOP
// Pictures made by the game's own writers, served and decoded to RGBA.
TEST_F(WebTest, PngAndJpegArriveAsRgbaPixels) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("velmira-web-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::vector<uint8_t> png = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90};  // 3x2
  std::vector<uint8_t> jpg(16 * 16 * 3);
  for (size_t i = 0; i < jpg.size(); i += 3) jpg[i] = 200, jpg[i + 1] = 40, jpg[i + 2] = 90;
  ASSERT_TRUE(capture::WritePng((dir / "p.png").string(), capture::Picture{3, 2, png}));
  ASSERT_TRUE(WriteJPG((dir / "p.jpg").string(), jpg, 16, 16, 95));
  auto read = [&](const char* name) {
    std::ifstream in(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  std::map<std::string, std::string> files = {{"/p.png", read("p.png")}, {"/p.jpg", read("p.jpg")}};
  fs::remove_all(dir);
  LoopbackServer pictures([&](httplib::Server& s) {
    for (auto& [path, bytes] : files)
      s.Get(path, [bytes = bytes](const httplib::Request&, httplib::Response& r) {
        r.set_content(bytes, "application/octet-stream");
      });
  });
  web::Limits exact = Short();
  exact.maxPixels = 16 * 16;  // the cap itself is allowed
  std::vector<Answer> a;
  double worst = SendAll({Get(pictures.Url("/p.png"), Kind::Picture, Short()),
                          Get(pictures.Url("/p.jpg"), Kind::Picture, exact)},
                         a);
  ASSERT_TRUE(a[0].response.ok()) << a[0].response.detail;
  ASSERT_TRUE(a[1].response.ok()) << a[1].response.detail;
  const web::Picture& p = a[0].response.picture;
  ASSERT_EQ(p.width, 3);
  ASSERT_EQ(p.height, 2);
  for (size_t px = 0; px < 6; ++px) {
    EXPECT_EQ(std::vector<uint8_t>(p.rgba.begin() + px * 4, p.rgba.begin() + px * 4 + 3),
              std::vector<uint8_t>(png.begin() + px * 3, png.begin() + px * 3 + 3))
        << "pixel " << px;
    EXPECT_EQ(p.rgba[px * 4 + 3], 255);
  }
  const web::Picture& j = a[1].response.picture;
  ASSERT_EQ(j.width, 16);
  ASSERT_EQ(j.height, 16);
  EXPECT_NEAR(j.rgba[0], 200, 8);
  EXPECT_NEAR(j.rgba[1], 40, 8);
  EXPECT_NEAR(j.rgba[2], 90, 8);
  EXPECT_TRUE(a[0].response.body.empty()) << "the encoded bytes are not kept";
  EXPECT_LT(worst, kFrameBudget);
}
#endif

// ---- the pieces that need no network ---------------------------------------------

TEST(WebPieces, PictureHeadersStateFormatAndSize) {
  std::string jpeg = std::string("\xFF\xD8\xFF\xE0\x00\x04\x00\x00", 8) +          // SOI, APP0 of 2 bytes
                     std::string("\xFF\xFF\xC2\x00\x0B\x08\x01\x2C\x02\x58\x03", 11);  // fill, SOF2 600x300
  struct Case {
    const char* name;
    std::string bytes;
    web::PictureFormat format;
    uint32_t w, h;
  } cases[] = {
      {"png", PngHead(640, 480), web::PictureFormat::Png, 640, 480},
      {"png cut short", PngHead(640, 480).substr(0, 20), web::PictureFormat::Png, 0, 0},
      {"progressive jpeg after APP0", jpeg, web::PictureFormat::Jpeg, 600, 300},
      {"jpeg without a frame", std::string("\xFF\xD8\xFF\xDA\x00\x02", 6), web::PictureFormat::Jpeg, 0, 0},
      {"jpeg segment running past the end", std::string("\xFF\xD8\xFF\xE0\xFF\xF0", 6), web::PictureFormat::Jpeg, 0,
       0},
      {"svg", "<svg width=\"10\" height=\"10\"/>", web::PictureFormat::Unknown, 0, 0},
      {"empty", "", web::PictureFormat::Unknown, 0, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t w = 7, h = 7;
    EXPECT_EQ(web::ReadPictureHeader(c.bytes, w, h), c.format);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
  }
}

// A decoder that answers a fixed picture and counts its calls.
struct ScriptedDecoder : web::PictureDecoder {
  int calls = 0;
  int w = 2, h = 2;
  bool Decode(std::string_view, web::PictureFormat, web::Picture& out, std::string&) override {
    ++calls;
    out.width = w;
    out.height = h;
    out.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    return true;
  }
};

TEST(WebPieces, ThePixelCapIsCheckedBeforeDecodingAndTheDecodedSizeMustMatchTheHeader) {
  ScriptedDecoder d;
  web::Picture out;
  std::string detail;
  EXPECT_EQ(web::DecodePicture(&d, PngHead(4097, 4096), web::kDefaultMaxPixels, out, detail),
            web::PictureVerdict::TooManyPixels);
  EXPECT_EQ(d.calls, 0) << "a picture past the cap is never decoded";
  EXPECT_EQ(web::DecodePicture(&d, PngHead(2, 2), web::kDefaultMaxPixels, out, detail), web::PictureVerdict::Ok);
  EXPECT_EQ(out.rgba.size(), 16u);
  d.w = 4000;  // a header saying 2x2 over data that is bigger
  EXPECT_EQ(web::DecodePicture(&d, PngHead(2, 2), web::kDefaultMaxPixels, out, detail),
            web::PictureVerdict::Undecodable);
  EXPECT_TRUE(out.rgba.empty());
  EXPECT_EQ(web::DecodePicture(nullptr, PngHead(2, 2), web::kDefaultMaxPixels, out, detail),
            web::PictureVerdict::Undecodable)
      << "no decoder: " << detail;
}

TEST(WebPieces, LoggedAddressesLoseQueryFragmentAndCredentials) {
  std::pair<const char*, const char*> cases[] = {
      {"https://ads.example/v1/config?key=abc&user=7", "https://ads.example/v1/config"},
      {"http://host/page#frag?x", "http://host/page"},
      {"https://user:pass@host:8443/a?b", "https://host:8443/a"},
      {"http://host/path/with@sign", "http://host/path/with@sign"},
      {"ftp://host/file", "ftp://host/file"},
      {"http://host/\x1b[31m", "http://host/\\x1b[31m"},
  };
  for (auto& [in, want] : cases) EXPECT_EQ(web::LoggableUrl(in), want) << in;
}

}  // namespace
}  // namespace vel
