// Photos: the share and preview shots of the dress-up screen, their file names,
// the gallery shot and its permission, the diagnostic share and the error hook.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "game/photo/general_script.h"
#include "game/photo/photo_files.h"
#include "game/photo/take_img.h"
#include "platform/capture/capture_double.h"
#include "platform/capture/script_commands.h"
#include "platform/device/folders.h"
#include "platform/device/gallery.h"
#include "platform/device/wall_clock.h"
#include "tests/game/dressup/velmira_fixture.h"

namespace vel::testing {
namespace {

namespace fs = std::filesystem;

// Runs the photo code against a fixed picture, a clock set by hand, a gallery permission the test
// answers and folders of its own, then checks the files, shares, toasts and log lines that come
// out. A shot is started by a call or a tap and finishes some frames later, so each test steps
// frames before it looks at the results. File names come from the clock, which stands still unless
// a test moves it, so shots taken in one test share a name. The gallery tests add the permission
// step, which sits between the request and the capture.
std::vector<fs::path> FilesIn(const fs::path& dir) {
  std::vector<fs::path> out;
  // With an error code, a missing folder gives an empty walk where the plain constructor would
  // throw, so callers can simply expect an empty list.
  std::error_code ec;
  for (auto& e : fs::recursive_directory_iterator(dir, ec))
    if (e.is_regular_file()) out.push_back(e.path());
  return out;
}

// The free dress-up scene with a capture that answers a fixed picture, a data and
// a pictures folder of the test's own, a wall clock it sets and a gallery
// permission it answers.
class PhotoTest : public VelmiraTest {
 protected:
  // The doubles and folders are provided before the base SetUp runs, so whatever it loads already
  // finds them in place of the real services.
  void SetUp() override {
    // The process id and the test's name keep runs at the same time out of each other's folders.
    root = fs::temp_directory_path() / ("velmira-photo-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run may have left, since several tests compare the complete list of
    // files.
    fs::remove_all(root);
    // Only the data folder is made. The pictures folder is left out so that a test can tell
    // whether a save created it.
    fs::create_directories(root / "data");
    engine.device->persistentDataPath = (root / "data").string();
    engine.device->productName = "Velmira";
    engine.Provide<capture::SceneCapture>(camera);
    engine.Provide(std::make_shared<device::Folders>(root / "data", root / "pictures"));
    engine.Provide<device::WallClock>(clock);
    engine.Provide<device::GalleryPermission>(gallery);
    VelmiraTest::SetUp();
  }
  void TearDown() override { fs::remove_all(root); }
  // 8 March 2024, 09:05:07 local time.
  static double March8() {
    std::tm t{};
    // tm counts years from 1900 and months from 0, so 124 and 2 mean March 2024. A tm_isdst of -1
    // lets mktime work out summer time for the local zone.
    t.tm_year = 124, t.tm_mon = 2, t.tm_mday = 8, t.tm_hour = 9, t.tm_min = 5, t.tm_sec = 7, t.tm_isdst = -1;
    return static_cast<double>(std::mktime(&t));
  }
  fs::path root;
  std::shared_ptr<capture::FixedCapture> camera = std::make_shared<capture::FixedCapture>();
  // Member initialisers run before SetUp, so the clock already shows March8 when SetUp provides
  // it.
  std::shared_ptr<device::ManualWallClock> clock = std::make_shared<device::ManualWallClock>(March8());
  std::shared_ptr<device::ManualGallery> gallery = std::make_shared<device::ManualGallery>();
};

TEST(PhotoNames, StampsAreUnpaddedSoDifferentMomentsCollide) {
  // Without padding, 11 January and 1 November 2025 both give 2025111, and 01:02:03 gives 123, so
  // two moments months apart share one stamp.
  struct Case {
    int y, mo, d, h, mi, s;
    const char* stamp;
  } cases[] = {{2024, 3, 8, 9, 5, 7, "202438_957"}, {2025, 1, 11, 1, 2, 3, "2025111_123"},
               {2025, 11, 1, 1, 2, 3, "2025111_123"}, {2025, 12, 31, 23, 59, 59, "20251231_235959"}};
  for (const Case& c : cases) {
    std::tm t{};
    t.tm_year = c.y - 1900, t.tm_mon = c.mo - 1, t.tm_mday = c.d, t.tm_hour = c.h, t.tm_min = c.mi, t.tm_sec = c.s;
    EXPECT_EQ(game::DateStamp(t), c.stamp);
  }
  std::tm t{};
  t.tm_year = 124, t.tm_mon = 2, t.tm_mday = 8, t.tm_hour = 9, t.tm_min = 5, t.tm_sec = 7;
  // The gallery name pads its numbers, unlike the stamp above, and the {0} is literal text in the
  // file name, not a placeholder that gets filled.
  EXPECT_EQ(game::GalleryFileName("Velmira", t), "Velmira_Capture{0}_2024-03-08_09-05-07.png");
  EXPECT_EQ(game::GalleryAlbum("Velmira"), "Velmira Captures") << "a blank before Captures";
}

TEST_F(PhotoTest, TwoShareShotsInTheSameSecondWriteOneFileAndShareItTwice) {
  auto* gs = game::GeneralScript::_instance();
  ASSERT_NE(gs, nullptr);
  gs->TakeScreenShot();
  Frames(3);
  // New pixel values of the same size make the second shot a different picture, although its name
  // will be the same.
  camera->picture.rgb.assign(camera->picture.rgb.size(), 7);  // the second shot differs
  gs->TakeScreenShot();
  Frames(3);
  const fs::path file = root / "data" / "Tessaloft" / "TempImages202438_957.png";
  // The clock has not moved, so both shots carry the stamp 202438_957 and the second one replaces
  // the first.
  EXPECT_EQ(FilesIn(root / "data" / "Tessaloft"), std::vector<fs::path>{file});
  EXPECT_EQ(gs->imageFinalPath, file.string());
  ASSERT_EQ(engine.device->shares.size(), 2u);
  EXPECT_EQ(engine.device->shares[0], engine.device->shares[1]) << "both name the same file";
  EXPECT_NE(engine.device->shares[0].find(file.string()), std::string::npos);
  int w = 0, h = 0;
  // Reads the size back from the stored file, so a truncated or empty file fails here even though
  // the path is right.
  ASSERT_TRUE(capture::PngSize(file.string(), w, h));
  EXPECT_EQ(w, 54);
  EXPECT_EQ(h, 96);
}

// The camera button: the preview opens with the stored picture, and can be shared
// and closed again, so the player is never left on a bare screen.
TEST_F(PhotoTest, ThePreviewShotShowsTheStoredPictureAndItsCloseButtonLeadsBack) {
  auto* gs = game::GeneralScript::_instance();
  PastDescription();
  Tap("OkButton");
  Wait(1);
  // GoForSS is called directly in place of a tap, through Dispatch so that it runs within the
  // engine.
  engine.Dispatch([&] { game::DressUp::instance()->GoForSS(); });
  Frames(3);
  GameObject* panel = Find("PanelForImage");
  ASSERT_TRUE(panel->activeInHierarchy());
  EXPECT_FALSE(panel->GetChild(0)->activeSelf()) << "the flash child is off";
  EXPECT_EQ(gs->imageFinalPath, (root / "data" / "Tessaloft" / "TempImages202438_957.png").string());
  ASSERT_NE(d->CaptureImage->sprite, nullptr);
  // The preview is loaded from the file just written, so the player sees exactly the picture that
  // will be shared.
  EXPECT_EQ(d->CaptureImage->sprite->path, gs->imageFinalPath);
  EXPECT_EQ(d->CaptureImage->sprite->width, 54);
  // One short buzz for the one shot; opening the preview adds no second one.
  EXPECT_EQ(engine.device->vibrations, (std::vector<int>{50}));
  // Sharing from the preview sends the stored file and takes no new shot, so repeated taps give
  // identical shares.
  Tap("ShareAutoBtn");
  Tap("ShareAutoBtn");
  ASSERT_EQ(engine.device->shares.size(), 2u) << "the same single picture, twice";
  EXPECT_EQ(engine.device->shares[0], engine.device->shares[1]);
  Tap("CrossShotBtn");
  EXPECT_FALSE(panel->activeInHierarchy());
  EXPECT_TRUE(Find("SemiFinalGrid")->activeInHierarchy()) << "back to the review controls";
}

TEST_F(PhotoTest, AFailedCaptureClearsThePreviewAndSharesNothing) {
  auto* gs = game::GeneralScript::_instance();
  camera->fails = true;
  // A sprite is put in first, so that finding none afterwards proves the failed shot cleared it
  // and an old picture cannot pass for the new one.
  d->CaptureImage->sprite = engine.resources.LoadSprite("ui/star");
  gs->TakeAutoScreenShot();
  gs->TakeScreenShot();
  Frames(3);
  EXPECT_EQ(d->CaptureImage->sprite, nullptr);
  EXPECT_TRUE(engine.device->shares.empty());
  // A failed capture must not leave an empty or partial file behind.
  EXPECT_TRUE(FilesIn(root / "data").empty());
  // At least one line for each of the two shots, the preview and the share.
  EXPECT_GE(LogCount("Photo: the scene could not be captured"), 2);
  // An empty path and a path to no file both give a null sprite, so callers have to allow for
  // null.
  EXPECT_EQ(game::GeneralScript::LoadSprite(""), nullptr);
  EXPECT_EQ(game::GeneralScript::LoadSprite((root / "none.png").string()), nullptr);
}

// A gallery control with two objects it hides while it shoots.
class GalleryTest : public PhotoTest {
 protected:
  void SetUp() override {
    PhotoTest::SetUp();
    shot = static_cast<game::TakeImg*>(engine.FindBehaviour("TakeImg"));
    // The control is found by its type name and checked before use, so a scene without it stops
    // the test here with a clear message.
    ASSERT_NE(shot, nullptr) << "the preview's save control";
    hidden = shot->ToFlase;
    // With nothing to hide, AllShown would be true at any time and the checks on hiding would
    // prove nothing.
    ASSERT_FALSE(hidden.empty());
    // Switched on so that the later hiding is a visible change.
    for (GameObject* h : hidden) h->SetActive(true);
  }
  // Looks at each object's own flag, so a hidden parent does not count as the control having
  // hidden it.
  bool AllShown() const {
    for (GameObject* h : hidden)
      if (!h->activeSelf()) return false;
    return true;
  }
  game::TakeImg* shot = nullptr;
  std::vector<GameObject*> hidden;
};

TEST_F(GalleryTest, ARefusedPermissionChangesNothingButTheToast) {
  shot->CaptureScreenshot();
  Frames(1);
  // The answer arrives a frame after the request, as with a real permission dialog, so the control
  // has to wait for it before it hides or captures anything.
  gallery->Answer(false);
  Frames(3);
  EXPECT_TRUE(Logged("Toast: 您必须接受此权限才能将照片保存到库中。 (long)"));
  EXPECT_TRUE(AllShown());
  EXPECT_EQ(camera->frames, 0) << "nothing captured";
  EXPECT_TRUE(engine.device->vibrations.empty());
  EXPECT_FALSE(fs::exists(root / "pictures"));
  EXPECT_FALSE(Logged("Image Save To Gallery"));
}

TEST_F(GalleryTest, AGrantedPermissionWritesTheAlbumFileAndHidesTheControlsForAbout2s) {
  shot->CaptureScreenshot();
  Frames(1);
  gallery->Answer(true);
  EXPECT_TRUE(Logged("We have permission to access external storage!"));
  // Checked before any frame has passed: the controls must be gone by the time the picture is
  // taken, or they would appear in it.
  EXPECT_FALSE(AllShown()) << "hidden for the capture";
  Frames(3);
  const fs::path file = root / "pictures" / "Velmira Captures" / "Velmira_Capture{0}_2024-03-08_09-05-07.png";
  EXPECT_TRUE(fs::exists(file)) << file;
  EXPECT_EQ(shot->lastSaved, file.string());
  EXPECT_TRUE(Logged("Permission result: granted"));
  EXPECT_TRUE(Logged("Toast: Image Save To Gallery (long)"));
  EXPECT_EQ(engine.device->vibrations, (std::vector<int>{50}));
  // Together these two waits bracket the return of the controls: still hidden after 1.8 s, back by
  // about 2.2 s.
  Wait(1.8);
  EXPECT_FALSE(AllShown()) << "still hidden after the save";
  Wait(0.4);
  EXPECT_TRUE(AllShown());
}

TEST_F(GalleryTest, APictureThatCannotBeWrittenIsNotReportedAsSaved) {
  // SetUp has already made this folder, so the call changes nothing. The plain file written next
  // takes the name of the pictures folder, so the album folder inside it cannot be created and the
  // save fails.
  fs::create_directories(root);
  { std::ofstream(root / "pictures") << "a file where the folder should be"; }
  shot->CaptureScreenshot();
  Frames(1);
  gallery->Answer(true);
  Frames(3);
  // lastSaved is filled only by a successful write, so it can be used to tell whether a picture
  // really exists.
  EXPECT_TRUE(shot->lastSaved.empty());
  EXPECT_FALSE(Logged("Toast: Image Save To Gallery"));
  EXPECT_TRUE(Logged("Toast: The picture could not be saved to the gallery (long)"));
  Wait(2.2);
  EXPECT_TRUE(AllShown()) << "the controls come back all the same";
}

TEST_F(PhotoTest, TheDiagnosticShareWritesToTheCacheAndTheErrorHookLogsItsReport) {
  Load("Demo");
  Frames(2);
  EXPECT_EQ(Find("RewardedText")->GetComponent<Text>()->text, "0");
  // The reward is added to the stored Score and shown at once, without a frame in between.
  Tap("TestRewardButton");
  EXPECT_EQ(Find("RewardedText")->GetComponent<Text>()->text, "300");
  EXPECT_EQ(PlayerPrefs::GetInt("Score"), 300);
  Tap("TestShareButton");
  Frames(2);
  const fs::path file = root / "data" / "cache" / "shared img.png";
  EXPECT_TRUE(fs::exists(file));
  ASSERT_EQ(engine.device->shares.size(), 1u);
  // The share text is the message, a bar between blanks, and then the full path of the file.
  EXPECT_EQ(engine.device->shares[0], "Check My Progress | " + file.string());
  Tap("ShareScreenButton");
  Frames(3);
  ASSERT_EQ(engine.device->shares.size(), 2u) << "the scene's share shot";
  EXPECT_NE(engine.device->shares[1].find("/Tessaloft/TempImages202438_957.png"), std::string::npos);
  // The message is the first argument and the function the second, but the logged report names the
  // function first.
  game::GeneralScript::SendExceptionEmail("no adapter", "function not set");
  EXPECT_TRUE(Logged("Error report: function not set: no adapter"));
}

// The play-script check of written pictures, and how it fails.
TEST_F(PhotoTest, ExpectPictureFindsTheNewestPngAndTellsAFlatOne) {
  // Runs one script line in a fresh runner that knows the picture commands. It returns an empty
  // string on success and the failure message otherwise, so a test can compare the result
  // directly.
  auto run = [&](const std::string& line) {
    std::ostringstream out;
    ScriptRunner r(engine, out);
    for (auto& row : capture::PictureScriptCommands()) r.Add(row);
    ScriptResult res = r.RunText(line);
    return res.ok ? std::string() : res.message;
  };
  EXPECT_NE(run("expect picture Tessaloft").find("no picture in \"Tessaloft\""), std::string::npos);
  // Only the word varied may follow the folder; anything else gets the usage message.
  EXPECT_NE(run("expect picture Tessaloft flat").find("usage: expect picture FOLDER [varied]"), std::string::npos);
  // Two by two pixels at three bytes each make the 12 bytes, all of one value, so the picture has
  // a single colour.
  capture::Picture flat{2, 2, std::vector<uint8_t>(12, 90)};
  ASSERT_TRUE(game::SavePicture((root / "data" / "Tessaloft" / "a.png").string(), flat));
  EXPECT_EQ(run("expect picture Tessaloft"), "");
  EXPECT_NE(run("expect picture Tessaloft varied").find("\"a.png\" is all one colour"), std::string::npos);
  // The flat a.png stays in the folder, so the varied check can pass only if it judges the newer
  // shot alone.
  game::GeneralScript::_instance()->TakeScreenShot();
  Frames(3);
  EXPECT_EQ(run("expect picture Tessaloft varied"), "") << "the newest, the two-colour shot";
}

}  // namespace
}  // namespace vel::testing
