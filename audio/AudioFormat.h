#pragma once
// The PCM description every sound and stream carries (18 bytes on disk in the
// wave-format layout), and the volume rule shared by the players.
#include <cstdint>

#include "platform/AudioDevice.h"

struct OWaveFormat {
  uint16_t formatTag = 0;  // 1: PCM
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t cbSize = 0;

  bool operator==(const OWaveFormat& o) const = default;
  platform::AudioFormat ToDevice() const {
    platform::AudioFormat f;
    f.channels = channels;
    f.rate = samplesPerSec;
    f.bits = bitsPerSample;
    return f;
  }
};

// PCM 16-bit with the channels and rate given.
OWaveFormat MakePcm16Format(uint16_t channels, uint32_t rate, uint16_t extraSize);

// A linear volume 0..10000 in hundredths of a decibel: -10000 for 0 (and for
// anything below), otherwise 2000 * log10(v / 10000) truncated toward zero.
int VolumeToHundredthsDb(int volume);
