// The sound mix the audio device plays: clips decoded once and kept at their own
// rate and channel count (the game's are 22.05 kHz mono, a quarter of their size
// at the device's 44.1 kHz stereo), played on a fixed set of channels, each
// resampled to the device's rate as it is mixed, scaled by its volume, summed and
// clipped. No SDL here: the device's thread calls Mix, under the device's lock.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vel::desktop {

struct SoundClip {
  int rate = 0;      // frames a second
  int channels = 1;  // 1 or 2, interleaved
  std::vector<int16_t> samples;
  size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

class SoundMix {
 public:
  SoundMix(int channels, int outRate);

  int channels() const { return static_cast<int>(voices_.size()); }
  // True while channel `c` plays (a looping clip until halted).
  bool Busy(int c) const { return voices_[c].clip != nullptr; }
  const SoundClip* ClipOn(int c) const { return voices_[c].clip; }
  // Starts `clip` on channel `c` from its first frame, replacing what played there.
  void Start(int c, const SoundClip* clip, bool loop, float volume);
  void Halt(int c) { voices_[c].clip = nullptr; }
  void SetVolume(int c, float volume);
  // Writes `frames` interleaved stereo frames of the mix to `out`.
  void Mix(int16_t* out, int frames);

 private:
  struct Voice {
    const SoundClip* clip = nullptr;
    uint64_t pos = 0;   // in the clip's frames, 32.32 fixed point
    uint64_t step = 0;  // clip frames per output frame, the same
    int32_t gain = 0;   // 1 << 16 is unity
    bool loop = false;
  };
  int outRate_;
  std::vector<Voice> voices_;
  std::vector<int32_t> sum_;
};

}  // namespace vel::desktop
