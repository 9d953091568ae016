// The sound mix: clips resampled to the device's rate, looped or ended, scaled,
// summed and clipped; and a clip played through SDL's audio device reaches it.
#ifdef VELMIRA_HAVE_DESKTOP
#include "platform/desktop/sound_mix.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/ui.h"
#include "platform/desktop/audio.h"
#include "tests/harness/harness.h"
#include "tests/harness/program.h"

namespace vel::desktop {
namespace {

SoundClip Clip(int rate, int channels, std::vector<int16_t> samples) {
  SoundClip c;
  c.rate = rate;
  c.channels = channels;
  c.samples = std::move(samples);
  return c;
}

// `frames` stereo frames of the mix.
std::vector<int16_t> Mixed(SoundMix& mix, int frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 12345);
  mix.Mix(out.data(), frames);
  return out;
}

TEST(SoundMix, ClipsAreResampledLoopedOrEndedAndTheirChannelFreed) {
  // A mono clip at half the device's rate: each frame twice as long, the frames
  // between interpolated, on both sides.
  SoundClip half = Clip(1, 1, {0, 1000, 2000});
  SoundMix mix(2, 2);
  mix.Start(0, &half, false, 1);
  EXPECT_EQ(Mixed(mix, 8), (std::vector<int16_t>{0, 0, 500, 500, 1000, 1000, 1500, 1500, 2000, 2000, 2000, 2000,
                                                 0, 0, 0, 0}));
  EXPECT_FALSE(mix.Busy(0)) << "an ended clip frees its channel";
  EXPECT_EQ(Mixed(mix, 2), (std::vector<int16_t>{0, 0, 0, 0}));

  // Stereo at the device's rate, looping: the sides stay apart and it starts over.
  SoundClip stereo = Clip(2, 2, {100, -100, 200, -200});
  mix.Start(1, &stereo, true, 1);
  EXPECT_EQ(Mixed(mix, 5), (std::vector<int16_t>{100, -100, 200, -200, 100, -100, 200, -200, 100, -100}));
  EXPECT_TRUE(mix.Busy(1));
  mix.Halt(1);
  EXPECT_FALSE(mix.Busy(1));
  EXPECT_EQ(Mixed(mix, 1), (std::vector<int16_t>{0, 0}));

  // A clip faster than the device skips frames and still loops in place.
  SoundClip fast = Clip(8, 1, {1, 2, 3});
  mix.Start(0, &fast, true, 1);
  EXPECT_EQ(Mixed(mix, 3), (std::vector<int16_t>{1, 1, 2, 2, 3, 3}));  // frames 0, 4 % 3, 8 % 3
}

TEST(SoundMix, VoicesAreScaledSummedAndClipped) {
  SoundClip loud = Clip(10, 1, std::vector<int16_t>(4, 30000));
  SoundClip low = Clip(10, 1, std::vector<int16_t>(4, -30000));
  SoundMix mix(3, 10);
  mix.Start(0, &loud, false, 0.5f);
  EXPECT_EQ(Mixed(mix, 1)[0], 15000);
  mix.Start(1, &loud, false, 1);
  EXPECT_EQ(Mixed(mix, 1)[0], 32767) << "the sum is clipped, not wrapped";
  mix.Start(0, &low, false, 1);
  mix.Start(1, &low, false, 1);
  EXPECT_EQ(Mixed(mix, 1)[1], -32768);
  mix.SetVolume(0, 0);
  mix.SetVolume(1, 2);  // past 1: held at 1
  EXPECT_EQ(Mixed(mix, 1)[0], -30000);
  mix.Start(2, nullptr, true, 1);
  EXPECT_FALSE(mix.Busy(2)) << "no clip, nothing plays";
}

// Through SDL's disk audio driver, which writes what the device plays to a file.
class SoundMixDevice : public testing::EngineTest {};

TEST_F(SoundMixDevice, APlayedClipReachesTheDeviceAndReleasingItSilencesIt) {
  testing::TempFolder dir;
  // One second of 22.05 kHz mono 16-bit PCM, a square wave, as the game's sounds are.
  std::vector<int16_t> wave(22050);
  for (size_t i = 0; i < wave.size(); ++i) wave[i] = (i / 50) % 2 ? 8000 : -8000;
  std::filesystem::create_directories(dir.path / "sounds");
  {
    std::ofstream f(dir.path / "sounds" / "tone.wav", std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t bytes = static_cast<uint32_t>(wave.size() * 2);
    f.write("RIFF", 4), u32(36 + bytes), f.write("WAVEfmt ", 8), u32(16), u16(1), u16(1), u32(22050), u32(44100),
        u16(2), u16(16), f.write("data", 4), u32(bytes);
    f.write(reinterpret_cast<const char*>(wave.data()), bytes);
  }
  const std::string out = (dir.path / "device.raw").string();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "1", 1);  // ms between buffers: the test need not wait out a second
  engine.resources.roots = {dir.path.string()};
  AudioClip* clip = engine.resources.LoadClip("tone");
  AudioClip* missing = engine.resources.LoadClip("no_such_sound");
  {
    MixerAudio audio(engine);
    AudioSource source;
    audio.Play(source, *clip, true, 0.5f, false);  // before the device: started when it opens
    audio.Play(source, *missing, false, 1, true);
    audio.Open();
    ASSERT_TRUE(audio.open()) << SDL_GetError();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    audio.Release(*clip);
    EXPECT_EQ(clip->native, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_DISKAUDIODELAY");
  std::ifstream f(out, std::ios::binary);
  std::vector<char> raw((std::istreambuf_iterator<char>(f)), {});
  ASSERT_GE(raw.size(), 4096u);
  std::vector<int16_t> s(raw.size() / 2);
  std::memcpy(s.data(), raw.data(), s.size() * 2);
  int loud = 0;
  for (int16_t v : s) loud += std::abs(v) >= 3900 && std::abs(v) <= 4100;  // the wave at half volume
  EXPECT_GT(loud, 1000) << "the tone reached the device at its volume";
  // What the device played after the clip was released: silence.
  ASSERT_GT(s.size(), 4096u);
  EXPECT_TRUE(std::all_of(s.end() - 2048, s.end(), [](int16_t v) { return v == 0; }));
}

}  // namespace
}  // namespace vel::desktop
#endif
