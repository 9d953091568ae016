/*
 * Sets up the ad hub and the promotion panel that can stand in for an interstitial. MakeAdHub
 * passes Create a callback that fills the hub's fields, partly from Settings, and adds the
 * components that work beside it on the same object. The links are filled in afterwards through
 * the hub's Instance, and the panel is then built in the persistent scene. A current engine with
 * that scene, and its InterstitialCap and RunSettings services, must exist before the call.
 */
#include "content/ads/ad_hub_content.h"

#include "content/crosspromo/promo_scenes.h"
#include "content/navigation/nav_kit.h"
#include "content/settings.h"
#include "game/ads/ad_hub.h"
#include "game/ads/ad_startup.h"
#include "game/ads/adapters.h"
#include "game/ads/rewarded.h"
#include "platform/settings/settings.h"

namespace vel::content {

namespace {

// The panel opened in place of an interstitial on a device left without ads.
void CrossPromotionPanel(Scene& persistent) {
  SceneKit kit(persistent);
  GameObject* canvas = kit.Canvas("CrossPromotion", 90);
  canvas->SetActive(false);  // wakes once `promo` is set, which hides it
  auto* panel = canvas->AddComponent<game::ShowCrossPromotion_Vek>();
  GameObject* body = nullptr;
  // Popup returns the panel and also sets `body`, the parent of the text, frame and buttons below,
  // so it has to come before them.
  panel->promo = nav::Popup(kit, canvas, "promo", {900, 820}, "More from Velmira", &body, true);
  Text* t = kit.Label(body, "Text", "No ads today. Try our other dress-up games!", {0, 190}, {760, 150}, 46);
  t->color = nav::kInk;
  // The maker's other apps, as the hub's frame shows them (hidden while none is available).
  GameObject* frame = PromotionFrame(kit, body, {0, -40});
  frame->name = "CrossPromoGif";
  frame->transform.localScale = {0.85f, 0.85f, 1};
  // The handler is bound by its name as a string, here and for the Close button: renaming it in
  // the component means changing both.
  kit.Bind(nav::CloseCross(kit, body, "CloseCrossPromo", {900, 820}), panel, "HideCrossPromo");
  kit.Bind(nav::TextButton(kit, body, "CrossPromoOk", "ui/button", {0, -260}, {400, 130}, "Close", 52), panel,
           "HideCrossPromo");
  // Comes last, so the component wakes with `promo` set and both buttons bound.
  canvas->SetActive(true);
}

}  // namespace

void MakeAdHub() {
  Engine& e = Engine::Current();
  Scene& persistent = *e.scenes.persistentScene();
  game::AssignAdIds_Vek::Create([&](GameObject* g) {
    // The hub component is fetched, not added: the callback relies on it being on the object
    // already.
    auto* hub = g->GetComponent<game::AssignAdIds_Vek>();
    const AppSettings& s = Settings();
    hub->admobBanner = "velmira-test/banner";
    hub->admobInterstial = "velmira-test/interstitial";
    hub->admobRewarded = "velmira-test/rewarded";
    hub->unityId = "4018273";
    hub->LovinID = "velmira-test-sdk-key";
    hub->adsPosition = "bottom";
    hub->storeAppDetails = s.links.storeDetails;
    // With a product name of "Velmira" the shared text reads "My look in Velmira!".
    hub->textToShare = "My look in " + s.productName + "!";
    hub->adCaller = g->AddComponent<game::AdsCaller_Vek>();
    hub->adCaller->AdsType = game::Adspref::JustStatic;
    g->AddComponent<game::APICheck>()->DeviceNames = {"vivo 1811", "Redmi 6A", "OPPO A5s"};
    g->AddComponent<game::CheckInternetConnectivity_Vek>();
    g->AddComponent<game::IntitializeAdmobAds_Vek>();
    g->AddComponent<game::IntitializeUnityAds_Vek>();
    g->AddComponent<game::IntiizeLovin_Vek>();
    g->AddComponent<game::WatchRewardedVideoAd_Vek>();
    g->AddComponent<game::InterstitialBasedItemsUnlocking_Vek>();
    g->AddComponent<game::AdsInitilizer>();
    // The limit is written into the engine's shared service, not the hub, replacing the value it
    // held with the one from this run's settings.
    e.Service<game::InterstitialCap>().max = e.Service<RunSettings>().max_interstitials_per_10_min;
  });
  // The outward links the settings give (more games, privacy, the promotion lists).
  FillHubLinks(game::AssignAdIds_Vek::Instance());
  CrossPromotionPanel(persistent);
}

}  // namespace vel::content
