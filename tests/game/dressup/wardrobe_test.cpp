// Dressing rules of the free scene: garment exclusivity, back pieces, the default
// outfit, skin tones, the two cycles, highlights, the tab bar and the half switch.
#include "tests/game/dressup/velmira_fixture.h"

namespace vel::testing {
namespace {

using game::DressUp;

// Checks what the character and the item lists show after wearing, removing, cycling and switching
// views. The tests call the controller's change and delete methods and then read three kinds of
// state that must agree: which layers are active and with what picture, the worn flags used for
// judging, and the highlights on items and tabs. Layers and flags can part on purpose, because a
// garment hidden by another keeps its flag. Back pieces and glove fingers follow later, so those
// tests wait or run a frame first.
class WardrobeTest : public VelmiraTest {
 protected:
  bool Highlighted(const std::vector<Image*>& glows, int num) const {
    // Item numbers start at 1 as in the change methods, so item 3 is entry 2. A highlighted item
    // shows its glow and hides the plain frame, which is the glow's first child.
    Image* g = glows[static_cast<size_t>(num - 1)];
    return g->enabled() && !g->gameObject()->GetChild(0)->GetComponent<Image>()->enabled();
  }
  int HighlightCount(const std::vector<Image*>& glows) const {
    int n = 0;
    for (size_t i = 0; i < glows.size(); ++i) {
      bool frame = glows[i]->gameObject()->GetChild(0)->GetComponent<Image>()->enabled();
      // Exactly one of glow and frame may be on. Checking this while counting also catches an item
      // that shows both or neither, which the count alone would miss.
      EXPECT_NE(glows[i]->enabled(), frame) << "glow and frame of item " << i + 1 << " agree";
      n += glows[i]->enabled() ? 1 : 0;
    }
    return n;
  }
  bool AnyPlaying(const std::vector<AudioSource*>& sounds) const {
    for (auto* s : sounds)
      if (s->isPlaying()) return true;
    return false;
  }
  // Tabs are numbered from 0, unlike items, so the number is used as the index directly.
  Color TabColour(int num) const { return d->MainGridGlows[static_cast<size_t>(num)]->color; }
};

TEST_F(WardrobeTest, TheSceneStartsInTheDefaultOutfitWithOwnHairToneOneAndTheBareFace) {
  for (const char* shown : {"DefaultDress", "DefaultBlouse", "OldHair", "Char"}) EXPECT_TRUE(Shown(shown)) << shown;
  for (const char* hidden : {"Dress", "Mexi", "ShortFroks", "Top", "HairNew", "DressPart5", "Sari14part"})
    EXPECT_FALSE(Shown(hidden)) << hidden;
  EXPECT_EQ(SpriteOf(d->Char), "skin/1");
  EXPECT_EQ(SpriteOf(d->RightHand), "hands/ch1");
  EXPECT_EQ(SpriteOf(d->eyeShade), "face/eye_default");
  EXPECT_EQ(SpriteOf(d->Lips), "face/lips_default");
  // The default outfit does not count as being dressed; only a garment chosen by the player does.
  EXPECT_FALSE(d->Dressed());
  EXPECT_TRUE(d->DressGridCheck);
}

TEST_F(WardrobeTest, MainGarmentsHideEachOtherAndTheDefaultButKeepTheirFlags) {
  d->TopChange(2);
  d->DressChange(3);
  EXPECT_TRUE(Shown("Dress"));
  EXPECT_FALSE(Shown("DefaultDress"));
  EXPECT_FALSE(Shown("DefaultBlouse"));
  EXPECT_EQ(SpriteOf(d->Dress), "dress/3");

  d->MexiChange(2);
  EXPECT_TRUE(Shown("Mexi"));
  EXPECT_FALSE(Shown("Dress"));
  // Dress, sari and short dress replace one another, but the top was put on first and survives
  // both changes.
  EXPECT_TRUE(Shown("Top")) << "the top is independent of the main garments";
  EXPECT_TRUE(d->DressTrue && d->MexiTrue && d->Toptrue);

  d->DressChange(4);  // removing the dress while the sari is hidden behind it
  d->MexiChange(1);
  // The dress is already hidden by the sari, so the sari stays and the default outfit comes on
  // beside it. Removal does not look at what else is worn.
  d->DeleteDress();
  EXPECT_TRUE(Shown("Mexi")) << "a dress removal shows the default outfit with whatever else is worn";
  EXPECT_TRUE(Shown("DefaultDress"));
  EXPECT_FALSE(d->DressTrue);

  d->DressChange(4);
  d->MexiChange(1);
  // Removing the sari does not bring back the dress beneath it: the three main garments are hidden
  // and the default outfit shows.
  d->DeleteMexi();
  for (const char* g : {"Dress", "Mexi", "ShortFroks"}) EXPECT_FALSE(Shown(g)) << g;
  EXPECT_TRUE(Shown("DefaultDress") && Shown("DefaultBlouse"));
  EXPECT_TRUE(d->DressTrue) << "only a garment's own removal clears its flag";
  EXPECT_FALSE(d->MexiTrue);
  // Follows from the dress flag still being set: the character counts as dressed although only the
  // default outfit is visible.
  EXPECT_TRUE(d->Dressed());

  d->ShortDressesChange(5);
  EXPECT_TRUE(Shown("ShortFroks"));
  EXPECT_FALSE(Shown("DefaultDress"));
  d->DeleteShortDresses();
  EXPECT_TRUE(Shown("DefaultDress"));
  EXPECT_FALSE(d->ShortFrokTrue);
}

TEST_F(WardrobeTest, BackPiecesShowOnlyWhenTheWearAnimationEnds) {
  struct Case {
    int dress;
    const char* piece;
  };
  for (Case c : {Case{5, "DressPart5"}, Case{7, "DressPart7"}, Case{10, "DressPart10"}, Case{13, "DressPart13"}}) {
    d->DressChange(c.dress);
    // The wear animation ends between 0.5 s and 0.9 s after the change, and the piece is tested on
    // both sides of that moment.
    Wait(0.5);
    EXPECT_FALSE(Shown(c.piece)) << "during the wear animation of dress " << c.dress;
    Wait(0.4);
    EXPECT_TRUE(Shown(c.piece)) << "after the wear animation of dress " << c.dress;
  }
  d->DressChange(6);
  // The old piece must go at once, without waiting for the new dress to finish, or it would stick
  // out behind dress 6.
  for (const char* p : {"DressPart5", "DressPart7", "DressPart10", "DressPart13"}) EXPECT_FALSE(Shown(p)) << p;
  // Waits past the end of the animation, since a piece wrongly tied to dress 6 would appear only
  // then.
  Wait(1);
  for (const char* p : {"DressPart5", "DressPart7", "DressPart10", "DressPart13", "Sari14part"})
    EXPECT_FALSE(Shown(p)) << "dress 6 has no back piece: " << p;

  d->MexiChange(14);
  EXPECT_FALSE(Shown("Sari14part"));
  Wait(0.9);
  EXPECT_TRUE(Shown("Sari14part"));
  d->DeleteMexi();
  EXPECT_FALSE(Shown("Sari14part"));
  EXPECT_TRUE(Shown("DefaultDress") && Shown("DefaultBlouse"));
}

TEST_F(WardrobeTest, SkinToneLoadsItsFourHandResourcesAndPartsAndRemovalGoesBackToToneOne) {
  d->SkinToneChange(3);
  EXPECT_EQ(SpriteOf(d->Char), "skin/3");
  EXPECT_EQ(SpriteOf(d->RightHand), "hands/ch3");
  // One tone number feeds the body, both hands, the front fingers and the hand parts. If one of
  // them were missed, the skin would change colour at the wrist or fingers.
  EXPECT_EQ(SpriteOf(d->LeftHand), "handleft/ch3");
  EXPECT_EQ(SpriteOf(d->HandRightFront), "frontRight/3");
  EXPECT_EQ(SpriteOf(d->HandLeftFront), "frontLeft/3");
  EXPECT_EQ(SpriteOf(d->HandRightPart), "handpart/right/3");
  EXPECT_EQ(SpriteOf(d->HandLeftPart), "handpart/left/3");
  EXPECT_TRUE(d->SkinCheck);
  EXPECT_TRUE(Highlighted(d->SkinToneGlow, 3));

  // Removing a tone repaints the same layers with tone 1 instead of hiding them. It also clears
  // the flag, so tone 1 reached this way does not count as a choice.
  d->DeleteSkin();
  EXPECT_EQ(SpriteOf(d->Char), "skin/1");
  EXPECT_EQ(SpriteOf(d->RightHand), "hands/ch1");
  EXPECT_EQ(SpriteOf(d->HandLeftFront), "frontLeft/1");
  EXPECT_EQ(SpriteOf(d->HandRightPart), "handpart/right/1");
  EXPECT_FALSE(d->SkinCheck);
  EXPECT_EQ(HighlightCount(d->SkinToneGlow), 0);
}

// The skin fingers are drawn over the glove layer, so a glove with fingers must
// cover them again from a layer drawn after them, and only while it is worn.
TEST_F(WardrobeTest, AWornGloveCoversTheFingersFromAboveThem) {
  GameObject* fingers = Find("GloveFingers");
  ASSERT_NE(fingers, nullptr);
  // Sibling positions can be compared only under a shared parent, so this has to hold before the
  // drawing order below means anything.
  ASSERT_EQ(fingers->parent(), d->HandLeftFront->parent());
  EXPECT_GT(fingers->siblingIndex(), d->HandLeftFront->siblingIndex());
  EXPECT_GT(fingers->siblingIndex(), d->HandRightFront->siblingIndex());
  EXPECT_FALSE(fingers->activeSelf());

  struct Case {
    int glove;
    const char* fingers;  // empty: the glove leaves the fingers bare
  };
  // The order matters: glove 5 comes after one with fingers, so the layer must switch off on a
  // change of glove and not just on removal, and glove 1 must switch it on again.
  for (Case c : {Case{3, "glovefingers/3"}, Case{5, ""}, Case{1, "glovefingers/1"}}) {
    d->GlovesChange(c.glove);
    // The finger layer is read after a frame has run, so it may follow the glove in that frame and
    // not within the call itself.
    Frames(1);
    EXPECT_EQ(fingers->activeSelf(), *c.fingers != 0) << "glove " << c.glove;
    if (*c.fingers) {
      EXPECT_EQ(SpriteOf(fingers), c.fingers);
    }
  }
  d->DeleteGloves();
  Frames(1);
  EXPECT_FALSE(fingers->activeSelf());
}

TEST_F(WardrobeTest, TheBackgroundCyclesThroughTwentyFourIntoTheGameState) {
  for (int i = 1; i <= 24; ++i) d->BgChanger();
  EXPECT_EQ(SpriteOf(d->Bg), "bag/24");
  EXPECT_EQ(game::GameManager::Instance().BgCounter, 24);
  // The 25th press wraps to picture 1, not 0. The shared counter wraps with it and so stays in the
  // range 1 to 24.
  d->BgChanger();
  EXPECT_EQ(SpriteOf(d->Bg), "bag/1");
  EXPECT_EQ(game::GameManager::Instance().BgCounter, 1);
  EXPECT_EQ(TabColour(15), Color::FromBytes(251, 48, 170));
  // The cycle button also takes the tab highlight, and the tab selected at the start goes back to
  // white.
  EXPECT_EQ(TabColour(17), Color::FromBytes(255, 255, 255));
}

TEST_F(WardrobeTest, TheMangalsutraCyclesThroughTenAndTheShrugRemovalHidesIt) {
  for (int i = 0; i < 10; ++i) d->MagalsutrChange();
  EXPECT_EQ(SpriteOf(d->Maglsutr), "mangal/10");
  // The eleventh press wraps the number from 10 to 1.
  d->MagalsutrChange();
  EXPECT_EQ(d->manglNo, 1);
  EXPECT_EQ(SpriteOf(d->Maglsutr), "mangal/1");
  EXPECT_TRUE(Shown("Maglsutr"));
  EXPECT_EQ(TabColour(19), Color::FromBytes(251, 48, 170));
  d->ShrugChange(4);  // the shrug shares the slot: the last one decides the picture
  EXPECT_EQ(SpriteOf(d->Maglsutr), "mangal/4");
  // The layer is shared, so removing the shrug hides it altogether and does not return to the
  // earlier mangalsutra picture.
  d->DeleteShrug();
  EXPECT_FALSE(Shown("Maglsutr"));
}

TEST_F(WardrobeTest, OneItemPerCategoryIsHighlightedAndARemovalLeavesAllPlain) {
  d->NecklaceChange(2);
  d->NecklaceChange(4);
  // The second choice must clear the first one's glow; a count of 1 together with item 4 being lit
  // shows both.
  EXPECT_EQ(HighlightCount(d->NecklaceGlow), 1);
  EXPECT_TRUE(Highlighted(d->NecklaceGlow, 4));
  EXPECT_TRUE(d->NeclaceCheck);
  EXPECT_EQ(SpriteOf(d->Necklace), "necklace/4");
  EXPECT_TRUE(AnyPlaying(d->TaskArray));

  d->DeleteNeclace();
  EXPECT_EQ(HighlightCount(d->NecklaceGlow), 0);
  EXPECT_FALSE(d->NeclaceCheck);
  EXPECT_FALSE(Shown("Necklace"));

  // Stops sounds left from the earlier steps, so one playing afterwards can only come from the
  // removal.
  for (auto* s : d->SoundsArray) s->Stop();
  d->DeleteEaring();  // nothing worn: still the click and all plain
  EXPECT_TRUE(AnyPlaying(d->SoundsArray));
  EXPECT_EQ(HighlightCount(d->EaringsGlow), 0);
}

TEST_F(WardrobeTest, TheWigReplacesTheOwnHairAndMakeUpOnlyRepaints) {
  d->HairChange(3);
  EXPECT_TRUE(Shown("HairNew"));
  EXPECT_FALSE(Shown("OldHair"));
  d->Deletewig();
  EXPECT_TRUE(Shown("OldHair"));
  EXPECT_FALSE(Shown("HairNew"));
  EXPECT_FALSE(d->Wigcheck);

  d->EyeChange(2);
  d->LipsStickChange(5);
  EXPECT_EQ(SpriteOf(d->eyeShade), "eyeshade/2");
  EXPECT_EQ(SpriteOf(d->Lips), "lips/5");
  d->DeleteEyeShade();
  d->DeleteLips();
  // Unlike a wig or necklace, eye shade and lips are part of the face, so removal paints the bare
  // picture back and keeps the layer visible. Hiding it would leave a face without features.
  EXPECT_TRUE(Shown("eyeShade") && Shown("Lips"));
  EXPECT_EQ(SpriteOf(d->eyeShade), "face/eye_default");
  EXPECT_EQ(SpriteOf(d->Lips), "face/lips_default");
  EXPECT_FALSE(d->EyeShadecheck || d->LipsCheck);
}

TEST_F(WardrobeTest, AnItemNumberOutsideTheListIsLoggedAndChangesNothing) {
  d->DressChange(23);
  // Numbers start at 1, so 0 is refused just as numbers past the end are. The check has to come
  // before any layer or flag is touched.
  d->NecklaceChange(0);
  d->SkinToneChange(7);
  EXPECT_FALSE(Shown("Dress"));
  EXPECT_FALSE(d->DressTrue || d->NeclaceCheck || d->SkinCheck);
  EXPECT_EQ(SpriteOf(d->Char), "skin/1");
  EXPECT_TRUE(Logged("DressUp: no dress 23"));
  EXPECT_TRUE(Logged("DressUp: no necklace 0"));
  EXPECT_TRUE(Logged("DressUp: no skin tone 7"));
}

TEST_F(WardrobeTest, ATabSelectionColoursOneTabAndShowsOnlyItsGrid) {
  PastDescription();
  d->MainSelectionButton(9);
  EXPECT_EQ(TabColour(9), Color::FromBytes(251, 48, 170));
  // Tab and icon change colour in opposite ways: a selected tab is pink with a white icon, an
  // unselected one white with a grey icon.
  EXPECT_EQ(d->MainGridGlows[9]->gameObject()->GetChild(0)->GetComponent<Image>()->color,
            Color::FromBytes(255, 255, 255));
  EXPECT_EQ(TabColour(17), Color::FromBytes(255, 255, 255));
  EXPECT_EQ(d->MainGridGlows[17]->gameObject()->GetChild(0)->GetComponent<Image>()->color,
            Color::FromBytes(152, 152, 152));
  EXPECT_TRUE(Shown("Scroller"));
  // Some entries may be null, for tabs without a grid, and are skipped. For the rest
  // activeInHierarchy is used, because a grid under a hidden parent is not visible even when its
  // own flag is set.
  for (size_t i = 0; i < d->AllSubScrollers.size(); ++i)
    if (GameObject* grid = d->AllSubScrollers[i]) {
      EXPECT_EQ(grid->activeInHierarchy(), i == 9) << "grid of tab " << i;
    }
  EXPECT_GE(d->MainGridGlows.size(), 20u);
}

// The dedicated half buttons leave the switch so that it always toggles to the other half.
TEST_F(WardrobeTest, TheHalfButtonsLeaveTheSwitchReadyForTheOtherHalf) {
  PastDescription();
  Animator* zoom = d->character->GetComponent<Animator>();
  // This button has to update the same half flags that SwitchMaingrid reads. With those left
  // stale, the next switch would open the make-up half a second time.
  d->AccessoriesBtnClicked();
  EXPECT_TRUE(Shown("MakeUpItems"));
  EXPECT_FALSE(Shown("DressItem"));
  EXPECT_TRUE(d->Makeupcheck && !d->DressGridCheck);
  EXPECT_EQ(zoom->currentState(), "CharFaceZoom");
  EXPECT_EQ(TabColour(7), Color::FromBytes(251, 48, 170));

  d->SwitchMaingrid();
  EXPECT_TRUE(Shown("DressItem"));
  EXPECT_FALSE(Shown("MakeUpItems"));
  EXPECT_TRUE(d->DressGridCheck);
  EXPECT_EQ(zoom->currentState(), "CharFaceZoomBack");
  EXPECT_EQ(TabColour(17), Color::FromBytes(251, 48, 170));

  d->SwitchMaingrid();
  EXPECT_TRUE(Shown("MakeUpItems"));
  // The switch has just opened make-up and the dress button goes back, so the next switch must
  // lead to make-up again and not repeat the half already shown.
  d->DressItemBtnClicked();
  EXPECT_TRUE(Shown("DressItem"));
  d->SwitchMaingrid();
  EXPECT_TRUE(Shown("MakeUpItems")) << "after the dress button the switch goes to make-up";
}

}  // namespace
}  // namespace vel::testing

namespace vel::testing {
namespace {

// In the make-up view the character is zoomed in behind the item row and the tab
// bar: both are drawn on opaque backs that cover them whole.
TEST_F(WardrobeTest, TheItemRowAndTabBarHideWhatIsBehindThemInBothHalves) {
  PastDescription();
  for (const char* half : {"DressItemBtnClicked", "AccessoriesBtnClicked"}) {
    // Calls the button's method by name, which lets one loop run the same checks for both halves.
    engine.Call(d, half);
    Frames(2);
    for (const char* layer : {"MainGrid/BarBack", "Scroller/GridBack"}) {
      GameObject* back = Find(layer);
      ASSERT_NE(back, nullptr) << layer;
      const Image* img = back->GetComponent<Image>();
      EXPECT_TRUE(back->activeInHierarchy() && img->enabled()) << half << ": " << layer;
      // Full opacity is required because the character, zoomed in for make-up, would otherwise
      // show through between the items.
      EXPECT_EQ(img->color.a, 1.f) << half << ": " << layer << " is see-through";
      // Compares the back with its parent in both directions; being short in either one would
      // leave a strip where the character shows.
      const Vec2 covers = back->transform.size, holder = back->parent()->transform.size;
      EXPECT_TRUE(covers.x >= holder.x && covers.y >= holder.y) << layer << " covers its bar";
    }
  }
}

}  // namespace
}  // namespace vel::testing
