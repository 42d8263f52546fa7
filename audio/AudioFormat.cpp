#include "audio/AudioFormat.h"

#include <cmath>

OWaveFormat MakePcm16Format(uint16_t channels, uint32_t rate, uint16_t extraSize) {
  OWaveFormat f;
  f.formatTag = 1;
  f.channels = channels;
  f.samplesPerSec = rate;
  f.bitsPerSample = 16;
  f.blockAlign = static_cast<uint16_t>(2u * channels);
  f.avgBytesPerSec = f.blockAlign * rate;
  f.cbSize = extraSize;
  return f;
}

int VolumeToHundredthsDb(int volume) {
  if (volume <= 0) return -10000;
  // log10 of the volume itself keeps exact powers of ten exact (100 gives -4000).
  return static_cast<int>(std::trunc(2000.0 * (std::log10(static_cast<double>(volume)) - 4.0)));
}
