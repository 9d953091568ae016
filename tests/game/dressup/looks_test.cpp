// The player's looks in the dress-up scenes: steps, undo and redo, reset, saved
// looks, random looks with pins, look codes and the "Why?" breakdown.
#include <functional>
#include <string>
#include <vector>

#include "platform/storage/saved_looks.h"
#include "tests/game/dressup/velmira_fixture.h"

namespace vel::testing {
namespace {

// Checks that a look can be stepped through, reset, saved, drawn at random, shared as a code and
// explained without losing or inventing a layer. Most tests take a snapshot with Seen, change the
// character, bring the look back by one of those routes and compare snapshots. Since a snapshot
// also holds back pieces, which appear only when a wear animation ends, tests wait about 0.9 s
// before taking one where such a piece matters. OpenEvent swaps the fixture's scene for another
// event and repoints d, so it must come before any dressing.
class LooksTest : public VelmiraTest {
 protected:
  // What a player sees on the character: every layer's shown flag and picture.
  std::vector<std::string> Seen() {
    std::vector<std::string> out;
    // The lambda receives itself as an argument because it has no name to call inside its own
    // body. It lists a parent before its children, so equal trees give equal lists.
    auto walk = [&](auto&& self, GameObject* g) -> void {
      for (int k = 0; k < g->childCount(); ++k) {
        GameObject* c = g->GetChild(k);
        // Dress 5 when worn reads "Dress+dress/5". Hidden layers are listed too, with a minus sign
        // and the picture they still hold, so a stale picture behind a hidden layer also counts as
        // a difference.
        out.push_back(c->name + (c->activeSelf() ? "+" : "-") + SpriteOf(c));
        self(self, c);
      }
    };
    walk(walk, d->MyChar);
    out.push_back("bg " + SpriteOf(d->Bg));
    return out;
  }
  void OpenEvent(const std::string& scene) {
    Load(scene);
    Frames(1);
    d = game::DressUp::instance();
    ASSERT_NE(d, nullptr);
  }
};

TEST_F(LooksTest, EveryChangeIsAStepAndUndoAndRedoWalkBackAndForthOverFifty) {
  PastDescription();
  std::vector<std::vector<std::string>> seen{Seen()};
  // 60 changes of every kind: wear, removal, skin tone, background, make-up.
  for (int i = 0; i < 60; ++i) {
    switch (i % 6) {
      // Over ten rounds this reaches dresses 7, 13 and 5, and the sari case reaches 14, all of
      // which have back pieces, so the history is tested on those as well.
      case 0: d->DressChange(1 + i % 20); break;
      case 1: d->MexiChange(1 + i % 15); break;
      case 2: d->SkinToneChange(1 + (i / 6) % 6); break;  // a tone other than the last
      case 3: d->BgChanger(); break;
      case 4: d->LipsStickChange(1 + i % 7); break;
      // The sari was put on four changes earlier in the same round, so this removal always has
      // something to remove and makes a real step.
      case 5: d->DeleteMexi(); break;
    }
    if (i % 6 < 2) Wait(0.9);  // the wear animation ends and shows any back piece
    seen.push_back(Seen());
  }
  for (int k = 1; k <= 50; ++k) {
    d->Undo();
    // There are 61 snapshots, the start plus 60 changes, so after undo k the character must match
    // number 60 - k; fifty undos end at number 10. The assertion stops at the first mismatch,
    // since later ones would only repeat it.
    ASSERT_EQ(Seen(), seen[seen.size() - 1 - static_cast<size_t>(k)]) << "after undo " << k;
  }
  for (int k = 1; k <= 50; ++k) d->Redo();
  EXPECT_EQ(Seen(), seen.back());
}

TEST_F(LooksTest, UndoBringsBackHiddenGarmentsFlagsAndAWigIsOneStep) {
  PastDescription();
  d->DressChange(5);
  Wait(1);  // the wear animation ends: the dress's back piece shows
  d->MexiChange(14);
  d->DeleteMexi();  // default outfit shown, the dress still counts
  // The undo stack now holds dress, sari, removal. The first undo brings the sari back over the
  // hidden dress, and the second takes the sari off and shows the dress again.
  d->Undo();
  EXPECT_TRUE(Shown("Mexi"));
  EXPECT_TRUE(d->MexiTrue && d->DressTrue);
  d->Undo();
  EXPECT_TRUE(Shown("Dress"));
  EXPECT_TRUE(Shown("DressPart5")) << "the back piece follows its dress";
  EXPECT_FALSE(d->MexiTrue);
  d->HairChange(2);
  d->Undo();
  EXPECT_TRUE(Shown("OldHair")) << "a wig is one step though it runs two operations";
  EXPECT_FALSE(Shown("HairNew"));
  EXPECT_FALSE(d->Wigcheck);
}

TEST_F(LooksTest, ResetIsOneStepBackToTheStartingOutfitAndCanBeUndone) {
  PastDescription();
  d->DressChange(3);
  d->NecklaceChange(2);
  d->BgChanger();
  const auto dressed = Seen();
  d->ResetLook();
  EXPECT_TRUE(Shown("DefaultDress"));
  EXPECT_FALSE(Shown("Dress"));
  EXPECT_FALSE(d->DressTrue || d->NeclaceCheck);
  // The background was advanced once, to picture 1, and a reset leaves it there. It is still part
  // of the snapshot compared after the undo.
  EXPECT_EQ(SpriteOf(d->Bg), "bag/1") << "the background is the setting, not the outfit";
  d->Undo();
  EXPECT_EQ(Seen(), dressed);
}

TEST_F(LooksTest, AHandedInLookStaysAsItIs) {
  ConfirmCompleteLook();
  Submit();
  // Taken after the hand-in, so that the undo, reset, random and code calls below are measured
  // against the judged look. The empty look code would otherwise undress the character.
  const auto judged = Seen();
  d->Undo();
  d->ResetLook();
  d->RandomLook();
  d->ApplyLookCode(game::LookCode({}, 0));
  EXPECT_EQ(Seen(), judged);
  EXPECT_TRUE(Logged("Looks: the look has been handed in"));
}

TEST_F(LooksTest, ASavedLookComesBackOnAResetCharacterWithTheSameLayers) {
  PastDescription();
  d->DressChange(7);
  d->EaringChange(3);
  d->SkinToneChange(4);
  d->BgChanger();
  d->BgChanger();
  Wait(0.9);  // the dress's back piece shows when its wear animation ends
  const auto saved = Seen();
  d->SaveLook(3);
  EXPECT_EQ(engine.Service<SavedLooks>().List("Velmira").count(3), 1u);
  Open();  // the scene again: a fresh character
  PastDescription();
  // Guards the test itself: if the fresh character already matched the saved look, the load below
  // could do nothing and still pass.
  ASSERT_NE(Seen(), saved);
  d->LoadLook(3);
  // Dress 7 has a back piece, and loading wears the dress with its animation, so the snapshot has
  // to wait for that to end.
  Wait(1);
  EXPECT_EQ(Seen(), saved);
  d->DeleteLook(3);
  d->LoadLook(3);
  EXPECT_TRUE(Logged("Toast: Slot 3 is empty"));
  // A slot number outside the range is refused with a log line, while an empty slot inside it
  // gives the player a message.
  d->SaveLook(13);
  EXPECT_TRUE(Logged("Looks: no slot 13"));
}

TEST_F(LooksTest, ALookWithALockedPieceWearsTheRestAndNamesIt) {
  OpenEvent("Velmira-Wedding");
  PastDescription();
  PlayerPrefs::SetInt("WeddingDress21", 1);  // bought, worn, saved
  d->DressChange(21);
  d->NecklaceChange(4);
  d->SaveLook(1);
  // The saved look keeps the piece whatever happens to the purchase; the lock is checked when the
  // look is put on, and only the locked piece is dropped.
  PlayerPrefs::SetInt("WeddingDress21", 0);  // as on a device that never bought it
  // Without this reset, dress 21 would still be on the character and the check that it is hidden
  // could not tell whether the load had skipped it.
  d->ResetLook();
  d->LoadLook(1);
  EXPECT_FALSE(Shown("Dress"));
  EXPECT_EQ(SpriteOf(d->Necklace), "necklace/4");
  EXPECT_TRUE(Logged("Toast: Locked, left off: dress 21 (long)"));
}

TEST_F(LooksTest, ARandomLookKeepsThePinsAndNeverWearsALockedPiece) {
  OpenEvent("Velmira-Wedding");
  PastDescription();
  d->DressChange(2);
  int dressTab = -1;
  // Finds the tab by its category, because tab positions and category numbers differ. Category 0
  // is the dress, the same index it has in Look::items.
  for (size_t t = 0; t < d->TabCategory.size(); ++t)
    if (d->TabCategory[t] == 0) dressTab = static_cast<int>(t);
  ASSERT_GE(dressTab, 0);
  d->PinTab(dressTab);
  const std::vector<std::pair<std::vector<Sprite*> game::DressUp::*, int>> locked = {
      {&game::DressUp::NeclaceAssign, 10}, {&game::DressUp::CrownAssign, 8},
      {&game::DressUp::EyeshadeAssign, 8}, {&game::DressUp::MexiAssign, 16}};
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    // A fixed seed makes each draw repeatable, so a failure can be replayed from the seed in its
    // message.
    engine.random.Seed(seed);
    d->RandomLook();
    EXPECT_EQ(SpriteOf(d->Dress), "dress/2") << "seed " << seed;
    EXPECT_TRUE(Shown("Dress"));
    const game::Look l = d->CurrentLook();
    EXPECT_NE(l.items[8], 10) << "the locked necklace, seed " << seed;
    EXPECT_NE(l.items[11], 8) << "the locked tiara, seed " << seed;
    EXPECT_NE(l.items[17], 8) << "the locked eye shade, seed " << seed;
    // The pin holds only the dress slot, but a sari would hide the dress, so a pinned garment must
    // also keep the rival garments out of the draw.
    EXPECT_EQ(l.items[1], 0) << "no sari over the pinned dress";
  }
  // PinTab toggles: the second call on the same tab releases the pin.
  d->PinTab(dressTab);
  bool changed = false;
  // One free draw could happen to pick dress 2 again, so up to twelve seeds are tried and the loop
  // ends at the first different garment.
  for (uint64_t seed = 1; seed <= 12 && !changed; ++seed) {
    engine.random.Seed(seed);
    d->RandomLook();
    changed = SpriteOf(d->Dress) != "dress/2" || !Shown("Dress");
  }
  EXPECT_TRUE(changed) << "unpinned, the garment changes";
}

TEST_F(LooksTest, ACopiedCodeDressesAFreshCharacterAndARefusedOneChangesNothing) {
  PastDescription();
  d->ShortDressesChange(4);
  d->BracletChange(2);
  d->BlushChange(5);
  d->CopyLookCode();
  const std::string code = engine.device->ClipboardText();
  EXPECT_TRUE(Logged("Look code: " + code));
  const auto worn = Seen();
  Open();
  PastDescription();
  const auto fresh = Seen();
  std::string damaged = code;
  // Swaps one character for one that is certain to differ: an A becomes B, anything else becomes
  // A.
  damaged[10] = damaged[10] == 'A' ? 'B' : 'A';
  d->ApplyLookCode(damaged);
  EXPECT_EQ(Seen(), fresh);
  EXPECT_TRUE(Logged("Toast: This look code is damaged"));
  d->ApplyLookCode(game::LookCode({}, d->SceneIndex() + 1));
  EXPECT_TRUE(Logged("Toast: This look code belongs to another event"));
  game::Look tooMany;
  tooMany.items[0] = tooMany.items[1] = 1;  // a dress and a sari at once: no player's look
  // This code is well formed and carries the right scene, so it gets past the damage and event
  // checks and must be refused for its contents.
  d->ApplyLookCode(game::LookCode(tooMany, d->SceneIndex()));
  EXPECT_EQ(Seen(), fresh);
  // Clipboard text often picks up blanks and line ends, and pasting has to accept the code in
  // spite of them.
  engine.device->SetClipboardText(" " + code + "\n");
  d->PasteLookCode();
  EXPECT_EQ(Seen(), worn);
}

TEST_F(LooksTest, TheBreakdownReadsTheJudgementsGroups) {
  using D = game::DressUp;
  // The three flags say which judgement groups the look covers. A wig or make-up covers the face
  // group; shoes and a crown do not cover jewellery, which leaves the last case partial.
  struct Case {
    std::function<void(D&)> wear;
    const char* title;
    bool garment, jewel, face;
  };
  const Case cases[] = {
      {[](D& d) { d.TopChange(1); }, "A partial look", true, false, false},
      {[](D& d) { d.DressChange(1), d.EaringChange(1), d.HairChange(1); }, "A complete look", true, true, true},
      {[](D& d) { d.NecklaceChange(1), d.BlushChange(1); }, "Not dressed", false, true, true},
      {[](D& d) { d.MexiChange(1), d.ShoesChange(1), d.CrownChange(1), d.LipsStickChange(1); }, "A partial look",
       true, false, true},
  };
  for (const Case& c : cases) {
    Open();
    PastDescription();
    c.wear(*d);
    d->OkBtnClickCameraOn();
    Wait(0.7);
    Submit();
    Tap("WhyBtn");
    EXPECT_EQ(d->WhyTitle->text, c.title);
    // Searching backwards from position 0 can only match at the start, so this tests the prefix
    // and ignores the explanation that follows it.
    EXPECT_EQ(d->WhyLines[0]->text.rfind(c.garment ? "Garment: covered" : "Garment: missing", 0), 0u) << c.title;
    EXPECT_EQ(d->WhyLines[1]->text.rfind(c.jewel ? "Jewellery: covered" : "Jewellery: missing", 0), 0u) << c.title;
    EXPECT_EQ(d->WhyLines[2]->text.rfind(c.face ? "Face and make-up: covered" : "Face and make-up: missing", 0), 0u);
    // Complete looks score 8 or 9 and partial ones 4 to 6, so a threshold of 8 separates them.
    const bool scoredComplete = d->StyleScore >= 8;
    EXPECT_EQ(scoredComplete, c.garment && c.jewel && c.face) << "the breakdown and the score agree";
  }
}

TEST_F(LooksTest, ExpectSpriteReadsTheImagesPicture) {
  PastDescription();
  d->DressChange(4);
  // Script returns an empty string on success, otherwise a message with the line number, the
  // command and what was found. The word none stands for an image without a picture.
  EXPECT_EQ(Script("expect sprite Dress dress/4"), "");
  EXPECT_EQ(Script("expect sprite HairNew none"), "");
  EXPECT_EQ(Script("expect sprite Dress dress/5"),
            "line 1: expect sprite Dress dress/5: expected sprite \"dress/5\", found \"dress/4\"");
  EXPECT_EQ(Script("expect sprite Nowhere x"), "line 1: expect sprite Nowhere x: no object \"Nowhere\"");
}

}  // namespace
}  // namespace vel::testing
