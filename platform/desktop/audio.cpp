// SDL_mixer playback of AudioSources.
#include "platform/desktop/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "platform/desktop/content_files.h"

namespace vel::desktop {

namespace {
constexpr int kChannels = 32;

// SDL_mixer is loaded when audio opens, after the first frame: linking it costs
// every start about 10 ms of loading its codec libraries.
struct Mixer {
  decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&::Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
  decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&::Mix_GetChunk) GetChunk = nullptr;
  decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
  decltype(&::Mix_Playing) Playing = nullptr;
  decltype(&::Mix_Volume) Volume = nullptr;

  // False (SDL_GetError says why) when the library or one of its functions is missing.
  bool Load() {
    if (OpenAudio) return true;
    void* lib = SDL_LoadObject(VELMIRA_MIXER_SONAME);
    if (!lib) lib = SDL_LoadObject(VELMIRA_MIXER_FILE);
    if (!lib) return false;
    bool ok = true;
    auto get = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(SDL_LoadFunction(lib, name));
      ok = ok && fn;
    };
    get(CloseAudio, "Mix_CloseAudio");
    get(AllocateChannels, "Mix_AllocateChannels");
    get(LoadWAV_RW, "Mix_LoadWAV_RW");
    get(FreeChunk, "Mix_FreeChunk");
    get(GetChunk, "Mix_GetChunk");
    get(HaltChannel, "Mix_HaltChannel");
    get(PlayChannelTimed, "Mix_PlayChannelTimed");
    get(Playing, "Mix_Playing");
    get(Volume, "Mix_Volume");
    get(OpenAudio, "Mix_OpenAudio");  // last: it marks the table complete
    if (!ok) OpenAudio = nullptr;
    return ok;
  }
} mix;
}

MixerAudio::MixerAudio(Engine& engine) : engine_(engine), master_(engine.masterVolume()) {}

void MixerAudio::Open() {
  if (tried_) return;
  tried_ = true;
  std::vector<Pending> pending = std::move(pending_);
  pending_.clear();
  if (!mix.Load()) {
    engine_.log.Write(std::string("Audio: no SDL_mixer (") + SDL_GetError() + "); playing silently");
    return;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine_.log.Write(std::string("Audio: no sound device (") + SDL_GetError() + "); playing silently");
    return;
  }
  // 44.1 kHz first; some devices only take 22.05 kHz.
  if (mix.OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0 && mix.OpenAudio(22050, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    engine_.log.Write(std::string("Audio: no sound device (") + SDL_GetError() + "); playing silently");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  mix.AllocateChannels(kChannels);
  channels_.resize(kChannels);
  for (const Pending& p : pending) Play(*p.src, *p.clip, p.loop, p.volume, p.oneShot);
}

MixerAudio::~MixerAudio() {
  if (!open_) return;
  mix.HaltChannel(-1);
  for (AudioClip* c : loaded_) {
    mix.FreeChunk(static_cast<Mix_Chunk*>(c->native));
    c->native = nullptr;
  }
  mix.CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void* MixerAudio::Load(AudioClip& clip) {
  if (clip.native) return clip.native;
  if (std::find(missing_.begin(), missing_.end(), clip.path) != missing_.end()) return nullptr;
  std::string file = FindContentFile(engine_.resources.roots, "sounds", clip.path, {".wav"});
  Mix_Chunk* chunk = file.empty() ? nullptr : mix.LoadWAV_RW(SDL_RWFromFile(file.c_str(), "rb"), 1);
  if (!chunk) {
    missing_.push_back(clip.path);
    engine_.log.Write("Audio: no sound \"" + clip.path + "\"" + (file.empty() ? "" : std::string(": ") + SDL_GetError()),
                      LogLevel::Warning);
    return nullptr;
  }
  clip.native = chunk;
  loaded_.push_back(&clip);
  return chunk;
}

void MixerAudio::Release(AudioClip& clip) {
  if (!open_ || !clip.native) return;
  auto* chunk = static_cast<Mix_Chunk*>(clip.native);
  for (int c = 0; c < kChannels; ++c)
    if (mix.GetChunk(c) == chunk) mix.HaltChannel(c);
  mix.FreeChunk(chunk);
  clip.native = nullptr;
  std::erase(loaded_, &clip);
}

void MixerAudio::ApplyVolume(int channel) {
  float v = std::clamp(channels_[channel].volume * master_, 0.f, 1.f);
  mix.Volume(channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

void MixerAudio::Play(AudioSource& src, AudioClip& clip, bool loop, float volume, bool oneShot) {
  if (!tried_) {
    if (!oneShot) Stop(src);
    pending_.push_back({&src, &clip, loop, volume, oneShot});
    return;
  }
  if (!open_) return;
  auto* chunk = static_cast<Mix_Chunk*>(Load(clip));
  if (!chunk) return;
  if (!oneShot) Stop(src);  // playing a source again restarts it; one-shots overlap
  // Set the volume before the first sample plays: pick the channel, then start it.
  int channel = -1;
  for (int c = 0; c < kChannels && channel < 0; ++c)
    if (!mix.Playing(c)) channel = c;
  if (channel < 0) return;  // every channel busy: drop this sound rather than cut another
  channels_[channel] = {&src, volume};
  ApplyVolume(channel);
  if (mix.PlayChannelTimed(channel, chunk, loop ? -1 : 0, -1) < 0) channels_[channel] = {};
}

void MixerAudio::Stop(AudioSource& src) {
  std::erase_if(pending_, [&](const Pending& p) { return p.src == &src; });
  if (!open_) return;
  for (int c = 0; c < kChannels; ++c)
    if (channels_[c].owner == &src) {
      mix.HaltChannel(c);
      channels_[c] = {};
    }
}

void MixerAudio::SetVolume(AudioSource& src, float volume) {
  for (auto& p : pending_)
    if (p.src == &src) p.volume = volume;
  if (!open_) return;
  for (int c = 0; c < kChannels; ++c)
    if (channels_[c].owner == &src) {
      channels_[c].volume = volume;
      ApplyVolume(c);
    }
}

void MixerAudio::SetMasterVolume(float v) {
  master_ = std::clamp(v, 0.f, 1.f);
  if (!open_) return;
  for (int c = 0; c < kChannels; ++c) ApplyVolume(c);
}

}  // namespace vel::desktop
