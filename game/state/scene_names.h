// Every fixed scene name, in one place and in build order. The events' own scenes
// are named by their rows in the content's event table.
#pragma once

namespace vel::game::scenes {

inline constexpr const char* Splash = "Splash";
inline constexpr const char* MainSelection = "MainSelection";
inline constexpr const char* MainMenu = "MainMenu";
inline constexpr const char* SelectionFreeMode = "SelectionFreeMode";
inline constexpr const char* SelectionMultiEvents = "SelectionMultiEvents";
inline constexpr const char* Loading = "Loading";    // back to the hub
inline constexpr const char* Loading2 = "Loading2";  // to the game state's `ScenetoLoad`
inline constexpr const char* Velmira = "Velmira";    // the free dress-up scene
inline constexpr const char* MultiVelmira = "Multi-Velmira";  // the one challenge scene
inline constexpr const char* Demo = "Demo";
inline constexpr const char* AdsTest = "AdsTest";  // a tester's screen for the ads

}  // namespace vel::game::scenes
