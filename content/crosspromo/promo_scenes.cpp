/*
 * Builds the promotion pieces as objects with handlers attached. Each builder lays out pictures
 * and buttons, then gives its handler pointers to the parts it has to fill or show, along with the
 * store details from the settings. The small frames share one card layout, while the window and
 * the page are pop-ups with a close cross. Handlers that reveal something hidden sit outside the
 * hidden object.
 */
#include "content/crosspromo/promo_scenes.h"

#include "content/navigation/nav_kit.h"
#include "content/settings.h"
#include "game/crosspromo/gif_promotion.h"
#include "game/crosspromo/promo_lists.h"
#include "game/crosspromo/promo_pieces.h"

namespace vel::content {

// Needs a current engine with its persistent scene. It uses the same handler type as the visible
// frames, but gets no card or button, only the splash flag and the store details.
void AddPromotionLoader() {
  GameObject* g = Engine::Current().scenes.persistentScene()->CreateObject("GifCrossPromotionLoader");
  auto* loader = g->AddComponent<game::GifCrossPromotionHandler_Vek>();
  loader->SplashLoadCrossPromotion = true;
  loader->storeDetails = Settings().links.storeDetails;
}

namespace {
constexpr Vec2 kFrame{880, 280};
constexpr Vec2 kPicture{210, 240};

// A card with a picture at its left and a play button at its right.
GameObject* Card(SceneKit& kit, GameObject* parent, const std::string& name, Vec2 pos, GameObject** picture,
                 GameObject** play, bool raw) {
  // Positions count from the card's centre. The picture's centre is at -440 + 30 + 105 = -305,
  // which leaves 30 units between the card's left edge and the picture.
  GameObject* card = kit.Image(parent, name, "ui/panel_small", pos, kFrame);
  // The raw form carries a RawImage, the other a sprite Image that keeps its proportions. Either
  // way the picture ignores taps.
  if (raw) {
    *picture = kit.Object(card, "Picture", {-kFrame.x / 2 + 30 + kPicture.x / 2, 0}, kPicture);
    (*picture)->AddComponent<RawImage>()->raycastTarget = false;
  } else {
    *picture = kit.Image(card, "Picture", "ui/item_frame", {-kFrame.x / 2 + 30 + kPicture.x / 2, 0}, kPicture);
    (*picture)->GetComponent<vel::Image>()->raycastTarget = false;
    (*picture)->GetComponent<vel::Image>()->preserveAspect = true;
  }
  vel::Text* t = kit.Label(card, "Caption", "Try our other game!", {120, 55}, {540, 90}, 44);
  t->color = nav::kInk;
  *play = nav::TextButton(kit, card, "PlayBtn", "ui/button", {120, -55}, {380, 120}, "Play", 52);
  return card;
}

// A host object with the card and the handler `H` that shows it.
template <class H>
H* CardWithHandler(SceneKit& kit, GameObject* parent, const std::string& name, Vec2 pos, bool raw,
                   GameObject** picture) {
  // The handler goes on this host and not on the card, so the card can be hidden while the
  // handler's object stays active.
  GameObject* host = kit.Object(parent, name, pos, kFrame);
  GameObject* play = nullptr;
  GameObject* card = Card(kit, host, "PromoImage", {0, 0}, picture, &play, raw);
  auto* handler = host->AddComponent<H>();
  handler->storeDetails = Settings().links.storeDetails;
  handler->PromoImage = card;
  handler->PlayBtn = play->GetComponent<vel::Button>();
  return handler;
}
}  // namespace

GameObject* PromotionFrame(SceneKit& kit, GameObject* parent, Vec2 pos) {
  GameObject* picture = nullptr;
  auto* display = CardWithHandler<game::GifCrossPromotionHandler_Vek>(kit, parent, "GifCrossPromotion", pos, true,
                                                                      &picture);
  // Hides the card only; the host returned below stays active.
  display->PromoImage->SetActive(false);  // its raw image is the card's picture
  return display->gameObject();
}

GameObject* SelfPromotionWindow(SceneKit& kit, GameObject* canvas) {
  GameObject* body = nullptr;
  GameObject* window = nav::Popup(kit, canvas, "SelfCrossPromotion", {900, 900}, "Our games", &body);
  // The handler starts with the scene; the window it shows starts hidden.
  auto* handler = kit.Object(canvas, "SelfCrossPromotionHandler")->AddComponent<game::SelfCrossPromotionHandler>();
  handler->storeDetails = Settings().links.storeDetails;
  GameObject* picture = kit.Image(body, "PromoImage", "ui/item_frame", {0, 40}, {400, 400});
  picture->GetComponent<vel::Image>()->preserveAspect = true;
  // What the handler shows is the whole window, not the picture named PromoImage inside it.
  handler->PromoImage = window;
  handler->picture = picture->GetComponent<vel::Image>();
  handler->PlayBtn = nav::TextButton(kit, body, "PlayBtn", "ui/button", {-200, -290}, {340, 130}, "Play", 52)
                         ->GetComponent<vel::Button>();
  // OK gets no binding here, unlike the close cross; the button is passed to the handler instead.
  handler->OkBtn = nav::TextButton(kit, body, "OkBtn", "ui/button", {200, -290}, {340, 130}, "OK", 52)
                       ->GetComponent<vel::Button>();
  Component* hide = nav::Switch(body, window);
  kit.Bind(nav::CloseCross(kit, body, "SelfCrossPromotionClose", {900, 900}), hide, "Hide");
  return window;
}

GameObject* NativeAdFrame(SceneKit& kit, GameObject* parent, Vec2 pos) {
  // Asks for the non-raw card, since the handler's picture field takes an Image and a raw card has
  // none.
  GameObject* picture = nullptr;
  auto* handler = CardWithHandler<game::NativeAdsHandler>(kit, parent, "NativeAds", pos, false, &picture);
  handler->picture = picture->GetComponent<vel::Image>();
  return handler->gameObject();
}

GameObject* MoreAppsPage(SceneKit& kit, GameObject* canvas) {
  constexpr Vec2 kPage{960, 1500}, kView{880, 1200};
  constexpr float kRow = 240;
  GameObject* body = nullptr;
  GameObject* page = nav::Popup(kit, canvas, "MoreAppsPage", kPage, "More games", &body);
  // Fully transparent: it is there to carry the mask that clips the rows and the scroll view that
  // moves them.
  GameObject* view = kit.Image(body, "AppsView", "", {0, -60}, kView, {1, 1, 1, 0});
  view->AddComponent<RectMask>();
  GameObject* content = kit.Object(view, "Content", {0, 0}, kView);
  auto* scroll = view->AddComponent<ScrollView>();
  scroll->content = content;

  // The row template: hidden beside the list, copied for each app.
  GameObject* row = kit.Image(body, "AppRow", "ui/panel_small", {0, 0}, {kView.x - 20, kRow - 20});
  auto* item = row->AddComponent<game::ItemView>();
  item->icon = kit.Image(row, "Icon", "ui/item_frame", {-kView.x / 2 + 130, 0}, {180, 180})->GetComponent<vel::Image>();
  item->icon->raycastTarget = false;
  item->icon->preserveAspect = true;
  item->appName = kit.Label(row, "AppName", "", {-10, 0}, {400, 150}, 46, TextAnchor::MiddleLeft);
  item->appName->color = nav::kInk;
  item->btn = nav::TextButton(kit, row, "Get", "ui/button", {kView.x / 2 - 150, 0}, {220, 110}, "Play", 46)
                  ->GetComponent<vel::Button>();
  // Hidden last, once its parts are wired, so the template itself does not appear over the list.
  row->SetActive(false);

  auto* list = page->AddComponent<game::MoreAppsScrollController>();
  list->_itemPrefab = row;
  list->_fitter = content;
  list->rowHeight = kRow;
  // The view is 1200 high and measured from its centre, so its top edge is at 600.
  list->topY = kView.y / 2;
  auto* handler = page->AddComponent<game::MoreAppsHandler>();
  handler->list = list;
  handler->storeDetails = Settings().links.storeDetails;
  page->AddComponent<game::ItemLoader>();
  Component* hide = nav::Switch(body, page);
  kit.Bind(nav::CloseCross(kit, body, "MoreAppsClose", kPage), hide, "Hide");
  return page;
}

}  // namespace vel::content
