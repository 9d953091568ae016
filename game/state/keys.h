// Every fixed preference key, in one place. Event, item and score keys are named
// by the scenes' content; achievement keys by the achievement table.
#pragma once

namespace vel::game::keys {

// Coins and statistics.
inline constexpr const char* TotalCoins = "TotalCoins";
inline constexpr const char* EarnedCoins = "EarnedCoins";
inline constexpr const char* EarnedCoinsMulti = "EarnedCoinsMulti";
inline constexpr const char* LevelPlayed = "LevelPlayed";
inline constexpr const char* TotalFreeModeRatings = "TotalFreeModeRatings";
inline constexpr const char* TotalScoring = "TotalScoring";  // read by the profile; nothing writes it
inline constexpr const char* BrisoletDressLevelPlayed = "BrisoletDressLevelPlayed";
inline constexpr const char* BrisoletDressScore = "BrisoletDressScore";
inline constexpr const char* MultiBrisoletPlayed = "Multi-BrisoletPlayed";
inline constexpr const char* MultiVelmiraScore = "Multi-VelmiraScore";
inline constexpr const char* MultiLevelPlayed = "MultiLevelPlayed";
inline constexpr const char* TotalWins = "TotalWins";
inline constexpr const char* TotalRatings = "TotalRatings";

// Rank and identity.
inline constexpr const char* Tagname = "Tagname";
inline constexpr const char* TagLevelUpdate = "TagLevelUpdate";  // compared by the profile; nothing writes it
inline constexpr const char* MyId = "MyId";
inline constexpr const char* PicTrue = "PicTrue";
inline constexpr const char* PicNo = "PicNo";

// Unlocks and pop-ups.
inline constexpr const char* MultiVelmira = "Multi-Velmira";  // multi mode open
inline constexpr const char* PopUpTrue = "PopUpTrue";

// Menus, consent and rating.
inline constexpr const char* AppRate = "AppRate";
inline constexpr const char* RatePopupCount = "ratePopupCount";
inline constexpr const char* Rateus = "rateus";
inline constexpr const char* Privacy = "privacy";
inline constexpr const char* PrivacyPolicy = "PrivacyPolicy";

// Analytics and notifications.
inline constexpr const char* StartDate = "StartDate";
inline constexpr const char* NotificationSent = "NotificationSent";

// Remote ad settings mirrored into the store.
inline constexpr const char* UpdateCounter = "updateCounter";
inline constexpr const char* ShowBanner = "show_banner";
inline constexpr const char* BannerType = "banner_type";
inline constexpr const char* ShowVek = "Show_Vek";
inline constexpr const char* AdmobBanner = "admobBanner";
inline constexpr const char* AdmobInterstial = "admobInterstial";
inline constexpr const char* AdmobRewarded = "admobRewarded";
inline constexpr const char* UnityId = "unityId";
inline constexpr const char* LovinID = "LovinID";

// The player's comfort settings: the sound mix (floats, 0 to 1) and the window
// size ("S", "M", "L" or "fit").
inline constexpr const char* MusicVolume = "MusicVolume";
inline constexpr const char* EffectsVolume = "EffectsVolume";
inline constexpr const char* WindowSize = "WindowSize";

// Coin counter of the ad test screen.
inline constexpr const char* Score = "Score";

}  // namespace vel::game::keys
