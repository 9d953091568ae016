// "AdsTest": a tester's screen for the ads. Network C's own test panel
// (MainMenu_Vek: preload and show a rewarded interstitial, an interstitial, its
// banner) and a watch-a-video button whose success and failure lists count what
// reached them, so a tester sees exactly which messages a video sent.
#pragma once
#include "engine/engine.h"

namespace vel::content {

void RegisterAdsTestBehaviours(Registry& r);
void BuildAdsTestScene(Scene& s);

}  // namespace vel::content
