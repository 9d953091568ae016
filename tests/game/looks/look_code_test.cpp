// Look codes and the undo history, without a scene.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "game/looks/look.h"
#include "game/looks/look_history.h"

namespace vel::game {
namespace {

// The values run 0, 7, 14, 21, 5 and so on. They differ across the first 23 categories, so items
// that land in the wrong category show up.
Look Sample() {
  Look l;
  for (int c = 0; c < kLookCategories; ++c) l.items[static_cast<size_t>(c)] = (c * 7) % 23;
  l.background = 17;
  return l;
}

// One field changes at a time while the others keep their sample values, so a value that spills
// into its neighbour breaks the comparison of the whole look.
TEST(LookCode, EveryItemOfEveryCategoryAndEveryBackgroundComesBack) {
  for (int c = 0; c < kLookCategories; ++c)
    for (int item = 0; item <= kLookMaxItem; ++item) {
      Look l = Sample();
      l.items[static_cast<size_t>(c)] = item;
      std::string code = LookCode(l, 9);
      ASSERT_LE(code.size(), 32u);
      // The cast matters because isalnum is undefined for a negative char.
      for (char ch : code) ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(ch))) << code;
      Look back;
      ASSERT_EQ(ReadLookCode(code, 9, back), LookCodeError::None) << code;
      EXPECT_EQ(back, l) << "category " << c << " item " << item;
    }
  for (int bg = 0; bg <= kLookBackgrounds; ++bg) {
    Look l = Sample();
    l.background = bg;
    Look back;
    ASSERT_EQ(ReadLookCode(LookCode(l, 0), 0, back), LookCodeError::None);
    EXPECT_EQ(back.background, bg);
  }
}

TEST(LookCode, ReadsWithoutRegardToCaseAndBlanksAreNotPartOfIt) {
  std::string code = LookCode(Sample(), 1295);
  for (char& ch : code) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  Look back;
  EXPECT_EQ(ReadLookCode(code, 1295, back), LookCodeError::None);
  EXPECT_EQ(back, Sample());
  // A leading blank is not trimmed; it makes the code damaged.
  EXPECT_EQ(ReadLookCode(" " + code, 1295, back), LookCodeError::Damaged);
}

TEST(LookCode, AnyOneCharacterChangedOrTwoNeighboursSwappedIsCaughtAndLeavesTheLookAlone) {
  const std::string good = LookCode(Sample(), 9);
  // The last two characters never occur in a code, so foreign characters are tried as well as
  // wrong digits.
  const std::string digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ!-";
  for (size_t at = 0; at < good.size(); ++at) {
    for (char ch : digits) {
      if (ch == good[at]) continue;
      std::string bad = good;
      bad[at] = ch;
      Look out;
      // The 99 is a marker: if it is still there after the refusal, the reader did not write to
      // the look.
      out.background = 99;
      EXPECT_EQ(ReadLookCode(bad, 9, out), LookCodeError::Damaged) << bad;
      EXPECT_EQ(out.background, 99) << "a refused code writes nothing";
    }
    // Swapping two equal neighbours would give the good code back, so such pairs are skipped.
    if (at + 1 < good.size() && good[at] != good[at + 1]) {
      std::string swapped = good;
      std::swap(swapped[at], swapped[at + 1]);
      Look out;
      EXPECT_EQ(ReadLookCode(swapped, 9, out), LookCodeError::Damaged) << swapped;
    }
  }
  Look out;
  EXPECT_EQ(ReadLookCode(good.substr(0, good.size() - 1), 9, out), LookCodeError::Damaged) << "truncated";
  EXPECT_EQ(ReadLookCode(good + "0", 9, out), LookCodeError::Damaged) << "too long";
  EXPECT_EQ(ReadLookCode("", 9, out), LookCodeError::Damaged);
}

TEST(LookCode, AnotherScenesOrANewerVersionsCodeIsToldApart) {
  Look out;
  // The code itself is intact, so the reader must name the scene as the reason and not call it
  // damaged.
  EXPECT_EQ(ReadLookCode(LookCode(Sample(), 8), 9, out), LookCodeError::OtherScene);
  EXPECT_EQ(ReadLookCode(LookCode(Sample(), 9, kLookCodeVersion + 1), 9, out), LookCodeError::NewerVersion);
  EXPECT_EQ(ReadLookCode(LookCode(Sample(), 9, 0), 9, out), LookCodeError::Damaged) << "no version 0 was made";
  for (auto e : {LookCodeError::Damaged, LookCodeError::OtherScene, LookCodeError::NewerVersion})
    EXPECT_NE(LookCodeRefusal(e), "");
}

TEST(LookHistory, KeepsItsCapacityOfStepsAndDropsTheOldest) {
  LookHistory<int> h(50);
  // The first Commit only sets the starting state, so 61 calls make 60 steps. With room for 50,
  // the oldest state still reachable is 10.
  for (int s = 0; s <= 60; ++s) h.Commit(s);  // 60 changes from state 0
  EXPECT_EQ(h.undoable(), 50u);
  for (int k = 1; k <= 50; ++k) {
    const int* s = h.Undo();
    ASSERT_NE(s, nullptr) << "undo " << k;
    // Undo returns the state it goes back to: 59 at first, 10 at the fiftieth.
    EXPECT_EQ(*s, 60 - k);
  }
  EXPECT_EQ(h.Undo(), nullptr) << "the 51st undo has nothing left";
  for (int k = 1; k <= 50; ++k) ASSERT_NE(h.Redo(), nullptr) << "redo " << k;
  EXPECT_EQ(h.Redo(), nullptr);
  // After 50 redos the current state is 60 again, so one undo gives 59.
  EXPECT_EQ(*h.Undo(), 59);
}

TEST(LookHistory, ANewStepAfterUndoDropsWhatCouldBeRedoneAndTheSameStateIsNoStep) {
  LookHistory<int> h(100);
  h.Commit(1);
  h.Commit(1);
  EXPECT_EQ(h.undoable(), 0u) << "committing the current state again is no step";
  h.Commit(2);
  h.Commit(3);
  EXPECT_EQ(*h.Undo(), 2);
  // Committing 7 while at 2 discards the 3 that could be redone. The history is now 1, 2, 7, so
  // the next undos give 2 and then 1.
  h.Commit(7);
  EXPECT_EQ(h.redoable(), 0u);
  EXPECT_EQ(h.Redo(), nullptr);
  EXPECT_EQ(*h.Undo(), 2);
  EXPECT_EQ(*h.Undo(), 1);
}

}  // namespace
}  // namespace vel::game
