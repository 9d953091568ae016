/*
 * Keeps achievement progress, announces it, and pays for it. Add stores the new total and compares
 * it with the registered target: below it a notification is queued, at or above it the unlock is
 * announced once. Queued notifications take turns through `playing`, and the notification object
 * itself ends a turn. The badge count is shared: reaching a target raises it, claiming lowers it,
 * and the button reads it every frame. Targets must be registered before Add can judge a key.
 */
#include "game/progress/achievements.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "game/state/keys.h"

namespace vel::game {

// Seven significant digits hide float noise, so 0.1f gives "0.1" and 7 gives "7". From 10,000,000
// up the format turns to an exponent: "1e+07".
std::string ShortNumber(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
}

// ---- data ---------------------------------------------------------------------------

void RGF_GameData::Awake() { ClaimInstance<RGF_GameData>(InstanceClaim::IfFree); }

// A key already listed keeps its first target; registering it again with another value changes
// nothing.
void AchievementManager::RegisterTargets(const std::vector<Achievement>& list) {
  RGF_GlobalConstant& g = RGF_GlobalConstant::Get();
  for (const Achievement& a : list)
    if (std::find(g.achivementKeys.begin(), g.achivementKeys.end(), a.Key) == g.achivementKeys.end()) {
      // The two lists are parallel: Add uses a key's position to find its target, so they must
      // grow together.
      g.achivementKeys.push_back(a.Key);
      g.achivementTargetPrograss.push_back(a.TargetProgress);
    }
  if (g.counted) return;
  // Once a process: a manager made again (its scene loaded again) must not count
  // the same rows twice.
  g.counted = true;
  // Reached rows from earlier runs are counted here because the badge starts at 0 and Add raises
  // it only when it announces an unlock.
  for (const Achievement& a : list)
    if (RGF_GameData::GetAchievementProgressData(a.Key) >= a.TargetProgress &&
        !RGF_GameData::GetAchievemenClaim("is" + a.Name))
      ++g.notificationCount;
}

// ---- progress -----------------------------------------------------------------------

void AchievementUpdater::Awake() {
  ClaimInstance<AchievementUpdater>(InstanceClaim::IfFree);
  playing = false;
  count = 0;
  dictionaryToQue.clear();
}

// Without an updater no target is checked, so there is no unlock flag, badge or notification. With
// a target of 10 and 12 stored this way, the next Add of 1 finds 13 and announces the unlock then.
void AchievementUpdater::Progress(const std::string& name, float progress) {
  if (AchievementUpdater* u = Instance()) u->Add(name, progress);
  else RGF_GameData::SetAchievementProgressData(name, RGF_GameData::GetAchievementProgressData(name) + progress);
}

// With a target of 10, adding 7 to 0 queues a notification showing 0 and "+7"; adding 7 again
// stores 14 and announces the unlock instead.
void AchievementUpdater::Add(const std::string& name, float progress) {
  const float previous = RGF_GameData::GetAchievementProgressData(name);
  data = previous;
  RGF_GameData::SetAchievementProgressData(name, previous + progress);
  RGF_GlobalConstant& g = RGF_GlobalConstant::Get();
  auto at = std::find(g.achivementKeys.begin(), g.achivementKeys.end(), name);
  if (at == g.achivementKeys.end()) {
    Debug::Log("Achievements: no achievement is keyed " + name + "; its progress is stored only");
    return;
  }
  const float target = g.achivementTargetPrograss[static_cast<size_t>(at - g.achivementKeys.begin())];
  if (RGF_GameData::GetAchievementProgressData(name) >= target) {
    // Reaching the target (or passing it) shows the unlock alone, once.
    if (!RGF_GameData::GetAchievemenIsUnlock(name)) {
      // The flag is stored, so later progress past the target, in this run or another, does not
      // raise the badge again.
      RGF_GameData::SetAchievemenIsUnlock(name, true);
      ++g.notificationCount;
      if (GameObject* n = achivementUnlockNotification) {
        n->SetActive(true);
        if (auto* note = n->GetComponent<AchivementUnlockNotification>(); note && note->descriptionText)
          note->descriptionText->text = name + "  is Unlocked";
      }
    }
    return;
  }
  // The rising number is the map key, which makes the map's order the order of the calls.
  ++count;
  dictionaryToQue[count] = {name, progress, previous};
  Debug::Log("dictionaryToQue: " + std::to_string(dictionaryToQue.size()));
  StartShowNotification();
}

void AchievementUpdater::StartShowNotification() {
  if (dictionaryToQue.empty() || playing) return;
  // Set before the routine starts, so an Add during its 0.1 s wait only queues and does not start
  // a second turn.
  playing = true;
  StartRoutine(ShowNext());
}

// The 0.1 s lets a notification that just closed become inactive first, so its
// 2 s start anew when it is shown again.
Routine AchievementUpdater::ShowNext() {
  co_await Seconds(0.1f);
  // The queue can be emptied during the wait, for example by Awake. The turn must then be given
  // up, or `playing` would block later notifications.
  if (dictionaryToQue.empty()) {
    playing = false;
    co_return;
  }
  auto first = dictionaryToQue.begin();  // the smallest key: call order
  // This copies the tuple. The call below takes the name by reference and erases the entry first,
  // so a reference into the map would dangle.
  auto [name, progress, previous] = first->second;
  CallToUpdateNotification(name, progress, previous, first->first);
}

void AchievementUpdater::CallToUpdateNotification(const std::string& name, float progress, float preValue, int key) {
  dictionaryToQue.erase(key);
  GameObject* n = achivementUpdateNotification;
  if (!n) {
    playing = false;  // nothing would ever end the turn
    return;
  }
  // Becoming active starts the object's own 2 s routine, which later ends this turn. The texts are
  // filled in the same call.
  n->SetActive(true);
  if (auto* note = n->GetComponent<AchivementUnlockNotification>()) {
    if (note->descriptionText) note->descriptionText->text = name;
    if (note->alreadyPoints) note->alreadyPoints->text = ShortNumber(preValue);
    if (note->addingPoints) note->addingPoints->text = "+" + ShortNumber(progress);
  }
}

void AchivementUnlockNotification::OnEnable() { StartRoutine(ShowFor2s()); }

Routine AchivementUnlockNotification::ShowFor2s() {
  co_await Seconds(2);
  if (AchievementUpdater* u = AchievementUpdater::Instance()) {
    // Cleared before the call below, which does nothing while a turn is playing. The next turn
    // runs on the updater, so switching this object off does not stop it.
    u->playing = false;
    u->StartShowNotification();
  }
  gameObject()->SetActive(false);
}

// ---- panel --------------------------------------------------------------------------

void AchievementItem::Update() {
  // Keeps a paid row's button hidden even if something else switches it on again.
  if (chk && claimBtn && claimBtn->activeSelf()) claimBtn->SetActive(false);
}

// Needs `key` and `targetP` set first. Progress 3 of 12 fills 0.25; 15 of 12 is held at 1.
void AchievementItem::SetProgressBar() {
  currentp = RGF_GameData::GetAchievementProgressData(key);
  if (!progressSlider) return;
  // An image's fill is 0..1: past the target it shows full (a target of 0 too).
  progressSlider->fillAmount = targetP > 0 ? std::clamp(currentp / targetP, 0.f, 1.f) : 1.f;
}

void AchievementItem::ClaimBtn() {
  // The claim key is built from the shown name, so the label must hold exactly the achievement's
  // Name: InitaiteAchivement and RegisterTargets look up the same "is" + Name.
  const std::string claim = "is" + (name ? name->text : std::string());
  if (RGF_GameData::GetAchievemenClaim(claim)) return;  // paid already: never twice
  // The amount is read back from the label: "250" pays 250, while an empty or non-numeric text
  // pays 0.
  const int reward = rewardText ? std::atoi(rewardText->text.c_str()) : 0;
  PlayerPrefs::SetInt(keys::TotalCoins, PlayerPrefs::GetInt(keys::TotalCoins) + reward);
  if (claimBtn) claimBtn->SetActive(false);
  if (claimedImage) claimedImage->SetActive(true);
  if (background) background->SetActive(false);
  if (fill) fill->SetActive(false);
  if (achevmenticon) {
    const float z = achevmenticon->transform.localPosition.z;
    Tween().MoveLocal(achevmenticon, {434, -1, z}, 0.2f).SetEase(Ease::Linear);
  }
  chk = true;
  // Takes back the one that Add or RegisterTargets counted when the target was reached.
  --RGF_GlobalConstant::Get().notificationCount;
  RGF_GameData::SetAchievemenClaim(claim, true);
  Engine& e = Engine::Current();
  if (GameObject* c = e.FindAny("celebration", true))
    if (auto* a = c->GetComponent<AudioSource>()) a->Play();
  if (GameObject* c = e.FindAny("CoinsParticle", true))
    if (auto* p = c->GetComponent<ParticleSystem>()) p->Play();
}

void AchievementManager::OnEnable() {
  ClaimInstance<AchievementManager>(InstanceClaim::IfFree);
  InitaiteAchivement();
}

// Rows are hidden, not destroyed, because they are reused. The generated rows are the first ones
// of achievementsRows in order, so the count of one indexes the other.
void AchievementManager::DestroyAll() {
  for (size_t i = 0; i < AchivementObjGenrated.size() && i < achievementsRows.size(); ++i)
    if (achievementsRows[i]) achievementsRows[i]->SetActive(false);
  AchivementObjGenrated.clear();
}

void AchievementManager::InitaiteAchivement() {
  DestroyAll();
  // Targets go in before the rows are matched, so achievements left without a row still have
  // theirs for Add.
  RegisterTargets(Achievements);
  for (size_t i = 0; i < Achievements.size(); ++i) {
    const Achievement& a = Achievements[i];
    GameObject* row = i < achievementsRows.size() ? achievementsRows[i] : nullptr;
    itemInfo = row ? row->GetComponent<AchievementItem>() : nullptr;
    if (!itemInfo) {
      Debug::LogError("Achievements: no row for " + a.Name + "; the panel shows the ones before it");
      break;
    }
    row->SetActive(true);
    AchivementObjGenrated.push_back(row);
    AchievementItem& item = *itemInfo;
    if (item.name) item.name->text = a.Name;
    item.key = a.Key;
    if (item.Description) item.Description->text = a.Description;
    const float progress = RGF_GameData::GetAchievementProgressData(a.Key);
    item.currentp = progress;
    item.targetP = a.TargetProgress;
    item.SetProgressBar();
    // With a target of 10, progress 4 shows "4" and the incomplete icon. Progress 12 shows "10",
    // since a reached row displays its target, and the stored claim decides between the button and
    // the claimed look.
    if (progress >= a.TargetProgress) {
      if (item.image) item.image->sprite = a.IconComplete;
      if (RGF_GameData::GetAchievemenClaim("is" + a.Name)) {
        if (item.claimedImage) item.claimedImage->SetActive(true);
        if (item.claimBtn) item.claimBtn->SetActive(false);
        if (item.rewardImage) item.rewardImage->SetActive(false);
        if (item.background) item.background->SetActive(false);
        if (item.fill) item.fill->SetActive(false);
        // Placed directly where ClaimBtn's slide ends, so a row claimed earlier looks like one
        // claimed just now.
        if (item.achevmenticon) item.achevmenticon->transform.localPosition = {434, -1, 0};
      } else {
        if (item.claimBtn) item.claimBtn->SetActive(true);
        if (item.rewardImage) item.rewardImage->SetActive(false);
      }
      if (item.curentProgress) item.curentProgress->text = ShortNumber(a.TargetProgress);
    } else {
      if (item.rewardImage) item.rewardImage->SetActive(true);
      if (item.image) item.image->sprite = a.IconIncomplete;
      if (item.curentProgress) item.curentProgress->text = ShortNumber(progress);
    }
    if (item.target) item.target->text = ShortNumber(a.TargetProgress);
    // ClaimBtn parses this text to pay the reward, so it must stay a plain number.
    if (item.rewardText) item.rewardText->text = std::to_string(a.RewardPoints);
    if (achivementContainer && row->parent() != achivementContainer) row->SetParent(achivementContainer, false);
  }
  getAllTargetProcess = true;
}

void AchievementManager::Close() { gameObject()->SetActive(false); }

void PanelOnAchiv::OnEnable() {
  if (!Content) return;
  // Put back to the start on each opening, otherwise a second opening would have no distance left
  // to slide.
  Content->transform.localPosition = {299.4f, 915, 0};
  Tween().MoveLocal(Content, {299.4f, 15.90007f, 0}, 1).SetEase(Ease::Linear);
}

// ---- badge --------------------------------------------------------------------------

void AchivementButton::ShowBadge() {
  const int n = RGF_GlobalConstant::Get().notificationCount;
  // Runs every frame, so the circle is switched only when its state differs from what the count
  // asks for.
  if (notificationCircle && notificationCircle->activeSelf() != (n != 0)) notificationCircle->SetActive(n != 0);
  if (notificationCircleText) notificationCircleText->text = std::to_string(n);
}

void AchivementButton::LevelUp() { AchievementUpdater::Progress(achievement_keys::BronzeFree, 7); }

void RegisterAchievementBehaviours(Registry& r) {
  r.Register<RGF_GameData>("RGF_GameData");
  r.Register<AchievementUpdater>("AchievementUpdater").Op<&AchievementUpdater::StartShowNotification>("StartShowNotification");
  r.Register<AchivementUnlockNotification>("AchivementUnlockNotification");
  r.Register<AchievementItem>("AchievementItem")
      .Op<&AchievementItem::ClaimBtn>("ClaimBtn")
      .Op<&AchievementItem::SetProgressBar>("SetProgressBar");
  r.Register<AchievementManager>("AchievementManager")
      .Op<&AchievementManager::InitaiteAchivement>("InitaiteAchivement")
      .Op<&AchievementManager::DestroyAll>("DestroyAll")
      .Op<&AchievementManager::Close>("Close");
  r.Register<PanelOnAchiv>("PanelOnAchiv");
  r.Register<AchivementButton>("AchivementButton").Op<&AchivementButton::LevelUp>("LevelUp");
}

}  // namespace vel::game
