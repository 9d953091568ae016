// Sound on SDL's audio device through our own mix (sound_mix.h): every play takes
// a channel remembered as the source's, so Stop silences that source alone;
// looping clips loop on their channel. Clips are WAV files, decoded once.
// Without a sound device (these build machines have none) it logs one line and
// stays silent: sound is never an error. The device is opened by Open(), after the
// first frame is shown (probing sound servers can take 100 ms); what is played
// before that starts then.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/desktop/sound_mix.h"

namespace vel::desktop {

class MixerAudio : public AudioBackend {
 public:
  explicit MixerAudio(Engine& engine);
  ~MixerAudio() override;  // halts everything, frees the clips, closes the device
  MixerAudio(const MixerAudio&) = delete;
  // Opens the device once and starts what was asked for until then.
  void Open();
  bool open() const { return device_ != 0; }

  void Play(AudioSource& src, AudioClip& clip, bool loop, float volume, bool oneShot) override;
  void Stop(AudioSource& src) override;
  void SetVolume(AudioSource& src, float volume) override;
  void SetMasterVolume(float v) override;
  // Frees the samples of one clip (Resources::releaseClip).
  void Release(AudioClip& clip);

 private:
  struct Channel {
    const AudioSource* owner = nullptr;  // compared, never followed: sources may be gone
    float volume = 1;
  };
  SoundClip* Load(AudioClip& clip);
  float Gain(int channel) const;
  static void Fill(void* self, uint8_t* stream, int bytes);  // the device's thread

  struct Pending {
    AudioSource* src;
    AudioClip* clip;
    bool loop;
    float volume;
    bool oneShot;
  };
  Engine& engine_;
  bool tried_ = false;
  uint32_t device_ = 0;  // SDL_AudioDeviceID; 0: none
  std::vector<Pending> pending_;  // plays asked for before Open
  float master_ = 1;
  std::vector<Channel> channels_;
  std::unique_ptr<SoundMix> mix_;  // read by the device's thread under its lock
  std::vector<std::pair<AudioClip*, std::unique_ptr<SoundClip>>> loaded_;
  std::vector<std::string> missing_;  // clips already reported
};

}  // namespace vel::desktop
