// How numbers are written on screen.
#include <climits>

#include <gtest/gtest.h>

#include "game/state/format.h"

namespace vel::game {
namespace {

// Two digits are a minimum for the part after the sign, so 100 keeps three. INT_MIN is a case
// because its magnitude does not fit in an int.
TEST(TwoDigits, AtLeastTwoDigitsWithTheSignInFront) {
  const struct {
    int v;
    const char* want;
  } cases[] = {{0, "00"},     {5, "05"},     {42, "42"},          {100, "100"},         {-5, "-05"},
               {-42, "-42"}, {-100, "-100"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
  for (const auto& c : cases) EXPECT_EQ(TwoDigits(c.v), c.want) << c.v;
}

}  // namespace
}  // namespace vel::game
