/*
 * Brings the description panels in with tweens and delayed calls. Two of them hide their continue
 * control on opening and return it through LeaveCome; the pop-up also slows game time and restores
 * it on closing. The challenge panel sets the player's photo, then slides both cards in as
 * separate chains, the opponent's leading on to the icon routine. BarFillingToshow is a later,
 * separate call that builds on the bar emptied at opening.
 */
#include "game/progress/description_panels.h"

#include <algorithm>

#include "game/dressup/dress_up.h"
#include "game/state/game_manager.h"
#include "game/state/keys.h"

namespace vel::game {

namespace {
GameObject* FirstChild(GameObject* g) { return g && g->childCount() > 0 ? g->GetChild(0) : nullptr; }
GameObject* ChildAt(GameObject* g, int k) { return g && k < g->childCount() ? g->GetChild(k) : nullptr; }

}  // namespace

// ---- DesciptionPanelOpen ------------------------------------------------------------------

void DesciptionPanelOpen::OnEnable() {
  Show(Levebtn, false);
  GameObject* card = FirstChild(gameObject());
  if (!card) return;
  Tween().Scale(card, {0.95f, 0.95f, 0.95f}, 0.6f).SetEase(27).SetOnComplete([this] {
    // Closed before the scale-in ended: the game keeps its full speed.
    if (!isActiveAndEnabled()) return;
    // The delay counts in game time: 0.02 s at a speed of 0.01 lasts about 2 s on the clock.
    Invoke("LeaveCome", 0.02f);
    Time::SetTimeScale(0.01f);
  });
}

// Closing by whatever way ends here, so the slow speed cannot outlast the panel.
void DesciptionPanelOpen::OnDisable() { Time::SetTimeScale(1); }

void DesciptionPanelOpen::LeaveCome() { Show(Levebtn, true); }

void DesciptionPanelOpen::DisablePop() { Time::SetTimeScale(1); }

// ---- DescriptionFreeMode ------------------------------------------------------------------

void DescriptionFreeMode::OnEnable() {
  Show(Levebtn, false);
  Invoke("LeaveCome", 3);
}

void DescriptionFreeMode::LeaveCome() { Show(Levebtn, true); }

// ---- MultiDescriptionPanel ------------------------------------------------------------------

void MultiDescriptionPanel::OnEnable() {
  ClaimInstance<MultiDescriptionPanel>();
  if (DressUp* d = DressUp::instance()) {
    bool chosen = PlayerPrefs::GetInt(keys::PicTrue) == 1;
    // PicNo counts from 1, so 3 picks index 2. With no picture chosen the first is used; a stored
    // 0 gives -1, which the range check below turns into a warning.
    int index = chosen ? PlayerPrefs::GetInt(keys::PicNo) - 1 : 0;
    if (d->MyPhoto) {
      if (index >= 0 && index < static_cast<int>(d->MyProfilePhotos.size()))
        d->MyPhoto->sprite = d->MyProfilePhotos[static_cast<size_t>(index)];
      else Debug::LogWarning("MultiDescriptionPanel: no profile picture " + std::to_string(index));
      d->MyPhoto->SetEnabled(true);
    }
    if (d->MyDefaultPhoto) d->MyDefaultPhoto->SetEnabled(false);
  }

  // Each card, then its two children, one after another.
  auto slide = [](GameObject* g, Vec3 to, std::function<void()> next) {
    // A missing object passes its turn on at once, so the rest of the chain still runs.
    if (!g) {
      if (next) next();
      return;
    }
    auto h = Tween().MoveLocal(g, to, 0.5f).SetEase(Ease::OutBounce);
    if (next) h.SetOnComplete(std::move(next));
  };
  GameObject* my1 = ChildAt(MyPanel, 1);
  GameObject* my2 = ChildAt(MyPanel, 2);
  // The callbacks run after OnEnable has returned, so they capture the pointers and `slide` itself
  // by value.
  slide(MyPanel, {-270, -116, 0}, [=] { slide(my1, {-2, -173, 0}, [=] { slide(my2, {8, -258, 0}, nullptr); }); });
  GameObject* other1 = ChildAt(OtherPanel, 1);
  GameObject* other2 = ChildAt(OtherPanel, 2);
  GameObject* vrs = Vrs;
  slide(OtherPanel, {272, -118, 0}, [=] {
    slide(other1, {-1, -171, 0}, [=] {
      slide(other2, {-10, -252, 0}, [=] {
        GameManager& gm = GameManager::Instance();
        // The flag lets the icon routine start once for each time it is set, and only after the
        // opponent's card and its children have settled.
        if (gm.DescriptionBool) {
          if (DressUp* d = DressUp::instance()) d->CallIconCouroutin();
          gm.DescriptionBool = false;
        }
        slide(vrs, {0, -149, 0}, nullptr);
      });
    });
  });
  // BarFillingToshow adds to the current fill, so starting from 0 makes the bar end at the share
  // itself.
  if (MyBar) MyBar->fillAmount = 0;
}

void MultiDescriptionPanel::BarFillingToshow() {
  int played = PlayerPrefs::GetInt(keys::MultiLevelPlayed);
  // Seven played challenges make a full bar: 3 give about 0.43, and more than 7 are clamped when
  // the bar is filled.
  barvalur = static_cast<float>(played) / 7.f;
  if (MyBar) {
    // With no challenge played yet the bar still shows a sliver (0.05).
    float to = MyBar->fillAmount + barvalur + (played == 0 ? 0.05f : 0.f);
    Tween().Fill(MyBar, std::clamp(to, 0.f, 1.f), 1);
  }
  // The opponent lands 0.1 to 0.2 above the player: 3 of 7 gives about 0.53 to 0.63. From 6 of 7
  // (0.857) that could pass a full bar, so any share from 0.1 to 0.9 is drawn instead.
  float share = barvalur > 0.85f ? Random::Range(0.1f, 0.9f) : Random::Range(barvalur + 0.1f, barvalur + 0.2f);
  OtherVlue = share;
  if (OtherBar) Tween().Fill(OtherBar, std::clamp(OtherBar->fillAmount + share, 0.f, 1.f), 1);
  Debug::Log("OTHER VALUE" + std::to_string(share));
}

void RegisterDescriptionBehaviours(Registry& r) {
  r.Register<DesciptionPanelOpen>("DesciptionPanelOpen")
      .Op<&DesciptionPanelOpen::LeaveCome>("LeaveCome")
      .Op<&DesciptionPanelOpen::DisablePop>("DisablePop");
  r.Register<DescriptionFreeMode>("DescriptionFreeMode").Op<&DescriptionFreeMode::LeaveCome>("LeaveCome");
  r.Register<MultiDescriptionPanel>("MultiDescriptionPanel")
      .Op<&MultiDescriptionPanel::BarFillingToshow>("BarFillingToshow");
}

}  // namespace vel::game
