/*
 * Holds the table that ties each wardrobe category to its object names, controller operations and
 * arrays, shelf, lock group and pictures. Lookups index the table by the enum's value and never
 * search it, so row order is part of its meaning. The compile-time checks guard that order, both
 * against the enum and against the look features' own table.
 */
#include "content/dressup/categories.h"

#include "game/dressup/dress_up.h"
#include "game/dressup/worn_rows.h"

namespace vel::content {

namespace {

using C = Category;
using D = game::DressUp;
using L = game::LockCategory;
using S = Shelf;

// Go by the row and not by likeness of names when matching a category to its controller fields:
// Sari uses the Mexi arrays and the Skirts locks, and Mala lights SkirtGlow. The last two columns
// give the art, so "dress/" with 22 means "dress/1" to "dress/22". A new category needs its enum
// value before Count, a row at the same place here, and a matching row in game::kWornRows.
constexpr CategoryRow kRows[] = {
    {C::Dress, "Dress", "DressChange", "DeleteDress", &D::DressesAssign, &D::DressGlow,
     S::Dress, L::Dresses, "dress/", 22},
    {C::Sari, "Sari", "MexiChange", "DeleteMexi", &D::MexiAssign, &D::MexiGlow,
     S::Dress, L::Skirts, "sari/", 16},
    {C::ShortDress, "ShortDress", "ShortDressesChange", "DeleteShortDresses", &D::ShortFrokAssign, &D::ShortFrokGlow,
     S::Dress, L::Jeans, "short/", 12},
    {C::Top, "Top", "TopChange", "DeleteTop", &D::TopAssign, &D::TopGlow,
     S::Dress, L::Tops, "top/", 10},
    {C::Gloves, "Gloves", "GlovesChange", "DeleteGloves", &D::GlovesAssign, &D::GloveGlow,
     S::Dress, L::Glasses, "gloves/", 6},
    {C::Shrug, "Shrug", "ShrugChange", "DeleteShrug", &D::MaglsutrRange, &D::ShrugGlow,
     S::Dress, L::Jackets, "mangal/", 10},
    {C::Mala, "Mala", "MalaChange", "DeleteMala", &D::Malas, &D::SkirtGlow,
     S::Dress, L::Veils, "mala/", 6},
    {C::Hair, "Wig", "HairChange", "Deletewig", &D::HairsAssign, &D::HairsGlow,
     S::MakeUp, L::Wigs, "hair/", 10},
    {C::Necklace, "Necklace", "NecklaceChange", "DeleteNeclace", &D::NeclaceAssign, &D::NecklaceGlow,
     S::Accessories, L::Necklaces, "necklace/", 10},
    {C::Bracelet, "Bracelet", "BracletChange", "DeleteBraclet", &D::BracletAssign, &D::BracletGlow,
     S::Accessories, L::Bracelets, "bracelet/", 8},
    {C::Earrings, "Earrings", "EaringChange", "DeleteEaring", &D::EaringAssign, &D::EaringsGlow,
     S::Accessories, L::Earrings, "earring/", 10},
    {C::Crown, "Crown", "CrownChange", "DeleteCROWN", &D::CrownAssign, &D::CrownGlow,
     S::Accessories, L::Crowns, "crown/", 8},
    {C::Shoes, "Shoes", "ShoesChange", "DeleteShoes", &D::ShoesAssign, &D::ShoesGlow,
     S::Dress, L::Shoes, "shoes/", 8},
    {C::Bag, "Bag", "BagsChange", "DeleteBags", &D::BagsAssign, &D::BagsGlow,
     S::Dress, L::Bags, "handbag/", 8},
    {C::Bouquet, "Bouquet", "BouqeutChange", "DeleteBpuquet", &D::BouquetsAssign, &D::Bouquetglow,
     S::Dress, L::Sticks, "bouquet/", 6},
    {C::SkinTone, "Skin", "SkinToneChange", "DeleteSkin", &D::SkinToneAssign, &D::SkinToneGlow,
     S::MakeUp, L::SkinTones, "skin/", 6},
    {C::Blush, "Blush", "BlushChange", "DeleteBlush", &D::BlushAssign, &D::BlushGlow,
     S::MakeUp, L::Blushes, "blush/", 6},
    {C::EyeShade, "EyeShade", "EyeChange", "DeleteEyeShade", &D::EyeshadeAssign, &D::EyeShadeGlow,
     S::MakeUp, L::EyeShades, "eyeshade/", 8},
    {C::Lips, "Lips", "LipsStickChange", "DeleteLips", &D::LipsAssign, &D::LipsGlow,
     S::MakeUp, L::Lipsticks, "lips/", 8},
};
// Catches a row left out or added twice, and has to hold for the loops below to stay inside the
// table.
static_assert(std::size(kRows) == kCategories, "a row for every category");
// Swapping the Top and Gloves rows, for example, would put Gloves at index 3, where Top is
// expected, and stop the build.
static_assert(
    [] {
      for (int c = 0; c < kCategories; ++c)
        if (kRows[c].category != static_cast<C>(c)) return false;
      return true;
    }(),
    "rows in Category order");
// The look features read the categories in this order.
static_assert(game::kLookCategories == kCategories);
// Compares the member pointers pair by pair. Without this, a look feature could read one
// category's pictures while the builder filled another's.
static_assert(
    [] {
      for (int c = 0; c < kCategories; ++c)
        if (kRows[c].sprites != game::kWornRows[c].sprites || kRows[c].glows != game::kWornRows[c].glows) return false;
      return true;
    }(),
    "the look features' rows in Category order");

}  // namespace

// There is no range check: Category::Count is not a category and would read past the last row. The
// reference is to a constant table, so it stays valid for the whole run.
const CategoryRow& CategoryOf(Category c) { return kRows[static_cast<size_t>(c)]; }

// Only joins text; it does not check that such a picture exists.
std::string ThumbnailOf(const std::string& sprite) { return "thumb/" + sprite; }

}  // namespace vel::content
