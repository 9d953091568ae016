/*
 * Gives the menu screens free functions for toasts, links, click sounds, the sound switch and
 * error reports. They keep no state of their own: they act on the current engine and on
 * GameManager, whose SoundOn decides both volume and icon. Missing toasts, sounds or icons are
 * tolerated.
 */
#include "game/navigation/common.h"

#include "engine/parse.h"
#include "engine/url.h"
#include "game/photo/general_script.h"
#include "game/state/game_manager.h"
#include "platform/toast/toast.h"

namespace vel::game {

void ShowToast(const std::string& text, bool isLong) {
  Engine& e = Engine::Current();
  if (e.Has<Toasts>()) e.Service<Toasts>().ShowToast(text, isLong);
  else e.log.Write("Toast: " + Printable(text) + (isLong ? " (long)" : ""));
}

bool OpenWebAddress(const std::string& url) {
  if (!IsOpenableWebAddress(url)) {
    Debug::LogWarning("Links: refused to open \"" + url + "\"");
    return false;
  }
  Engine::Current().device->OpenURL(url);
  return true;
}

void PlayClickSound(const std::vector<AudioSource*>& sounds) {
  int i = Random::Range(0, 2);
  Debug::Log(" Sound Played is = " + std::to_string(i));
  // The index is logged before this test, so a short list or an empty entry stays silent although
  // the log names a sound.
  if (i < static_cast<int>(sounds.size()) && sounds[static_cast<size_t>(i)])
    sounds[static_cast<size_t>(i)]->Play();
}

void ShowSoundIcon() {
  Engine& e = Engine::Current();
  GameObject* icon = e.FindAny("sound", false);
  if (!icon) icon = e.FindAny("sound", true);  // a panel that is opening right now
  Image* img = icon ? icon->GetComponent<Image>() : nullptr;
  if (img) img->sprite = Engine::Current().resources.LoadSprite(GameManager::Instance().SoundOn ? "bag/On" : "bag/Off");
}

void ToggleSound() {
  GameManager& gm = GameManager::Instance();
  // Flipped first, because the volume below and the icon in ShowSoundIcon are both derived from
  // it.
  gm.SoundOn = !gm.SoundOn;
  Engine::Current().SetMasterVolume(gm.SoundOn ? 1.f : 0.f);
  ShowSoundIcon();
}

void ReportException(const std::string& error, const std::string& context) {
  GeneralScript::SendExceptionEmail(error, context);
}

}  // namespace vel::game
