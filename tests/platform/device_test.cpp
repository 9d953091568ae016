// Device facts, folders and the names written into them, the gallery permission,
// the wall clock, what the headless device logs, and the facilities a run gets
// from its settings.
#include <sys/utsname.h>

#include <chrono>
#include <cstdlib>

#include "engine/parse.h"
#include "platform/device/device_facts.h"
#include "platform/device/facilities.h"
#include "platform/device/folders.h"
#include "platform/device/gallery.h"
#include "platform/device/wall_clock.h"
#include "platform/net/reachability.h"
#include "tests/harness/harness.h"
#include "tests/harness/program.h"

namespace vel::device {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

TEST(DeviceFacts, TheSettingsNameTheDevice) {
  RunSettings s;
  s.device_model = "Pixel 3a";
  s.device_os = "Android OS 8.1.0 / API-27 (OPM1.171019.011)";
  // The last argument is the file holding the firmware's product name. It doesn't exist here, so
  // the model can only come from the settings.
  DeviceFacts f = HostDeviceFacts(s, "com.velmira.dressup", "Velmira", "/nonexistent");
  EXPECT_EQ(f.model, "Pixel 3a");
  EXPECT_EQ(f.operatingSystem, "Android OS 8.1.0 / API-27 (OPM1.171019.011)");
  // Taken from the "API-27" part of the system's name.
  EXPECT_EQ(f.ApiLevel(), 27);
  EXPECT_EQ(f.packageId, "com.velmira.dressup");
  EXPECT_EQ(f.productName, "Velmira");
}

TEST(DeviceFacts, OtherwiseTheHostDoes) {
  TempFolder dir;
  utsname u{};
  ASSERT_EQ(::uname(&u), 0);
  struct Case {
    const char* firmwareName;  // null: no such file
    const char* model;
  };
  // The line end is trimmed from a real name. A missing file, an empty line and the firmware's
  // unfilled placeholder all give the general name.
  const Case cases[] = {
      {"ThinkPad X1 Carbon Gen 9\n", "ThinkPad X1 Carbon Gen 9"},
      {nullptr, "Linux PC"},
      {"\n", "Linux PC"},
      {"To be filled by O.E.M.\n", "Linux PC"},
  };
  for (const Case& c : cases) {
    // Each name overwrites the same file; "missing" is never written.
    fs::path file = c.firmwareName ? dir.Write("product_name", c.firmwareName) : dir.path / "missing";
    DeviceFacts f = HostDeviceFacts({}, "p", "n", file.string());
    EXPECT_EQ(f.model, c.model) << (c.firmwareName ? c.firmwareName : "(none)");
    // Built from the same uname call, so it holds on whatever machine runs the test. There is no
    // API number in it, hence level 0.
    EXPECT_EQ(f.operatingSystem, std::string("Linux ") + u.release + " / " + u.machine);
    EXPECT_EQ(f.ApiLevel(), 0);
  }
}

// ---- folders ------------------------------------------------------------------------

TEST(Folders, OnlyPlainNamesAreFileNames) {
  // Dots are refused only when they are the whole name, so "..hidden" and "a..b" pass, as do UTF-8
  // bytes above 0x7f.
  for (const char* ok : {"photo.jpg", "Look 1.png", "..hidden", "a..b", "\xe0\xa4\x95.png"})
    EXPECT_TRUE(IsPlainName(ok)) << ok;
  // Either kind of slash could lead to another folder; the last two hold control characters, a
  // newline and DEL.
  for (const char* bad : {"", ".", "..", "../x", "a/b", "/etc/passwd", "a\\b", "a\nb", "a\x7f"})
    EXPECT_FALSE(IsPlainName(bad)) << Printable(bad);
  // One byte more than the 255 that common Linux file systems allow in a name.
  EXPECT_FALSE(IsPlainName(std::string(256, 'a')));
}

TEST(Folders, FilesStayInsideTheirFolder) {
  TempFolder dir;
  Folders f(dir.path / "data", dir.path / "pics");
  // The pictures folder has to exist before the links can be put into it.
  fs::create_directories(dir.path / "pics");
  fs::create_directories(dir.path / "outside");
  fs::create_symlink(dir.path / "outside", dir.path / "pics" / "escape");
  // The target x.jpg is never made, so this link dangles and has to be refused even though there
  // is no file behind it.
  fs::create_symlink(dir.path / "outside" / "x.jpg", dir.path / "pics" / "link.jpg");
  struct Case {
    Folder folder;
    const char* subfolder;
    const char* file;
    const char* expected;  // relative to the temp dir; null: refused
  };
  const Case cases[] = {
      {Folder::Pictures, "Velmira", "look.jpg", "pics/Velmira/look.jpg"},
      {Folder::Pictures, "", "look.jpg", "pics/look.jpg"},
      {Folder::Pictures, "Velmira/2024/", "look.jpg", "pics/Velmira/2024/look.jpg"},
      {Folder::Data, "Tessaloft/TempImages", "a.png", "data/Tessaloft/TempImages/a.png"},
      {Folder::Cache, "", "ad.bin", "data/cache/ad.bin"},
      {Folder::Pictures, "", "../x.jpg", nullptr},
      {Folder::Pictures, "", "..", nullptr},
      {Folder::Pictures, "..", "x.jpg", nullptr},
      {Folder::Pictures, "a/../..", "x.jpg", nullptr},
      {Folder::Pictures, "/tmp", "x.jpg", nullptr},
      {Folder::Pictures, "a//b", "x.jpg", nullptr},
      {Folder::Pictures, "", "/etc/passwd", nullptr},
      {Folder::Pictures, "escape", "x.jpg", nullptr},  // a link to a folder outside
      {Folder::Pictures, "escape/new", "x.jpg", nullptr},  // not even made there
      {Folder::Pictures, "", "link.jpg", nullptr},     // a link to a file outside
  };
  // A trailing slash in the subfolder is accepted ("Velmira/2024/"), but an empty part in the
  // middle ("a//b") is refused.
  for (const Case& c : cases) {
    std::string error;
    // A refusal is an empty path with the reason in error; a path that is accepted has its folders
    // made already.
    fs::path got = f.FileIn(c.folder, c.subfolder, c.file, error);
    std::string what = std::string(c.subfolder) + " | " + c.file;
    if (c.expected) {
      EXPECT_EQ(got, dir.path / c.expected) << what << ": " << error;
      EXPECT_TRUE(fs::is_directory(got.parent_path())) << what << ": the folders are made";
    } else {
      EXPECT_TRUE(got.empty()) << what << " gave " << got;
      EXPECT_FALSE(error.empty()) << what;
    }
  }
  // A refusal that came only after making the folders would leave "new" here, through the "escape"
  // link.
  EXPECT_TRUE(fs::is_empty(dir.path / "outside")) << "nothing made outside";
  // Where "../x.jpg" would have landed, seen from pics.
  EXPECT_FALSE(fs::exists(dir.path / "x.jpg"));
}

TEST(Folders, TheCacheIsMadeOnFirstUse) {
  TempFolder dir;
  Folders f(dir.path / "data", dir.path / "pics");
  // Constructing Folders alone must not make the cache; the call to Cache() below does.
  EXPECT_FALSE(fs::exists(dir.path / "data" / "cache"));
  EXPECT_EQ(f.Cache(), dir.path / "data" / "cache");
  EXPECT_TRUE(fs::is_directory(dir.path / "data" / "cache"));
}

TEST(Folders, ThePicturesFolderFollowsTheSettingsThenXdg) {
  TempFolder dir;
  const std::string home = (dir.path / "home").string();
  // Read when no configuration folder is given: the place is then .config under the home folder.
  dir.Write("home/.config/user-dirs.dirs",
            "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  // An absolute path with escaped quotes, which have to come out as plain ones.
  dir.Write("cfg/user-dirs.dirs", "XDG_PICTURES_DIR=\"/srv/photos of \\\"us\\\"\"\n");
  // The first value is neither absolute nor under $HOME; the second only begins with the same
  // letters as $HOME and names another variable.
  dir.Write("odd/user-dirs.dirs", "XDG_PICTURES_DIR=\"relative/pics\"\nXDG_PICTURES_DIR=\"$HOMEWORK/x\"\n");
  RunSettings named;
  named.pictures_dir = "/media/card/DCIM";
  struct Case {
    RunSettings settings;
    UserEnvironment env;
    std::string expected;
  };
  // The order is the settings, then the environment's pictures folder, then user-dirs.dirs, then
  // Pictures under the home folder, and with no home Pictures under the data folder. A relative
  // path in the environment is passed over, so that case goes on to the file and finds Bilder.
  const Case cases[] = {
      {named, {home, "", "/env/pics"}, "/media/card/DCIM"},
      {{}, {home, "", "/env/pics"}, "/env/pics"},
      {{}, {home, "", ""}, home + "/Bilder"},
      {{}, {home, (dir.path / "cfg").string(), ""}, "/srv/photos of \"us\""},
      {{}, {home, (dir.path / "odd").string(), ""}, home + "/Pictures"},  // neither form: ignored
      {{}, {home, "", "relative"}, home + "/Bilder"},
      {{}, {(dir.path / "nohome").string(), "", ""}, (dir.path / "nohome" / "Pictures").string()},
      {{}, {"", "", ""}, "/data/Pictures"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PicturesFolder(c.settings, c.env, "/data"), fs::path(c.expected))
        << c.env.home << " | " << c.env.xdgConfigHome << " | " << c.env.xdgPicturesDir;
}

// ---- the gallery permission, the clock, the headless device ---------------------------

using DeviceTest = testing::EngineTest;

TEST_F(DeviceTest, TheGalleryAnswersAsTheSettingsSay) {
  struct Case {
    GalleryPolicy policy;
    Permission before, asking, after;
    bool granted;
  };
  // With Ask the request is pending until it is answered with a no, and then the status returns to
  // NotAsked rather than Denied.
  const Case cases[] = {
      {GalleryPolicy::Grant, Permission::Granted, Permission::Granted, Permission::Granted, true},
      {GalleryPolicy::Deny, Permission::Denied, Permission::Denied, Permission::Denied, false},
      {GalleryPolicy::Ask, Permission::NotAsked, Permission::Pending, Permission::NotAsked, false},
  };
  for (const Case& c : cases) {
    SettingsGallery g(engine, c.policy);
    EXPECT_EQ(g.Status(), c.before);
    std::vector<bool> answers;
    // The callback only records, so the vector shows both when the answer came and that it came
    // exactly once.
    g.Request([&](bool granted) { answers.push_back(granted); });
    EXPECT_EQ(g.Status(), c.asking) << Describe(c.before);
    EXPECT_TRUE(answers.empty()) << "answered on the frame loop";
    // The answer is delivered while frames run, so without these it would never arrive.
    Frames(2);
    EXPECT_EQ(answers, std::vector<bool>{c.granted}) << Describe(c.before);
    EXPECT_EQ(g.Status(), c.after) << Describe(c.before);
  }
}

TEST(WallClock, TheOffsetMovesNow) {
  auto now = [] { return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(); };
  SystemWallClock later(43200);
  // The clock moves on while the test runs, so the reading is held between one taken before and
  // one taken after, each moved by 43200 s (12 hours).
  double before = now(), read = later.Now(), after = now();
  EXPECT_GE(read, before + 43200);
  EXPECT_LE(read, after + 43200);
}

TEST(WallClock, DatesAreLocal) {
  // Copied into a string because setenv may invalidate the pointer getenv returned.
  std::string saved = std::getenv("TZ") ? std::getenv("TZ") : "";
  // Tells an unset TZ from an empty one, so that the end of the test can restore either.
  bool had = std::getenv("TZ") != nullptr;
  ::setenv("TZ", "UTC0", 1);  // POSIX forms: no time zone files needed
  ::tzset();
  EXPECT_EQ(LocalDateOf(1700000000), (LocalDate{2023, 11, 14}));  // 22:13 UTC
  ::setenv("TZ", "IST-5:30", 1);  // UTC+5:30: already the next day
  ::tzset();
  // 22:13 UTC plus 5:30 is 03:43 on the 15th. In the POSIX form the minus sign means east of
  // Greenwich.
  EXPECT_EQ(LocalDateOf(1700000000), (LocalDate{2023, 11, 15}));
  // A day earlier is 22:13 UTC on the 13th, which in this zone is already the 14th.
  EXPECT_EQ(ManualWallClock(1700000000 - 86400).Today(), (LocalDate{2023, 11, 14}));
  // TZ belongs to the whole process, so it is put back for the tests that follow, and tzset makes
  // the C library read it again.
  if (had) ::setenv("TZ", saved.c_str(), 1);
  else ::unsetenv("TZ");
  ::tzset();
}

TEST_F(DeviceTest, TheHeadlessDeviceLogsVibrationsAndShares) {
  engine.device->Vibrate(50);
  // The text is passed first and the file second, while the log line puts the file first.
  engine.device->Share("Look at my outfit!", "/data/Tessaloft/look.jpg");
  EXPECT_TRUE(Logged("Vibrate: 50 ms"));
  EXPECT_TRUE(Logged("Share: /data/Tessaloft/look.jpg | Look at my outfit!"));
  EXPECT_EQ(engine.device->vibrations, std::vector<int>{50});
  EXPECT_EQ(engine.device->shares.size(), 1u);
}

TEST_F(DeviceTest, ARunGetsItsFacilitiesFromItsSettings) {
  TempFolder dir;
  // Set before ProvidePlatform, because the data folder checked below is taken from the device.
  engine.device->persistentDataPath = (dir.path / "data").string();
  RunSettings s;
  s.offline = true;
  s.device_model = "Pixel 3a";
  s.pictures_dir = (dir.path / "pics").string();
  s.gallery_permission = GalleryPolicy::Deny;
  // One day back, in seconds.
  s.clock_offset_s = -86400;
  s.remote_settings_url = "https://example.com/remote.json";
  ProvidePlatform(engine, s, "com.example", "Example");
  // The settings are provided as a service too, so later code can look up values such as this
  // address.
  EXPECT_EQ(engine.Service<RunSettings>().remote_settings_url, "https://example.com/remote.json");
  // Offline in the settings means no network, whatever the host is connected to.
  EXPECT_EQ(engine.Service<net::Reachability>().Current(), net::Network::None);
  EXPECT_EQ(engine.Service<DeviceFacts>().model, "Pixel 3a");
  EXPECT_EQ(engine.Service<DeviceFacts>().packageId, "com.example");
  EXPECT_EQ(engine.Service<Folders>().Pictures(), dir.path / "pics");
  EXPECT_EQ(engine.Service<Folders>().Data(), dir.path / "data");
  EXPECT_EQ(engine.Service<GalleryPermission>().Status(), Permission::Denied);
  double yesterday = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() - 86400;
  // The expected time is read after the facilities were set up; 60 seconds leave room for a slow
  // machine and are still far less than the day's offset.
  EXPECT_NEAR(engine.Service<WallClock>().Now(), yesterday, 60);
}

}  // namespace
}  // namespace vel::device
