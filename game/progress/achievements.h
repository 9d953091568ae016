// Achievements: goals with a numeric target, progress kept in the preferences.
//   data        Achievement, RGF_GameData (the three stored values), RGF_GlobalConstant
//               (the badge's count) and the process-wide key and target lists
//   progress    AchievementUpdater::Add and its queue of progress notifications,
//               AchivementUnlockNotification (the two notification objects)
//   panel       AchievementManager with its AchievementItem rows, PanelOnAchiv
//   badge       AchivementButton
// Stored per achievement: <Key> (float progress), <Key>"unlock" (1 once announced),
// "is"<Name> (1 once claimed). What advances each achievement: docs/architecture.md.
#pragma once
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/engine.h"

namespace vel::game {

// The keys real play advances, each where it happens (docs/architecture.md).
namespace achievement_keys {
inline constexpr const char* BronzeFree = "BronzeFree";        // +7 a won free game left through Next
inline constexpr const char* ChallengeWins = "ChallengeWins";  // +1 a challenge won
inline constexpr const char* ItemsBought = "ItemsBought";      // +1 a locked item bought with coins
inline constexpr const char* RankTitles = "RankTitles";        // +1 a new rank title
inline constexpr const char* PhotosTaken = "PhotosTaken";      // +1 a photo stored (share, preview, gallery)
}  // namespace achievement_keys

struct Achievement {
  std::string Key, Name, Description;
  Sprite* IconIncomplete = nullptr;
  Sprite* IconComplete = nullptr;
  int RewardPoints = 0;
  float TargetProgress = 0;
  bool Earned = false;          // not used
  float currentProgress = 0;    // not used
};

// Reads and writes the stored values; every key is passed whole.
class RGF_GameData : public Behaviour {
 public:
  static RGF_GameData* Instance() { return Engine::Current().InstanceOf<RGF_GameData>(); }
  void Awake() override;
  static float GetAchievementProgressData(const std::string& name) { return PlayerPrefs::GetFloat(name, 0); }
  static void SetAchievementProgressData(const std::string& name, float value) { PlayerPrefs::SetFloat(name, value); }
  static bool GetAchievemenClaim(const std::string& name) { return PlayerPrefs::GetInt(name) == 1; }
  static void SetAchievemenClaim(const std::string& name, bool value) { PlayerPrefs::SetInt(name, value ? 1 : 0); }
  static bool GetAchievemenIsUnlock(const std::string& name) { return PlayerPrefs::GetInt(name + "unlock") == 1; }
  static void SetAchievemenIsUnlock(const std::string& name, bool value) {
    PlayerPrefs::SetInt(name + "unlock", value ? 1 : 0);
  }
};

// Process-wide (per engine context): 0 at every start, never stored.
struct RGF_GlobalConstant {
  int notificationCount = 0;
  // The keys and targets Add looks targets up in, one entry per achievement.
  std::vector<std::string> achivementKeys;
  std::vector<float> achivementTargetPrograss;
  bool counted = false;  // the reached, unclaimed ones have been counted on the badge
  static RGF_GlobalConstant& Get() { return Engine::Current().Service<RGF_GlobalConstant>(); }
};

class AchivementUnlockNotification : public Behaviour {
 public:
  // Shown for 2 s each time it becomes active, then it hands over to the queue.
  void OnEnable() override;
  Text* descriptionText = nullptr;
  Text* alreadyPoints = nullptr;
  Text* addingPoints = nullptr;

 private:
  Routine ShowFor2s();
};

class AchievementUpdater : public Behaviour {
 public:
  static AchievementUpdater* Instance() { return Engine::Current().InstanceOf<AchievementUpdater>(); }
  void Awake() override;
  // Adds `progress` to the achievement keyed `name`: reaching its target shows the
  // unlock once; below it, a progress notification is queued.
  void Add(const std::string& name, float progress);
  void StartShowNotification();
  void CallToUpdateNotification(const std::string& name, float progress, float preValue, int key);
  // Add on the running updater; stored without it (a run with no services).
  static void Progress(const std::string& name, float progress);

  GameObject* achivementUnlockNotification = nullptr;
  GameObject* achivementUpdateNotification = nullptr;
  std::map<int, std::tuple<std::string, float, float>> dictionaryToQue;
  bool playing = false;
  int count = 0;
  float data = 0;

 private:
  Routine ShowNext();
};

class AchievementItem : public Behaviour {
 public:
  void Start() override { SetProgressBar(); }
  void Update() override;
  void SetProgressBar();
  // Pays the shown reward once and marks the row claimed.
  void ClaimBtn();

  Image* image = nullptr;
  Text* name = nullptr;
  Text* Description = nullptr;
  Text* rewardText = nullptr;
  Text* target = nullptr;
  Text* curentProgress = nullptr;
  std::string key;
  GameObject* claimedImage = nullptr;
  GameObject* rewardImage = nullptr;
  GameObject* claimBtn = nullptr;
  GameObject* fill = nullptr;
  GameObject* background = nullptr;
  Image* progressSlider = nullptr;
  float currentp = 0, targetP = 0;
  bool chk = false;
  GameObject* achevmenticon = nullptr;
};

class AchievementManager : public Behaviour {
 public:
  static AchievementManager* instance() { return Engine::Current().InstanceOf<AchievementManager>(); }
  void OnEnable() override;
  void InitaiteAchivement();
  void DestroyAll();
  void Close();
  // Enters the achievements in the process-wide lists (each key once) and, the
  // first time in the process, counts the reached, unclaimed ones on the badge.
  static void RegisterTargets(const std::vector<Achievement>& list);

  std::vector<Achievement> Achievements;
  std::vector<GameObject*> achievementsRows;
  GameObject* achivementContainer = nullptr;
  std::vector<GameObject*> AchivementObjGenrated;
  bool getAllTargetProcess = false;
  AchievementItem* itemInfo = nullptr;
};

class PanelOnAchiv : public Behaviour {
 public:
  void OnEnable() override;
  GameObject* Content = nullptr;
};

class AchivementButton : public Behaviour {
 public:
  void Start() override { ShowBadge(); }
  void Update() override { ShowBadge(); }
  // A won free game left through its Next control: "BronzeFree" + 7.
  void LevelUp();
  GameObject* notificationCircle = nullptr;
  Text* notificationCircleText = nullptr;

 private:
  void ShowBadge();
};

// Numbers as the panel shows them: 7, 2.5 (no trailing zeros).
std::string ShortNumber(float v);

void RegisterAchievementBehaviours(Registry& r);

}  // namespace vel::game
