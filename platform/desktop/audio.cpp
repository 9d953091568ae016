// AudioSources played on SDL's audio device.
#include "platform/desktop/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/desktop/content_files.h"

namespace vel::desktop {

namespace {
constexpr int kChannels = 32;

// Holds the device's thread off the mix while the calling thread changes it.
class MixLock {
 public:
  // Device 0 means none was opened, and locking then does nothing. The destructor tests the same
  // stored id, so lock and unlock stay paired.
  explicit MixLock(uint32_t device) : device_(device) { if (device_) SDL_LockAudioDevice(device_); }
  ~MixLock() { if (device_) SDL_UnlockAudioDevice(device_); }
  MixLock(const MixLock&) = delete;

 private:
  uint32_t device_;
};

// A WAV file as signed 16-bit frames of one or two channels at its own rate.
std::unique_ptr<SoundClip> DecodeWav(const std::string& file) {
  SDL_AudioSpec wav{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV_RW(SDL_RWFromFile(file.c_str(), "rb"), 1, &wav, &buf, &len)) return nullptr;
  auto clip = std::make_unique<SoundClip>();
  clip->rate = wav.freq;
  clip->channels = wav.channels == 1 ? 1 : 2;
  SDL_AudioCVT cvt;
  // Converts format and channel count only, the rate being the same on both sides. The result is 1
  // when there is work to do, 0 when the data already fits and negative when it cannot be
  // converted.
  int built = SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS,
                                static_cast<Uint8>(clip->channels), wav.freq);
  // Converted in a buffer of the conversion's size; one already in 16 bits as it is.
  std::vector<uint8_t> work(static_cast<size_t>(len) * (built > 0 ? cvt.len_mult : 1));
  std::memcpy(work.data(), buf, len);
  SDL_FreeWAV(buf);
  size_t bytes = len;
  if (built > 0) {
    // SDL converts in place and the data may grow: 8-bit samples double in size, hence `len_mult`
    // for the buffer and `len_cvt` for the final length.
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
    bytes = static_cast<size_t>(cvt.len_cvt);
  } else if (built < 0) {
    return nullptr;
  }
  clip->samples.resize(bytes / 2);
  std::memcpy(clip->samples.data(), work.data(), clip->samples.size() * 2);
  clip->samples.resize(clip->frames() * clip->channels);  // whole frames only
  return clip;
}
}  // namespace

MixerAudio::MixerAudio(Engine& engine) : engine_(engine), master_(engine.masterVolume()) {}

// Four bytes make one stereo frame of 16-bit samples, so 4096 bytes ask for 1024 frames. SDL holds
// the device lock during this call, which is what MixLock relies on.
void MixerAudio::Fill(void* self, uint8_t* stream, int bytes) {
  static_cast<MixerAudio*>(self)->mix_->Mix(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

void MixerAudio::Open() {
  if (tried_) return;
  tried_ = true;
  // Taken out of the member first, because the replay below calls Play, which may call Stop, and
  // that erases from `pending_`.
  std::vector<Pending> pending = std::move(pending_);
  pending_.clear();
  auto silent = [&] { engine_.log.Write(std::string("Audio: no sound device (") + SDL_GetError() + "); playing silently"); };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    silent();
    return;
  }
  // 16-bit stereo at the device's own rate: the mix resamples each clip once.
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &MixerAudio::Fill;
  want.userdata = this;
  // Only the rate may differ from what was asked, so Fill can count on 16-bit stereo while the mix
  // is given `have.freq`.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!device_) {
    silent();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  mix_ = std::make_unique<SoundMix>(kChannels, have.freq);
  channels_.resize(kChannels);
  // The device opens paused. The mix must exist before this line, as the callback uses `mix_` from
  // here on.
  SDL_PauseAudioDevice(device_, 0);
  for (const Pending& p : pending) Play(*p.src, *p.clip, p.loop, p.volume, p.oneShot);
}

MixerAudio::~MixerAudio() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);  // waits for the device's thread
  // The samples are freed with `loaded_` after this body, so the clips must not keep pointers to
  // them.
  for (auto& [clip, samples] : loaded_) clip->native = nullptr;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SoundClip* MixerAudio::Load(AudioClip& clip) {
  if (clip.native) return static_cast<SoundClip*>(clip.native);
  // A path that failed once is not looked up again, so repeated plays neither search the disk nor
  // repeat the warning.
  if (std::find(missing_.begin(), missing_.end(), clip.path) != missing_.end()) return nullptr;
  std::string file = FindContentFile(engine_.resources.roots, "sounds", clip.path, {".wav"});
  std::unique_ptr<SoundClip> samples = file.empty() ? nullptr : DecodeWav(file);
  if (!samples) {
    missing_.push_back(clip.path);
    engine_.log.Write("Audio: no sound \"" + clip.path + "\"" + (file.empty() ? "" : std::string(": ") + SDL_GetError()),
                      LogLevel::Warning);
    return nullptr;
  }
  clip.native = samples.get();
  loaded_.emplace_back(&clip, std::move(samples));
  return static_cast<SoundClip*>(clip.native);
}

void MixerAudio::Release(AudioClip& clip) {
  if (!device_ || !clip.native) return;
  auto it = std::find_if(loaded_.begin(), loaded_.end(), [&](auto& l) { return l.first == &clip; });
  {
    // Channels playing these samples are halted under the lock before the samples are freed below;
    // otherwise the device's thread could read freed memory.
    MixLock lock(device_);
    for (int c = 0; c < kChannels; ++c)
      if (mix_->ClipOn(c) == clip.native) mix_->Halt(c);
  }
  clip.native = nullptr;
  if (it != loaded_.end()) loaded_.erase(it);
}

float MixerAudio::Gain(int channel) const { return std::clamp(channels_[channel].volume * master_, 0.f, 1.f); }

void MixerAudio::Play(AudioSource& src, AudioClip& clip, bool loop, float volume, bool oneShot) {
  if (!tried_) {
    if (!oneShot) Stop(src);
    pending_.push_back({&src, &clip, loop, volume, oneShot});
    return;
  }
  if (!device_) return;
  SoundClip* samples = Load(clip);
  if (!samples) return;
  if (!oneShot) Stop(src);  // playing a source again restarts it; one-shots overlap
  // Locked only after Load, so decoding a file does not hold up the device's thread, and after
  // Stop, which takes and releases the lock itself.
  MixLock lock(device_);
  int channel = -1;
  for (int c = 0; c < kChannels && channel < 0; ++c)
    if (!mix_->Busy(c)) channel = c;
  if (channel < 0) return;  // every channel busy: drop this sound rather than cut another
  channels_[channel] = {&src, volume};
  mix_->Start(channel, samples, loop, Gain(channel));
}

void MixerAudio::Stop(AudioSource& src) {
  std::erase_if(pending_, [&](const Pending& p) { return p.src == &src; });
  if (!device_) return;
  MixLock lock(device_);
  for (int c = 0; c < kChannels; ++c)
    if (channels_[c].owner == &src) {
      mix_->Halt(c);
      channels_[c] = {};
    }
}

void MixerAudio::SetVolume(AudioSource& src, float volume) {
  for (auto& p : pending_)
    if (p.src == &src) p.volume = volume;
  if (!device_) return;
  MixLock lock(device_);
  for (int c = 0; c < kChannels; ++c)
    if (channels_[c].owner == &src) {
      // Stored before Gain is called, since Gain reads it. The volume is kept without the master
      // applied, so a later master change starts from it: 0.8 at master 0.5 plays at 0.4.
      channels_[c].volume = volume;
      mix_->SetVolume(c, Gain(c));
    }
}

void MixerAudio::SetMasterVolume(float v) {
  master_ = std::clamp(v, 0.f, 1.f);
  if (!device_) return;
  MixLock lock(device_);
  for (int c = 0; c < kChannels; ++c) mix_->SetVolume(c, Gain(c));
}

}  // namespace vel::desktop
