// What the desktop refuses: content names that could leave their folder; and
// which file a content name finds. (Links: tests/engine/url_test.cpp.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/desktop/content_files.h"

namespace vel::desktop {
namespace {

namespace fs = std::filesystem;

// Checks names against a table through IsSafeContentName, then runs FindContentFile over real
// files on disk. The lookup tests share a fixture holding two root paths under a temporary base;
// each test fills them with Touch before asking for a name. A refused name and a missing file both
// give an empty string, so the refusal test puts a real file where the bad names point.
TEST(DesktopContentFiles, NamesThatCouldLeaveTheirFolderAreRefused) {
  const struct {
    const char* name;
    bool safe;
  } cases[] = {
      {"bag/3", true},        {"ui/tab_icon/13", true}, {"star", true},  {"shoe.v2/1", true},
      {"", false},            {"../secret", false},     {"a/../b", false}, {"/etc/passwd", false},
      {"a//b", false},        {"a/./b", false},         {"a/", false},   {"a\\b", false},
      {"c:/x", false},        {"..", false},            {"a\nb", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSafeContentName(c.name), c.safe) << "\"" << c.name << "\"";
}

class DesktopContentFilesFind : public ::testing::Test {
 protected:
  DesktopContentFilesFind() {
    // The process id and test name keep tests running at the same time out of each other's
    // folders.
    base = fs::temp_directory_path() / ("velmira-content-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base);
    first = (base / "root1").string();
    second = (base / "root2").string();
  }
  ~DesktopContentFilesFind() override { fs::remove_all(base); }
  void Touch(const fs::path& p) {
    // An ofstream makes no folders and would fail silently without this.
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
  }
  fs::path base;
  std::string first, second;
};

TEST_F(DesktopContentFilesFind, RootsInOrderThenExtensionsInOrder) {
  Touch(fs::path(first) / "art/bag/1.png");
  Touch(fs::path(second) / "art/bag/1.svg");
  Touch(fs::path(first) / "art/bag/2.svg");
  Touch(fs::path(second) / "art/bag/2.svg");
  fs::create_directories(fs::path(first) / "art/bag/3.svg");  // a folder is not a picture
  std::vector<std::string> roots{first, second};

  EXPECT_EQ(FindContentFile(roots, "art", "bag/1", {".svg"}), (fs::path(second) / "art/bag/1.svg").string());
  // Roots are the outer loop: root1 has no .svg but its .png wins over root2's .svg, though .svg
  // is listed first.
  EXPECT_EQ(FindContentFile(roots, "art", "bag/1", {".svg", ".png"}), (fs::path(first) / "art/bag/1.png").string())
      << "the first root answers with whatever extension it has";
  EXPECT_EQ(FindContentFile(roots, "art", "bag/2", {".svg"}), (fs::path(first) / "art/bag/2.svg").string());
  EXPECT_EQ(FindContentFile(roots, "art", "bag/3", {".svg"}), "");
  EXPECT_EQ(FindContentFile(roots, "art", "bag/4", {".svg"}), "");
}

TEST_F(DesktopContentFilesFind, AnUnsafeNameFindsNothingEvenWhenTheFileExists) {
  Touch(base / "secret.svg");
  // Also creates root1/art, which "../../secret" must pass through to reach base/secret.svg.
  Touch(fs::path(first) / "art/ok.svg");
  std::vector<std::string> roots{first};
  EXPECT_EQ(FindContentFile(roots, "art", "../../secret", {".svg"}), "");
  EXPECT_EQ(FindContentFile(roots, "art", (base / "secret").string(), {".svg"}), "");
  // Shows the root and extension work, so the empty answers above come from the names.
  EXPECT_NE(FindContentFile(roots, "art", "ok", {".svg"}), "");
}

}  // namespace
}  // namespace vel::desktop
