// Play scripts: expectations on an object's own flags, whatever its parents.
#include "tests/harness/harness.h"

namespace vel {
namespace {

// Checks that `expect self` and `expect button` read an object's own state. The fixture hides Grid
// and so everything under it, which makes `expect active Item` false while Item's own flag and
// button stay on; Lock is off itself, and Shut has a disabled button.
class ScriptFlagsTest : public testing::EngineTest {
 protected:
  ScriptFlagsTest() {
    AddScene("S", [](Scene& s) {
      GameObject* grid = s.CreateObject("Grid");
      GameObject* item = s.CreateObject("Item", grid);
      item->AddComponent<Button>();
      GameObject* lock = s.CreateObject("Lock", item);
      lock->SetActive(false);
      GameObject* shut = s.CreateObject("Shut", grid);
      shut->AddComponent<Button>()->SetEnabled(false);
      grid->SetActive(false);
    });
  }
};

TEST_F(ScriptFlagsTest, SelfAndButtonLookPastHiddenParents) {
  EXPECT_EQ(Script("load S\nexpect active Item false\nexpect self Item true\nexpect self Lock false\n"
                   "expect button Item true\nexpect button Shut false\n"),
            "");
  // The scene loaded by the script above stays loaded, and each `Script` call counts its lines
  // from 1.
  EXPECT_EQ(Script("expect self Item false"), "line 1: expect self Item false: expected \"Item\" self false, found true");
  EXPECT_EQ(Script("expect button Lock true"), "line 1: expect button Lock true: \"Lock\" has no button");
  EXPECT_EQ(Script("expect button Nothing true"), "line 1: expect button Nothing true: no object \"Nothing\"");
  EXPECT_NE(Script("expect self Item maybe"), "");
}

}  // namespace
}  // namespace vel
