// The software mixer on the manual null device: gains, pan, resampling,
// looping, stopping and position notifications.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <cstring>
#include <vector>

#include "platform/AudioDevice.h"

using platform::AudioBuffer;
using platform::AudioDevice;
using platform::AudioDeviceKind;
using platform::AudioFormat;

namespace {

AudioFormat Fmt(uint16_t channels, uint32_t rate, uint16_t bits = 16) {
  AudioFormat f;
  f.channels = channels;
  f.rate = rate;
  f.bits = bits;
  return f;
}

// A 16-bit buffer holding one value in every sample.
std::unique_ptr<AudioBuffer> Constant(AudioDevice& d, const AudioFormat& f, uint32_t frames, int16_t value) {
  auto b = d.CreateBuffer(f, frames * f.BlockAlign());
  std::vector<int16_t> samples(frames * f.channels, value);
  std::vector<uint8_t> bytes(samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    bytes[i * 2] = static_cast<uint8_t>(samples[i] & 0xFF);
    bytes[i * 2 + 1] = static_cast<uint8_t>((static_cast<uint16_t>(samples[i]) >> 8) & 0xFF);
  }
  EXPECT_TRUE(b->Write(0, bytes.data(), static_cast<uint32_t>(bytes.size())));
  return b;
}

}  // namespace

TEST(AudioMixerTest, VolumeAndPanGains) {
  struct Case {
    int volume;
    double gain;
  } cases[] = {{0, 1.0}, {-10000, 0.0}, {-20000, 0.0}, {500, 1.0}, {-602, 0.5}, {-2000, 0.1}, {-4000, 0.01}};
  for (const Case& c : cases) EXPECT_NEAR(platform::AudioGainOfVolume(c.volume), c.gain, 0.001) << c.volume;
  double l = 0, r = 0;
  platform::AudioPanGains(0, l, r);
  EXPECT_DOUBLE_EQ(l, 1.0);
  EXPECT_DOUBLE_EQ(r, 1.0);
  platform::AudioPanGains(-2000, l, r);
  EXPECT_DOUBLE_EQ(l, 1.0);
  EXPECT_NEAR(r, 0.1, 1e-9);
  platform::AudioPanGains(10000, l, r);
  EXPECT_DOUBLE_EQ(l, 0.0);
  EXPECT_DOUBLE_EQ(r, 1.0);
}

TEST(AudioMixerTest, MixAppliesVolumeAndPan) {
  auto d = platform::OpenAudioDevice(AudioDeviceKind::NullManual);
  ASSERT_TRUE(d->IsNull());
  auto b = Constant(*d, Fmt(1, 44100), 4096, 10000);
  struct Case {
    int volume, pan;
    int left, right;
  } cases[] = {{0, 0, 10000, 10000}, {-602, 0, 5000, 5000}, {0, -10000, 10000, 0}, {0, 2000, 1000, 10000},
               {-10000, 0, 0, 0}};
  for (const Case& c : cases) {
    b->SetVolume(c.volume);
    b->SetPan(c.pan);
    b->SetCurrentPosition(0);
    b->Play(false);
    int16_t out[8];
    d->Mix(out, 4);
    EXPECT_NEAR(out[2], c.left, 2) << c.volume << " " << c.pan;
    EXPECT_NEAR(out[3], c.right, 2) << c.volume << " " << c.pan;
  }
  // Two buffers add up and clip instead of wrapping.
  auto b2 = Constant(*d, Fmt(2, 44100), 4096, 30000);
  b->SetVolume(0);
  b->SetPan(0);
  b2->Play(false);
  int16_t out[4];
  d->Mix(out, 2);
  EXPECT_EQ(out[0], 32767);
}

TEST(AudioMixerTest, FrequencyResamplesAndMovesTheCursor) {
  auto d = platform::OpenAudioDevice(AudioDeviceKind::NullManual);
  auto b = Constant(*d, Fmt(2, 22050), 10000, 100);
  EXPECT_EQ(b->GetFrequency(), 22050u);
  b->Play(false);
  d->Advance(1000);  // 1000 output frames at 44100 Hz = 500 source frames
  EXPECT_EQ(b->GetCurrentPosition(), 500u * 4);
  b->SetFrequency(44100);
  d->Advance(1000);
  EXPECT_EQ(b->GetCurrentPosition(), 1500u * 4);
  b->SetFrequency(50);
  EXPECT_EQ(b->GetFrequency(), 100u);
  b->SetFrequency(300000);
  EXPECT_EQ(b->GetFrequency(), 200000u);
  b->SetFrequency(0);
  EXPECT_EQ(b->GetFrequency(), 22050u);

  // A ramp played at half speed is interpolated between its samples.
  auto ramp = d->CreateBuffer(Fmt(1, 22050), 8);
  const int16_t values[4] = {0, 1000, 2000, 3000};
  ramp->Write(0, values, 8);
  b->Stop();
  ramp->Play(false);
  int16_t out[8];
  d->Mix(out, 4);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[2], 500);
  EXPECT_EQ(out[4], 1000);
  EXPECT_EQ(out[6], 1500);
}

TEST(AudioMixerTest, OnceStopsAtTheEndLoopWraps) {
  auto d = platform::OpenAudioDevice(AudioDeviceKind::NullManual);
  auto once = Constant(*d, Fmt(1, 44100), 1000, 1);
  auto loop = Constant(*d, Fmt(1, 44100), 1000, 1);
  once->Play(false);
  loop->Play(true);
  EXPECT_EQ(loop->GetStatus(), platform::kAudioStatusPlaying | platform::kAudioStatusLooping);
  d->Advance(1500);
  EXPECT_EQ(once->GetStatus(), 0u);
  EXPECT_EQ(once->GetCurrentPosition(), 0u);
  EXPECT_EQ(loop->GetStatus() & platform::kAudioStatusPlaying, platform::kAudioStatusPlaying);
  EXPECT_EQ(loop->GetCurrentPosition(), 500u * 2);
  loop->Stop();
  d->Advance(300);
  EXPECT_EQ(loop->GetStatus(), 0u);
  EXPECT_EQ(loop->GetCurrentPosition(), 500u * 2);  // stop keeps the place
}

TEST(AudioMixerTest, NotificationsFireOncePerPassedPosition) {
  auto d = platform::OpenAudioDevice(AudioDeviceKind::NullManual);
  // Eight segments of 1024 stereo frames; a position at each segment's last frame.
  auto b = d->CreateBuffer(Fmt(2, 44100), 8 * 4096);
  std::vector<uint32_t> offsets;
  for (uint32_t k = 1; k <= 8; ++k) offsets.push_back((k * 4096 - 1) / 4 * 4);
  int fired = 0;
  ASSERT_TRUE(b->SetNotificationPositions(offsets, [&fired] { ++fired; }));
  b->Play(true);
  d->Advance(1023);
  EXPECT_EQ(fired, 0);
  d->Advance(1);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(b->GetCurrentPosition() / 4096, 1u);
  d->Advance(8 * 1024);  // once round the buffer, slice by slice
  EXPECT_EQ(fired, 9);
  // Positions outside the buffer are refused; an empty list switches off.
  EXPECT_FALSE(b->SetNotificationPositions({8 * 4096}, [] {}));
  EXPECT_TRUE(b->SetNotificationPositions({}, nullptr));
  d->Advance(4096);
  EXPECT_EQ(fired, 9);
}

TEST(AudioMixerTest, BuffersCheckTheirBounds) {
  auto d = platform::OpenAudioDevice(AudioDeviceKind::NullManual);
  EXPECT_EQ(d->CreateBuffer(Fmt(3, 44100), 1024), nullptr);
  EXPECT_EQ(d->CreateBuffer(Fmt(2, 50), 1024), nullptr);
  EXPECT_EQ(d->CreateBuffer(Fmt(2, 44100, 12), 1024), nullptr);
  EXPECT_EQ(d->CreateBuffer(Fmt(2, 44100), 3), nullptr);
  auto b = d->CreateBuffer(Fmt(2, 44100), 1026);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetSize(), 1024u);  // whole frames
  uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_TRUE(b->Write(1020, data, 8));  // wraps to the start
  uint8_t back[4];
  ASSERT_TRUE(b->Read(0, back, 4));
  EXPECT_EQ(back[0], 5);
  EXPECT_FALSE(b->Write(1024, data, 1));
  EXPECT_FALSE(b->Write(0, data, 2000));
  EXPECT_FALSE(b->SetCurrentPosition(1024));
  // 8-bit buffers start silent at 128.
  auto b8 = d->CreateBuffer(Fmt(1, 8000, 8), 16);
  ASSERT_TRUE(b8->Read(0, back, 4));
  EXPECT_EQ(back[0], 128);
}

TEST(AudioMixerTest, BufferMayOutliveItsDevice) {
  auto d = platform::OpenAudioDevice(AudioDeviceKind::NullManual);
  auto b = d->CreateBuffer(Fmt(2, 44100), 4096);
  b->Play(true);
  d.reset();
  b->SetVolume(-100);
  EXPECT_EQ(b->GetVolume(), -100);
  b.reset();
}

TEST(AudioMixerTest, ClockedNullDeviceMovesOnByItself) {
  auto d = platform::OpenAudioDevice(AudioDeviceKind::NullClocked);
  auto b = d->CreateBuffer(Fmt(2, 44100), 44100 * 4);
  b->Play(true);
  // No timing is asserted: only that it runs and stops cleanly.
  d.reset();
  SUCCEED();
}

// SDL's own "dummy" driver stands in for a sound card: the callback runs and
// pulls the mix. A driver that does not exist falls back to the null device.
TEST(AudioMixerTest, SdlDummyDriverPullsTheMixAndMissingDriversFallBack) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    auto d = platform::OpenAudioDevice(AudioDeviceKind::Sdl);
    EXPECT_TRUE(d->IsNull());
    EXPECT_EQ(d->GetKind(), AudioDeviceKind::NullClocked);
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    auto d = platform::OpenAudioDevice(AudioDeviceKind::Sdl);
    ASSERT_FALSE(d->IsNull());
    EXPECT_EQ(d->GetKind(), AudioDeviceKind::Sdl);
    auto b = Constant(*d, Fmt(2, 44100), 44100, 1000);
    b->Play(true);
    // Bounded wait for the callback thread; nothing about its speed is asserted.
    for (int i = 0; i < 500 && b->GetCurrentPosition() == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GT(b->GetCurrentPosition(), 0u);
  }
  if (old) {
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  } else {
    unsetenv("SDL_AUDIODRIVER");
  }
}
