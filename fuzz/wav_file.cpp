// A WAV file from arbitrary bytes: its canonical header read, then (when it
// is accepted) made into a sound of the WAV bank and played on the null device.
#include <cstdint>

#include "audio/OWavBank.h"
#include "platform/AudioDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto device = platform::OpenAudioDevice(platform::AudioDeviceKind::NullManual);
  OWaveFormat format;
  uint32_t dataSize = 0;
  const bool header = ReadWavHeader(data, size, format, dataSize);
  OWavSound sound(device.get());
  if (sound.CreateFromWavMemory(data, size) && header) {
    sound.SetVolume(5000);
    sound.Play(1);
    device->Advance(300);
    sound.Stop();
  }
  return 0;
}
