/*
 * Runs both event selection screens with one class: Start looks at the active scene's name and
 * treats every scene other than SelectionFreeMode as the challenge screen. Cards are opened from
 * values in PlayerPrefs, and taps either load a scene or page the two card strips. The page
 * position is kept twice, as counters in GameManager that limit the clicks and as target positions
 * in page1_ and page2_ that place the strips, so both must change together.
 */
#include "game/navigation/selection_scene.h"

#include "game/navigation/main_selection.h"
#include "game/navigation/rating.h"
#include "game/state/game_manager.h"
#include "game/state/keys.h"
#include "game/state/scene_names.h"

namespace vel::game {

// The three lists are matched by index, and the loop ends with the shorter of locks and keys. A
// missing button or lock image is skipped without stopping the rest. Nothing is closed here: a
// card whose key does not hold 1 stays as the scene set it up.
void OpenUnlocked(const std::vector<Button*>& buttons, const std::vector<GameObject*>& locks,
                  const std::vector<std::string>& keys) {
  for (size_t i = 0; i < locks.size() && i < keys.size(); ++i) {
    if (PlayerPrefs::GetInt(keys[i]) != 1) continue;
    if (i < buttons.size() && buttons[i]) buttons[i]->SetEnabled(true);
    if (locks[i]) locks[i]->SetActive(false);
  }
}

void SelectionScene::Start() {
  GameManager& gm = GameManager::Instance();
  // These values mean the first page. Each accepted click raises one counter and lowers the other,
  // so their sum stays 4: from right 1 and left 3, two right clicks lead to 3 and 1, and a third
  // is refused because 3 is above 2. They live in GameManager, so they are reset here to match
  // strips that start unmoved.
  gm.RightCounter = 1;
  gm.LeftCounter = 3;
  if (SceneManagement().activeSceneName() == scenes::SelectionFreeMode) {
    OpenUnlocked(FreeModeEvents_ButtonArray, FreeModeEvents_Array, FreeMode_LevelsName);
    SlideIn();
    if (PlayerPrefs::GetInt(keys::PopUpTrue) == 1) {
      if (congoUnlockPanel) congoUnlockPanel->SetActive(true);
      PlayerPrefs::SetInt(keys::PopUpTrue, 0);
    }
  } else {
    SlideIn();
    // The challenge opens with the first won free game, whatever the free events'
    // keys say (a failed look writes them too).
    if (PlayerPrefs::GetInt(keys::MultiVelmira) == 1)
      OpenUnlocked(ChallengeModeEvents_ButtonArray, ChallengeModeEvents_Array, Challenge_LevelsName);
    else if (LockedText)
      LockedText->text = "Win a Free Style game to open the Challenge.";
  }
  if (auto* popup = gameObject()->GetComponent<PopupHandler_Vek>()) popup->SetEnabled(gm.PopOnHandler);
}

void SelectionScene::SlideIn() {
  if (!Content) return;
  GameObject* strip = Content;
  // The callback captures the strip and not this object. Scrolling is switched on from the strip's
  // parent, and only when the slide has ended.
  Tween().MoveLocal(strip, {3.5022f, -1690.276f, 0}, 1.f).SetEase(1).SetOnComplete([strip] {
    if (auto* sv = strip->parent() ? strip->parent()->GetComponent<ScrollView>() : nullptr) sv->SetEnabled(true);
  });
}

void SelectionScene::Update() {
  if (CoinsAre) CoinsAre->text = TwoDigits(PlayerPrefs::GetInt(keys::TotalCoins));
}

void SelectionScene::EventSelection(int) {
  SoundsPlay();
  GameManager::Instance().PopOnHandler = true;
}

void SelectionScene::EventName(const std::string& scene) {
  GameManager::Instance().ScenetoLoad = scene;
  SceneManagement().LoadScene(scene);
}

void SelectionScene::Home() {
  SoundsPlay();
  SceneManagement().LoadScene(scenes::MainSelection);
}

void SelectionScene::MultiSelection() {
  SoundsPlay();
  SceneManagement().LoadScene(scenes::SelectionMultiEvents);
}

void SelectionScene::Cross(size_t i) {
  SoundsPlay();
  if (i < PopUps.size() && PopUps[i]) PopUps[i]->SetActive(false);
}

void SelectionScene::Page(float step, const char* log2) {
  GameObject* c1 = GameObject::Find("Content1");
  GameObject* c2 = GameObject::Find("Content2");
  // Each strip slides to its own page target: stepping from where a strip is
  // mid-slide left quick taps half a page off.
  auto slide = [](GameObject* strip, StripPage& page, float by) {
    if (!strip) return;
    // The first click takes the strip's present position as its start; later clicks build on the
    // stored target. From x 0, two quick right clicks aim at -550 and then -1100, however far the
    // first slide got.
    if (!page.known) page = {strip->transform.localPosition.x, true, {}};
    page.x += by;
    Tween().Cancel(page.tween);
    page.tween = Tween().MoveLocalX(strip, page.x, 0.1f);
  };
  slide(c1, page1_, step);
  // The second strip gets the opposite step, so the two move in mirrored directions.
  slide(c2, page2_, -step);
  // The tweens have not moved yet: this is where the strips were.
  if (c1) Debug::Log("Current Content 1 Position is  =  " + std::to_string(c1->transform.localPosition.x));
  if (c2) Debug::Log(std::string(log2) + std::to_string(c2->transform.localPosition.x));
}

void SelectionScene::LeftClick() {
  Debug::Log("  Left click  ");
  SoundsPlay();
  GameManager& gm = GameManager::Instance();
  if (gm.LeftCounter > 2) return;
  gm.LeftCounter += 1;
  if (gm.RightCounter > 0) gm.RightCounter -= 1;
  Page(550, "Current Content2 Position is  =  ");
}

void SelectionScene::RightClick() {
  SoundsPlay();
  Debug::Log("  Right Click  ");
  GameManager& gm = GameManager::Instance();
  if (gm.RightCounter > 2) return;
  gm.RightCounter += 1;
  if (gm.LeftCounter > 0) gm.LeftCounter -= 1;
  Page(-550, "Current Content 2 Position is  =  ");
}

void SelectionScene::YesRateApp() {
  Debug::Log("Rating Link");
  SoundsPlay();
  OpenWebAddress(links.Details(true));
}

// Here the lock images' object names serve as the PlayerPrefs keys. A null image still adds an
// entry, which keeps names and Lockimages in step by index.
void SelectionScene::UnlockItemsPurchased() {
  std::vector<std::string> names;
  for (GameObject* g : Lockimages) names.push_back(g ? g->name : std::string());
  OpenUnlocked(lockedbtn, Lockimages, names);
}

}  // namespace vel::game
