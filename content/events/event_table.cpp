// The events' rows. The wardrobe of each is the free scene's under the event's
// theme, with its own premium pieces locked in categories its lock controller
// holds. "RoyalTiara" is one crown shared by the wedding and the palace ball:
// bought in one, it is open in both.
#include "content/events/event_table.h"

namespace vel::content {

// The rows are a function-local static, built on the first call, so another table can read them
// while it is being built itself, as MakeVelmira does for its next key. The span only views the
// rows and stays valid because they live until the program ends.
std::span<const EventEntry> Events() {
  using C = Category;
  // Callers find a row by position, so row n must carry number n. A premium piece's number counts
  // from 1 in its category's list; Lock ignores one past the end. The lock name decides what
  // counts as one purchase: dress 21 is WeddingDress21 in event 1 and PalaceDress21 in event 8, so
  // it is bought separately for each. RoyalTiara is one key with a price per row, 250 in event 1
  // and 300 in event 8, so the cost depends on where it is bought.
  static const EventEntry events[] = {
      {1, "Royal Wedding", "Velmira-Wedding", "FreeModeEvent1", "event/1", "bag/7",
       "The royal wedding of the season! Dress the bride in her finest lehenga or sari, with gold jewels and a tiara.",
       {{C::Dress, 21, "WeddingDress21", 300}, {C::Dress, 22, "WeddingDress22", 400},
        {C::Sari, 16, "WeddingSari16", 300}, {C::Necklace, 10, "WeddingNecklace10", 200},
        {C::Crown, 8, "RoyalTiara", 250}, {C::EyeShade, 8, "WeddingEyeShade8", 100}}},
      {2, "Festival of Lights", "Velmira-Festival", "FreeModeEvent2", "event/2", "bag/24",
       "Lamps glow all over town for the festival of lights. Pick a bright sari and sparkle like the night sky.",
       {{C::Sari, 15, "FestivalSari15", 250}, {C::Sari, 16, "FestivalSari16", 350},
        {C::ShortDress, 12, "FestivalShort12", 200}, {C::Bag, 8, "FestivalBag8", 150},
        {C::Shrug, 10, "FestivalShrug10", 150}, {C::Earrings, 10, "FestivalEarrings10", 150}}},
      {3, "Birthday Party", "Velmira-Party", "FreeModeEvent3", "event/3", "bag/17",
       "Balloons, cake and music: your best friend's birthday party starts soon. Be the fun one in the room!",
       {{C::Dress, 20, "PartyDress20", 300}, {C::Top, 10, "PartyTop10", 150},
        {C::Bouquet, 6, "PartyBouquet6", 120}, {C::Shoes, 8, "PartyShoes8", 150},
        {C::Lips, 8, "PartyLips8", 80}, {C::Bracelet, 8, "PartyBracelet8", 120}}},
      {4, "Red Carpet", "Velmira-RedCarpet", "FreeModeEvent4", "event/4", "bag/18",
       "Cameras flash on the red carpet. A gown, gloves and diamonds: walk it like a star.",
       {{C::Dress, 22, "CarpetDress22", 450}, {C::Gloves, 6, "CarpetGloves6", 150},
        {C::Necklace, 9, "CarpetNecklace9", 250}, {C::Shoes, 7, "CarpetShoes7", 200},
        {C::Crown, 7, "CarpetCrown7", 300}, {C::Bag, 7, "CarpetBag7", 200}}},
      {5, "Beach Holiday", "Velmira-Beach", "FreeModeEvent5", "event/5", "bag/5",
       "Sun, sea and a breezy holiday look. Light colours, a flower in the hand and a bag for the sand.",
       {{C::Top, 9, "BeachTop9", 120}, {C::Mala, 6, "BeachMala6", 150},
        {C::Bouquet, 5, "BeachBouquet5", 100}, {C::Hair, 9, "BeachWig9", 200},
        {C::Blush, 6, "BeachBlush6", 80}, {C::Bag, 6, "BeachBag6", 150}}},
      {6, "Garden Tea", "Velmira-Garden", "FreeModeEvent6", "event/6", "bag/3",
       "Tea in the rose garden with the whole family. Soft, graceful and fresh as spring.",
       {{C::Dress, 19, "GardenDress19", 300}, {C::Top, 8, "GardenTop8", 150},
        {C::Shrug, 9, "GardenShrug9", 150}, {C::Gloves, 5, "GardenGloves5", 120},
        {C::Bouquet, 4, "GardenBouquet4", 100}, {C::SkinTone, 6, "GardenSkin6", 100}}},
      {7, "City Nights", "Velmira-NightCity", "FreeModeEvent7", "event/7", "bag/6",
       "The city never sleeps. Dress for a night out on the rooftop, bold and shining under the lights.",
       {{C::ShortDress, 11, "CityShort11", 250}, {C::Top, 7, "CityTop7", 150},
        {C::Shrug, 8, "CityShrug8", 200}, {C::Gloves, 4, "CityGloves4", 150},
        {C::Earrings, 9, "CityEarrings9", 180}, {C::Shoes, 6, "CityShoes6", 200},
        {C::EyeShade, 7, "CityEyeShade7", 100}}},
      {8, "Palace Ball", "Velmira-Palace", "FreeModeEvent8", "event/8", "bag/4",
       "The palace ball! Only the grandest gown, the richest jewels and a crown will do tonight.",
       {{C::Dress, 21, "PalaceDress21", 450}, {C::Sari, 14, "PalaceSari14", 400},
        {C::Crown, 8, "RoyalTiara", 300}, {C::Necklace, 10, "PalaceNecklace10", 300},
        {C::Bracelet, 7, "PalaceBracelet7", 200}, {C::Hair, 10, "PalaceWig10", 250}}},
  };
  // Checks only how many rows there are. Rows in the wrong order still compile, and a lookup by
  // event number would then return another event's row.
  static_assert(std::size(events) == game::kEventCount, "a row for every event, as the lock table has");
  // The span takes its length from the array, and MakeEventWardrobe compares an event's number
  // with that length to recognise the last event.
  return events;
}

}  // namespace vel::content
