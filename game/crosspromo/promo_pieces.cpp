/*
 * Advances a rotating promotion panel, opens a promoted link on request, and registers the
 * promotion behaviours by name. Start schedules ShowNext by its string name 0.01 s later. The
 * position comes from a counter held by an engine service, so all panel objects share it and it
 * outlives any one of them.
 */
#include "game/crosspromo/promo_pieces.h"

#include "game/crosspromo/descriptor.h"
#include "game/crosspromo/gif_promotion.h"
#include "game/crosspromo/promo_lists.h"

namespace vel::game {

void CrossPromotionImages::Start() { Invoke("ShowNext", 0.01f); }

void CrossPromotionImages::ShowNext() {
  int& n = num();
  n += 1;
  if (n > 2) n = 0;
  // A short list or an empty entry shows nothing this time, yet the counter has already moved on.
  // With two panels, the start that reaches 2 stays blank.
  if (n < static_cast<int>(CPImages.size()) && CPImages[static_cast<size_t>(n)])
    CPImages[static_cast<size_t>(n)]->SetActive(true);
}

void CrossPromotionObj::CrossPromtionInvoke() {
  OpenPromotedAddress(url, "CrossPromotion: ");
  Debug::Log("Goto The URL");
}

void RegisterCrossPromoBehaviours(Registry& r) {
  r.Register<GifCrossPromotionHandler_Vek>("GifCrossPromotionHandler_Vek")
      .Op<&GifCrossPromotionHandler_Vek::StartUpdateGifFiles>("StartUpdateGifFiles")
      .Op<&GifCrossPromotionHandler_Vek::LoadGifImagesInList>("LoadGifImagesInList");
  r.Register<SelfCrossPromotionHandler>("SelfCrossPromotionHandler");
  r.Register<NativeAdsHandler>("NativeAdsHandler");
  r.Register<MoreAppsHandler>("MoreAppsHandler").Op<&MoreAppsHandler::DropStaticItems>("DropStaticItems");
  r.Register<MoreAppsScrollController>("MoreAppsScrollController");
  r.Register<ItemView>("ItemView");
  r.Register<ItemLoader>("ItemLoader");
  r.Register<CrossPromotionImages>("CrossPromotionImages").Op<&CrossPromotionImages::ShowNext>("ShowNext");
  r.Register<CrossPromotionObj>("CrossPromotionObj").Op<&CrossPromotionObj::CrossPromtionInvoke>("CrossPromtionInvoke");
  r.Register<MoreGamesForCrossPromo_Vek>("MoreGamesForCrossPromo_Vek");
  r.Register<LoadScreenWithNativeAd_Vek>("LoadScreenWithNativeAd_Vek");
}

}  // namespace vel::game
