// The single-app windows and the more-apps page against a loopback server: their
// cache and pictures as lists change, the gate of the remote settings, the buttons
// they bind, and the small promotion pieces.
#ifdef VELMIRA_HAVE_DESKTOP
#include "game/crosspromo/promo_lists.h"

#include <fstream>

#include "platform/remote/fixed_remote_settings.h"
#include "tests/game/crosspromo/promo_fixture.h"

namespace vel::game::testing {
namespace {

// Tests three groups of promotion parts. PromoListsTest loads NativeAdsHandler and, when withSelf
// is set, SelfCrossPromotionHandler; MoreAppsTest builds a page whose static rows give way to a
// downloaded list; PromoPiecesTest needs no server. Between two starts in one test the data folder
// and the server's record of asked pictures remain, so later counts include the earlier ones. The
// handlers' _updatesChecked flags also outlive a scene and are cleared by hand before a load that
// must fetch.
constexpr const char* kStore = "https://play.google.com/store/apps/details?id=";

std::string Read(const fs::path& p) {
  // Binary mode keeps the bytes as stored, which the exact comparisons need. A file that is not
  // there reads as an empty string.
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// `to` is not included: Names("a", 0, 3) gives a0, a1, a2.
std::vector<std::string> Names(const std::string& prefix, int from, int to) {
  std::vector<std::string> v;
  for (int i = from; i < to; ++i) v.push_back(prefix + std::to_string(i));
  return v;
}

class PromoListsTest : public PromotionFixture {
 protected:
  PromoListsTest() {
    AssignAdIds_Vek& hub = AssignAdIds_Vek::Instance();
    // All three links lead to the same route, so one SetDescriptor feeds each list that is loaded.
    hub.nativeAdsLink = hub.loadingScreenLink = hub.moreAppsLink = server.Url("/apps.json");
    // Opens the gate for these tests. With it off, the lists load only when the remote settings
    // turn ads on.
    hub.TestingInEditor = true;
    AddScene("Lists", [this](Scene& s) {
      GameObject* host = s.CreateObject("Native");
      native = host->AddComponent<NativeAdsHandler>();
      native->logOn = true;
      native->storeDetails = kStore;
      native->PromoImage = s.CreateObject("NativePromo", host);
      native->PromoImage->AddComponent<Image>();
      native->PlayBtn = s.CreateObject("NativePlay", native->PromoImage)->AddComponent<Button>();
      // Read when the scene is built, so a test sets withSelf before Start. Otherwise `self` stays
      // null.
      if (!withSelf) return;
      host = s.CreateObject("Self");
      self = host->AddComponent<SelfCrossPromotionHandler>();
      self->storeDetails = kStore;
      self->PromoImage = s.CreateObject("SelfWindow", host);
      self->picture = s.CreateObject("SelfPicture", self->PromoImage)->AddComponent<Image>();
      self->PlayBtn = s.CreateObject("SelfPlay", self->PromoImage)->AddComponent<Button>();
      self->OkBtn = s.CreateObject("SelfOk", self->PromoImage)->AddComponent<Button>();
    });
  }
  // A start of the game: the data folder is kept, the run's "fetched" flags are new.
  void Start() {
    // The accessors return references to flags kept outside the scene's objects, so loading a
    // scene does not clear them. Left true, they would stop the second start from looking for a
    // newer list.
    NativeAdsHandler::_updatesChecked() = SelfCrossPromotionHandler::_updatesChecked() =
        MoreAppsHandler::_updatesChecked() = false;
    Load("Lists");
  }
  // Until the server was asked for `asked` pictures and the last of them is in.
  bool Settle(size_t asked) {
    // Counts from the start of the test, not of this load: after six pictures, a second start that
    // fetches four more waits for 10.
    bool ok = RunUntil([&] { return server.asked().size() >= asked; });
    // The server records a name when the request arrives, before it answers. The condition is
    // never true, so frames run for the full 0.3 s and the last picture can be stored.
    vel::testing::RunFramesUntil(engine, [] { return false; }, 0.3);
    return ok;
  }
  NativeAdsHandler* native = nullptr;
  SelfCrossPromotionHandler* self = nullptr;
  bool withSelf = false;
};

TEST_F(PromoListsTest, ANewerListWithFewerAppsDropsThePicturesPastItAndFetchesTheRestAgain) {
  server.SetDescriptor(Descriptor(1, Names("a", 0, 6), server));
  Start();
  ASSERT_TRUE(Settle(6));
  EXPECT_TRUE(Logged("NativeAds: First time file load"));
  // Six pictures and the list itself.
  EXPECT_EQ(Files().size(), 7u);
  std::string newer = Descriptor(2, Names("b", 0, 4), server);
  server.SetDescriptor(newer);
  Start();  // shows the cached list, then finds the newer one
  ASSERT_TRUE(Settle(10));
  EXPECT_EQ(Read(data / "Nimbrel_NativeAds.json"), newer);
  // Pictures 4 and 5 of the older list are gone, as the newer one has only four apps.
  EXPECT_EQ(Files(), (std::vector<std::string>{"NativeAds_0.png", "NativeAds_1.png", "NativeAds_2.png",
                                               "NativeAds_3.png", "Nimbrel_NativeAds.json"}));
  std::vector<std::string> asked = server.asked();
  // The first six names belong to the first start, so the comparison begins after them.
  EXPECT_EQ(std::vector<std::string>(asked.begin() + 6, asked.end()), Names("b", 0, 4));
  // "b0" gives red 2 * 40 + 98 = 178 and green 77. The bytes equal the JPEG the server sent, so
  // the picture is stored as received in spite of its .png name.
  EXPECT_EQ(Read(data / "NativeAds_0.png"), Jpeg(static_cast<uint8_t>(2 * 40 + 'b'), static_cast<uint8_t>(255 - (2 * 40 + 'b')), 90));
  EXPECT_EQ(native->id.substr(0, 5), "com.b");
}

TEST_F(PromoListsTest, TheSameVersionAgainChangesNothing) {
  std::string text = Descriptor(4, Names("a", 0, 3), server);
  server.SetDescriptor(text);
  Start();
  ASSERT_TRUE(Settle(3));
  // Taken before the second start: an equal time afterwards shows that the file was not written
  // again.
  auto written = fs::last_write_time(data / "Nimbrel_NativeAds.json");
  Start();
  std::string shown;
  ASSERT_TRUE(RunUntil([&] { return Logged("NativeAds: Downloaded version is not new."); }));
  // The id is noted once the version has been compared, and the frames that follow would reveal a
  // late change of the shown app.
  shown = native->id;
  Frames(30);
  EXPECT_EQ(server.asked().size(), 3u);
  EXPECT_EQ(fs::last_write_time(data / "Nimbrel_NativeAds.json"), written);
  EXPECT_EQ(native->id, shown);
  EXPECT_TRUE(Shown("NativePromo"));
}

TEST_F(PromoListsTest, AListOfOnlyTheRunningAppShowsNothingAndBindsNothing) {
  server.SetDescriptor(Descriptor(1, {"self"}, server));
  Start();
  ASSERT_TRUE(RunUntil([&] { return Logged("NativeAds: First time file load"); }));
  Frames(30);
  EXPECT_FALSE(Shown("NativePromo"));
  // No listener at all, so a tap could not open a page for an app that was never chosen.
  EXPECT_EQ(native->PlayBtn->onClick.listenerCount(), 0);
  EXPECT_TRUE(server.asked().empty());
}

TEST_F(PromoListsTest, PicturesThatCannotBeShownAreNotStored) {
  server.SetDescriptor(R"({"Version": 1, "AppsList-Android": [
    {"Id": "com.big", "IconUrl": ")" + server.Url("/big.jpg") + R"("},
    {"Id": "com.text", "IconUrl": ")" + server.Url("/text.jpg") + R"("},
    {"Id": "com.none"},
    {"Id": "com.gone", "IconUrl": ")" + server.Url("/pic/missing.jpg") + R"("},
    {"Id": "com.ann", "IconUrl": ")" + server.Url("/pic/ann.jpg") + R"("}]})");
  Start();
  // Only the /pic/ route records names, so of the five entries just "missing" and "ann" are
  // counted here.
  ASSERT_TRUE(Settle(2));
  ASSERT_TRUE(RunUntil([&] { return Shown("NativePromo"); }));
  // The four failures are the oversized body, the text that is no picture, the entry without an
  // address and the 404.
  EXPECT_EQ(LogCount("NativeAds: Failded to load image"), 4);
  EXPECT_TRUE(Logged("NativeAds: picture 1 dropped"));
  // The picture keeps its place in the list, 4, although none of the four before it was stored.
  EXPECT_EQ(Files(), (std::vector<std::string>{"NativeAds_4.png", "Nimbrel_NativeAds.json"}));
}

TEST_F(PromoListsTest, TheListsLoadOnlyWithAdsOnOrWhileTesting) {
  AssignAdIds_Vek::Instance().TestingInEditor = false;
  server.SetDescriptor(Descriptor(1, {"ann"}, server));
  Start();
  Wait(1);
  EXPECT_TRUE(server.asked().empty());
  EXPECT_FALSE(Shown("NativePromo"));
  // The cast is unchecked and relies on the engine of these tests serving FixedRemoteSettings.
  ASSERT_TRUE(static_cast<remote::FixedRemoteSettings&>(engine.Service<remote::RemoteSettings>())
                  .Set(R"({"showAds": true})"));
  // A second start is needed, as it clears the flags and loads the scene under the new setting.
  Start();
  ASSERT_TRUE(RunUntil([&] { return Shown("NativePromo"); }));
}

TEST_F(PromoListsTest, TheSelfPromotionsButtonsBothOpenTheAppsPage) {
  withSelf = true;
  std::string text = Descriptor(1, {"ann"}, server);
  server.SetDescriptor(text);
  Start();
  // Waits for the picture as well as the window, since the checks below read the sprite and tap
  // buttons inside the window.
  ASSERT_TRUE(RunUntil([&] { return self->picture->sprite && Shown("SelfWindow"); }));
  EXPECT_TRUE(Logged("SelfCrossPromo: " + text.substr(0, 30)));
  EXPECT_EQ(self->picture->sprite->path, "crosspromo/SelfCrossPromo_0.png");
  Tap("SelfPlay");
  Tap("SelfOk");
  // Two taps give the same address twice, one from each button.
  EXPECT_EQ(engine.device->openedUrls, (std::vector<std::string>(2, std::string(kStore) + "com.ann")));
}

// ---- The more-apps page -----------------------------------------------------------

class MoreAppsTest : public PromotionFixture {
 protected:
  MoreAppsTest() {
    AssignAdIds_Vek::Instance().moreAppsLink = server.Url("/apps.json");
    AddScene("More", [this](Scene& s) {
      GameObject* page = s.CreateObject("Page");
      GameObject* content = s.CreateObject("Content", page);
      GameObject* row = s.CreateObject("Row", page);
      auto* view = row->AddComponent<ItemView>();
      view->icon = s.CreateObject("Icon", row)->AddComponent<Image>();
      view->appName = s.CreateObject("Name", row)->AddComponent<Text>();
      view->btn = s.CreateObject("Get", row)->AddComponent<Button>();
      // The row is the template for the list's items and stays hidden itself; the visible rows are
      // children of Content.
      row->SetActive(false);
      list = page->AddComponent<MoreAppsScrollController>();
      list->_itemPrefab = row;
      list->_fitter = content;
      auto* items = page->AddComponent<ItemLoader>();
      // The static list names the running app too, and the iOS list has an entry of its own.
      // Neither may appear among the rows, so only "Static one" is expected.
      items->AndroidApps = {{nullptr, "Static one", "com.static"}, {nullptr, "Us", kOwn}};
      items->IosApps = {{nullptr, "iOS", "ios.app"}};
      handler = page->AddComponent<MoreAppsHandler>();
      handler->list = list;
      handler->storeDetails = kStore;
    });
  }
  // Destroyed rows are passed over, so a replaced row that is still among the children does not
  // count.
  std::vector<std::string> Rows() const {
    std::vector<std::string> names;
    for (const auto& child : list->_fitter->children())
      if (!child->destroyed()) names.push_back(child->GetComponent<ItemView>()->appName->text);
    return names;
  }
  MoreAppsScrollController* list = nullptr;
  MoreAppsHandler* handler = nullptr;
};

TEST_F(MoreAppsTest, StaticRowsGiveWayToTheDownloadedListWithoutTheRunningApp) {
  server.SetDescriptor(Descriptor(1, {"ann", "self", "bo"}, server));
  // The flag may still be set by an earlier test in the same process, and the list would then not
  // be fetched.
  MoreAppsHandler::_updatesChecked() = false;
  Load("More");
  Frames(1);
  EXPECT_EQ(Rows(), std::vector<std::string>{"Static one"});
  // The static list yields one row, so a count of two can only come from the download.
  ASSERT_TRUE(RunUntil([&] { return list->ItemCount() == 2; }));
  Frames(1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"App ann", "App bo"}));
  EXPECT_TRUE(Has("Nimbrel_MoreApps.json"));
  // The page leaves the running app out of its rows only, so its picture comes too.
  EXPECT_EQ(server.asked(), (std::vector<std::string>{"ann", "self", "bo"}));
  auto* second = list->_fitter->children().back().get();
  // The y axis points up, so the later row must have the smaller value to stand below the first.
  EXPECT_LT(second->transform.localPosition.y, list->_fitter->children().front()->transform.localPosition.y);
  ASSERT_TRUE(second->GetComponent<ItemView>()->icon->sprite);
  second->GetComponent<ItemView>()->btn->Click();
  EXPECT_EQ(engine.device->openedUrls, std::vector<std::string>{std::string(kStore) + "com.bo"});
  Wait(0.2);
  // Once the downloaded list has taken over, the component that made the static rows is switched
  // off.
  EXPECT_FALSE(handler->gameObject()->GetComponent<ItemLoader>()->enabled());
}

TEST_F(MoreAppsTest, WithoutALinkOnlyTheStaticRowsShow) {
  AssignAdIds_Vek::Instance().moreAppsLink.clear();
  Load("More");
  Wait(1);
  EXPECT_EQ(Rows(), std::vector<std::string>{"Static one"});
  EXPECT_TRUE(server.asked().empty());
}

class PromoPiecesTest : public vel::testing::EngineTest {
 protected:
  PromoPiecesTest() { RegisterCrossPromoBehaviours(engine.registry); }
};

TEST_F(PromoPiecesTest, EachStartOfThePanelsShowsTheNextOne) {
  AddScene("Panels", [](Scene& s) {
    auto* images = s.CreateObject("Host")->AddComponent<CrossPromotionImages>();
    for (int i = 0; i < 3; ++i) {
      images->CPImages.push_back(s.CreateObject("Panel" + std::to_string(i)));
      images->CPImages.back()->SetActive(false);
    }
  });
  std::vector<int> shown;
  // Four starts over three panels show the wrap: 1, 2, 0, then 1 again. The position has to
  // outlive the scene, as each start loads it anew.
  for (int start = 0; start < 4; ++start) {
    Load("Panels");
    Frames(3);
    for (int i = 0; i < 3; ++i)
      if (Shown("Panel" + std::to_string(i))) shown.push_back(i);
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 0, 1}));
}

TEST_F(PromoPiecesTest, TheLinkButtonOpensOnlyHttpsAddresses) {
  AddScene("Link", [](Scene& s) { s.CreateObject("Link")->AddComponent<CrossPromotionObj>(); });
  Load("Link");
  auto* link = Find("Link")->GetComponent<CrossPromotionObj>();
  for (const char* url : {"https://velmira-games.com/apps", "http://velmira-games.com/apps", "file:///etc/passwd"}) {
    link->url = url;
    link->CrossPromtionInvoke();
  }
  EXPECT_EQ(engine.device->openedUrls, std::vector<std::string>{"https://velmira-games.com/apps"});
  // The line is logged for all three addresses, so it tells of the press and not of an opened
  // page.
  EXPECT_EQ(LogCount("Goto The URL"), 3);
}

}  // namespace
}  // namespace vel::game::testing
#endif
