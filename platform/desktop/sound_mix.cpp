/*
 * Steps a fixed-point position through each playing clip and adds the samples into a 32-bit
 * buffer, clamped to 16 bits at the end. Start resets a channel; Mix moves it on and frees it once
 * its clip runs out. Clips are held by pointer, so they must outlive their playback.
 */
#include "platform/desktop/sound_mix.h"

#include <algorithm>
#include <cmath>

namespace vel::desktop {

SoundMix::SoundMix(int channels, int outRate) : outRate_(std::max(outRate, 1)), voices_(std::max(channels, 0)) {}

void SoundMix::Start(int c, const SoundClip* clip, bool loop, float volume) {
  Voice& v = voices_[c];
  v = {};
  // The channel is already cleared, so an unusable clip leaves it silent.
  if (!clip || clip->frames() == 0 || clip->rate <= 0) return;
  v.clip = clip;
  v.loop = loop;
  // A 22050 Hz clip at 44100 Hz out gives 1 << 31, half a clip frame per output frame.
  v.step = (static_cast<uint64_t>(clip->rate) << 32) / static_cast<uint64_t>(outRate_);
  SetVolume(c, volume);
}

void SoundMix::SetVolume(int c, float volume) {
  voices_[c].gain = static_cast<int32_t>(std::lround(std::clamp(volume, 0.f, 1.f) * 65536));
}

void SoundMix::Mix(int16_t* out, int frames) {
  if (frames <= 0) return;
  sum_.assign(static_cast<size_t>(frames) * 2, 0);
  for (Voice& v : voices_) {
    if (!v.clip) continue;
    const SoundClip& clip = *v.clip;
    const uint64_t n = clip.frames();
    const int ch = clip.channels;
    const int16_t* s = clip.samples.data();
    for (int f = 0; f < frames; ++f) {
      uint64_t i = v.pos >> 32;
      if (i >= n) {
        if (!v.loop) {
          v.clip = nullptr;
          break;
        }
        // The remainder keeps the fraction: in a 100-frame clip, 100.5 wraps to 0.5.
        v.pos %= n << 32;
        i = v.pos >> 32;
      }
      // Linear between this frame and the next (the first again when looping).
      uint64_t j = i + 1 < n ? i + 1 : (v.loop ? 0 : i);
      int32_t t = static_cast<int32_t>((v.pos >> 16) & 0xffff);
      for (int side = 0; side < 2; ++side) {
        int k = ch == 2 ? side : 0;
        int32_t a = s[i * ch + k], b = s[j * ch + k];
        int32_t sample = a + (((b - a) * t) >> 16);
        sum_[f * 2 + side] += static_cast<int32_t>((static_cast<int64_t>(sample) * v.gain) >> 16);
      }
      v.pos += v.step;
    }
  }
  // Two voices at 30000 sum to 60000 and come out as 32767.
  for (size_t i = 0; i < sum_.size(); ++i) out[i] = static_cast<int16_t>(std::clamp(sum_[i], -32768, 32767));
}

}  // namespace vel::desktop
