// What a window start sets in the environment stays the game's: a compose table
// the player named is kept, and the programs the game starts (xdg-open, the
// browser it may start) get the player's environment.
#ifdef VELMIRA_HAVE_DESKTOP
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/desktop/device.h"

namespace vel::desktop {
namespace {

std::string ComposeTablePassedOn() {
  for (char* e : ChildEnvironment())
    if (e && std::strncmp(e, "XCOMPOSEFILE=", 13) == 0) return e;
  return "";
}

TEST(DesktopEnvironment, TheEmptyComposeTableIsTheGamesAloneAndThePlayersOwnIsKept) {
  const char* was = std::getenv("XCOMPOSEFILE");
  const std::string saved = was ? was : "";

  setenv("XCOMPOSEFILE", "/home/player/.XCompose", 1);
  SkipComposeTable();
  EXPECT_STREQ(std::getenv("XCOMPOSEFILE"), "/home/player/.XCompose");
  EXPECT_EQ(ComposeTablePassedOn(), "XCOMPOSEFILE=/home/player/.XCompose");

  unsetenv("XCOMPOSEFILE");
  SkipComposeTable();
  EXPECT_STREQ(std::getenv("XCOMPOSEFILE"), "/dev/null");
  EXPECT_EQ(ComposeTablePassedOn(), "") << "a browser started from the game would get no compose table";
  EXPECT_EQ(ChildEnvironment().back(), nullptr);

  unsetenv("XCOMPOSEFILE");
  if (was) setenv("XCOMPOSEFILE", saved.c_str(), 1);
}

}  // namespace
}  // namespace vel::desktop
#endif
