#include "content/dressup/categories.h"

#include "game/dressup/dress_up.h"
#include "game/dressup/worn_rows.h"

namespace vel::content {

namespace {

using C = Category;
using D = game::DressUp;
using L = game::LockCategory;
using S = Shelf;

constexpr CategoryRow kRows[] = {
    {C::Dress, "Dress", "DressChange", "DeleteDress", &D::DressesAssign, &D::DressGlow, {0, -116}, 880,
     S::Dress, L::Dresses, "dress/", 22},
    {C::Sari, "Sari", "MexiChange", "DeleteMexi", &D::MexiAssign, &D::MexiGlow, {0, -106}, 860,
     S::Dress, L::Skirts, "sari/", 16},
    {C::ShortDress, "ShortDress", "ShortDressesChange", "DeleteShortDresses", &D::ShortFrokAssign, &D::ShortFrokGlow,
     {0, -84}, 820, S::Dress, L::Jeans, "short/", 12},
    {C::Top, "Top", "TopChange", "DeleteTop", &D::TopAssign, &D::TopGlow, {0, 110}, 440,
     S::Dress, L::Tops, "top/", 10},
    {C::Gloves, "Gloves", "GlovesChange", "DeleteGloves", &D::GlovesAssign, &D::GloveGlow, {0, 8}, 390,
     S::Dress, L::Glasses, "gloves/", 6},
    {C::Shrug, "Shrug", "ShrugChange", "DeleteShrug", &D::MaglsutrRange, &D::ShrugGlow, {0, 246}, 160,
     S::Dress, L::Jackets, "mangal/", 10},
    {C::Mala, "Mala", "MalaChange", "DeleteMala", &D::Malas, &D::SkirtGlow, {0, 140}, 330,
     S::Dress, L::Veils, "mala/", 6},
    {C::Hair, "Wig", "HairChange", "Deletewig", &D::HairsAssign, &D::HairsGlow, {0, 324}, 570,
     S::MakeUp, L::Wigs, "hair/", 10},
    {C::Necklace, "Necklace", "NecklaceChange", "DeleteNeclace", &D::NeclaceAssign, &D::NecklaceGlow, {0, 280}, 140,
     S::Accessories, L::Necklaces, "necklace/", 10},
    {C::Bracelet, "Bracelet", "BracletChange", "DeleteBraclet", &D::BracletAssign, &D::BracletGlow, {0, -44}, 370,
     S::Accessories, L::Bracelets, "bracelet/", 8},
    {C::Earrings, "Earrings", "EaringChange", "DeleteEaring", &D::EaringAssign, &D::EaringsGlow, {0, 392}, 210,
     S::Accessories, L::Earrings, "earring/", 10},
    {C::Crown, "Crown", "CrownChange", "DeleteCROWN", &D::CrownAssign, &D::CrownGlow, {0, 526}, 180,
     S::Accessories, L::Crowns, "crown/", 8},
    {C::Shoes, "Shoes", "ShoesChange", "DeleteShoes", &D::ShoesAssign, &D::ShoesGlow, {0, -408}, 330,
     S::Dress, L::Shoes, "shoes/", 8},
    {C::Bag, "Bag", "BagsChange", "DeleteBags", &D::BagsAssign, &D::BagsGlow, {-172, -162}, 240,
     S::Dress, L::Bags, "handbag/", 8},
    {C::Bouquet, "Bouquet", "BouqeutChange", "DeleteBpuquet", &D::BouquetsAssign, &D::Bouquetglow, {156, -90}, 230,
     S::Dress, L::Sticks, "bouquet/", 6},
    {C::SkinTone, "Skin", "SkinToneChange", "DeleteSkin", &D::SkinToneAssign, &D::SkinToneGlow, {0, 420}, 320,
     S::MakeUp, L::SkinTones, "skin/", 6},
    {C::Blush, "Blush", "BlushChange", "DeleteBlush", &D::BlushAssign, &D::BlushGlow, {0, 398}, 150,
     S::MakeUp, L::Blushes, "blush/", 6},
    {C::EyeShade, "EyeShade", "EyeChange", "DeleteEyeShade", &D::EyeshadeAssign, &D::EyeShadeGlow, {0, 442}, 140,
     S::MakeUp, L::EyeShades, "eyeshade/", 8},
    {C::Lips, "Lips", "LipsStickChange", "DeleteLips", &D::LipsAssign, &D::LipsGlow, {0, 372}, 120,
     S::MakeUp, L::Lipsticks, "lips/", 8},
};
static_assert(std::size(kRows) == kCategories, "a row for every category");
static_assert(
    [] {
      for (int c = 0; c < kCategories; ++c)
        if (kRows[c].category != static_cast<C>(c)) return false;
      return true;
    }(),
    "rows in Category order");
// The look features read the categories in this order.
static_assert(game::kLookCategories == kCategories);
static_assert(
    [] {
      for (int c = 0; c < kCategories; ++c)
        if (kRows[c].sprites != game::kWornRows[c].sprites || kRows[c].glows != game::kWornRows[c].glows) return false;
      return true;
    }(),
    "the look features' rows in Category order");

}  // namespace

const CategoryRow& CategoryOf(Category c) { return kRows[static_cast<size_t>(c)]; }

}  // namespace vel::content
