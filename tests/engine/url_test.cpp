// The one rule for links that leave the game (the menus and the desktop opener).
#include <gtest/gtest.h>

#include <string>

#include "engine/url.h"

namespace vel {
namespace {

// Runs IsOpenableWebAddress over a table of addresses, each paired with the answer it must give.
// The accepted rows vary scheme case, user, port, IPv6 host and length; the refused ones are
// grouped by what is wrong with them. The two long rows bracket the length limit: 2040 characters
// pass and 3020 do not.
TEST(WebAddress, OnlyPlainWebLinksWithAHostAreOpenable) {
  // The address is a std::string, not a C string, so that a row can hold a NUL: the one built with
  // length 21 is the 20 characters up to the slash plus the NUL itself.
  const struct {
    std::string url;
    bool open;
  } cases[] = {
      {"https://play.example.com/store/apps/details?id=com.velmira.dressup&hl=en", true},
      {"http://example.com", true},
      {"HTTPS://Example.com/a#b", true},
      {"https://user@example.com:8443/x", true},
      {"http://[::1]:8080/", true},
      {"https://example.com/" + std::string(2020, 'a'), true},
      // other schemes, or none
      {"", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@example.com", false},
      {"ftp://example.com/x", false},
      {"market://details?id=x", false},
      {"intent://x", false},
      {"http:/example.com", false},
      {" http://example.com", false},
      {"-http://example.com", false},
      // no host
      {"http://", false},
      {"https:///etc/passwd", false},
      {"https://?q", false},
      {"https://#top", false},
      {"https://user@/x", false},
      {"https://:443/x", false},
      {"http://[]/", false},
      // what a shell or the opener could read as something else
      {"http://exa mple.com", false},
      {"https://a b", false},
      {"http://x\n", false},
      {"http://example.com/\n--help", false},
      {"http://example.com/\t", false},
      {"http://example.com/\x7f", false},
      {"https://example.com/\"$(id)\"", false},
      {"https://example.com/'x'", false},
      {"https://example.com/`id`", false},
      {"https://example.com/<b>", false},
      {"https://example.com\\@evil.com", false},
      {std::string("https://example.com/\0x", 21), false},
      {"https://example.com/" + std::string(3000, 'a'), false},
  };
  // EXPECT_EQ lets the remaining rows run after a mismatch, and the quoted address tells which row
  // failed.
  for (const auto& c : cases) EXPECT_EQ(IsOpenableWebAddress(c.url), c.open) << "\"" << c.url << "\"";
}

}  // namespace
}  // namespace vel
