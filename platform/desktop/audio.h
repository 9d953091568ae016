// Sound through SDL_mixer: every play takes a mixer channel remembered as the
// source's, so Stop silences that source alone; looping clips loop on their channel.
// Without a sound device (these build machines have none) it logs one line and
// stays silent: sound is never an error. The device is opened by Open(), after the
// first frame is shown (probing sound servers can take 100 ms); what is played
// before that starts then.
#pragma once
#include <string>
#include <vector>

#include "engine/engine.h"

namespace vel::desktop {

class MixerAudio : public AudioBackend {
 public:
  explicit MixerAudio(Engine& engine);
  ~MixerAudio() override;  // halts everything, frees the chunks, closes the device
  MixerAudio(const MixerAudio&) = delete;
  // Opens the device once and starts what was asked for until then.
  void Open();
  bool open() const { return open_; }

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
  void* Load(AudioClip& clip);
  void ApplyVolume(int channel);

  struct Pending {
    AudioSource* src;
    AudioClip* clip;
    bool loop;
    float volume;
    bool oneShot;
  };
  Engine& engine_;
  bool tried_ = false, open_ = false;
  std::vector<Pending> pending_;  // plays asked for before Open
  float master_ = 1;
  std::vector<Channel> channels_;
  std::vector<AudioClip*> loaded_;
  std::vector<std::string> missing_;  // clips already reported
};

}  // namespace vel::desktop
