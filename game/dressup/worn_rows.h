// What the look features read and put on per wardrobe category, in the content's
// category order (content/dressup/categories.cpp checks the order against its own
// rows): the layer, its pictures and highlights, the worn flag, the operations.
#pragma once
#include "game/dressup/dress_up.h"

namespace vel::game {

struct WornRow {
  const char* piece;  // how the player calls it: "dress 4"
  GameObject* DressUp::*layer;
  std::vector<Sprite*> DressUp::*sprites;
  std::vector<Image*> DressUp::*glows;
  bool DressUp::*flag;  // null: the category has no worn flag
  void (DressUp::*wear)(int);
  bool byFlag;  // worn when the flag is set (the layer always shows: skin, eye shade, lips)
};

inline constexpr WornRow kWornRows[kLookCategories] = {
    {"dress", &DressUp::Dress, &DressUp::DressesAssign, &DressUp::DressGlow, &DressUp::DressTrue, &DressUp::DressChange, false},
    {"sari", &DressUp::Mexi, &DressUp::MexiAssign, &DressUp::MexiGlow, &DressUp::MexiTrue, &DressUp::MexiChange, false},
    {"short dress", &DressUp::ShortFroks, &DressUp::ShortFrokAssign, &DressUp::ShortFrokGlow, &DressUp::ShortFrokTrue,
     &DressUp::ShortDressesChange, false},
    {"top", &DressUp::Top, &DressUp::TopAssign, &DressUp::TopGlow, &DressUp::Toptrue, &DressUp::TopChange, false},
    {"gloves", &DressUp::Gloves, &DressUp::GlovesAssign, &DressUp::GloveGlow, nullptr, &DressUp::GlovesChange, false},
    {"shrug", &DressUp::Maglsutr, &DressUp::MaglsutrRange, &DressUp::ShrugGlow, nullptr, &DressUp::ShrugChange, false},
    {"mala", &DressUp::Mala, &DressUp::Malas, &DressUp::SkirtGlow, nullptr, &DressUp::MalaChange, false},
    {"wig", &DressUp::HairNew, &DressUp::HairsAssign, &DressUp::HairsGlow, &DressUp::Wigcheck, &DressUp::HairChange, false},
    {"necklace", &DressUp::Necklace, &DressUp::NeclaceAssign, &DressUp::NecklaceGlow, &DressUp::NeclaceCheck, &DressUp::NecklaceChange, false},
    {"bracelet", &DressUp::Braclet, &DressUp::BracletAssign, &DressUp::BracletGlow, &DressUp::BracletCheck, &DressUp::BracletChange, false},
    {"earrings", &DressUp::Earings, &DressUp::EaringAssign, &DressUp::EaringsGlow, &DressUp::EaringCheck, &DressUp::EaringChange, false},
    {"crown", &DressUp::Crown, &DressUp::CrownAssign, &DressUp::CrownGlow, &DressUp::CrownCheck, &DressUp::CrownChange, false},
    {"shoes", &DressUp::Shoes, &DressUp::ShoesAssign, &DressUp::ShoesGlow, &DressUp::ShoesCheck, &DressUp::ShoesChange, false},
    {"bag", &DressUp::Bag, &DressUp::BagsAssign, &DressUp::BagsGlow, &DressUp::BagCheck, &DressUp::BagsChange, false},
    {"bouquet", &DressUp::Bouquet, &DressUp::BouquetsAssign, &DressUp::Bouquetglow, nullptr, &DressUp::BouqeutChange, false},
    {"skin tone", &DressUp::Char, &DressUp::SkinToneAssign, &DressUp::SkinToneGlow, &DressUp::SkinCheck, &DressUp::SkinToneChange, true},
    {"blush", &DressUp::Blush, &DressUp::BlushAssign, &DressUp::BlushGlow, &DressUp::BlushCheck, &DressUp::BlushChange, false},
    {"eye shade", &DressUp::eyeShade, &DressUp::EyeshadeAssign, &DressUp::EyeShadeGlow, &DressUp::EyeShadecheck, &DressUp::EyeChange, true},
    {"lipstick", &DressUp::Lips, &DressUp::LipsAssign, &DressUp::LipsGlow, &DressUp::LipsCheck, &DressUp::LipsStickChange, true},
};
// The three main garments exclude one another; they are the first three rows.
inline constexpr int kMainGarments = 3;

}  // namespace vel::game
