// An Ogg Vorbis file from arbitrary bytes: decoded whole into a sound of the
// bank and played on the null device, then read again through the reader.
// The same steps run a second time over a scripted decoder fed from the
// bytes, which reaches our callbacks and our handling of what a decoder
// answers (libvorbisfile itself carries no coverage).
#include <cstdint>
#include <vector>

#include "audio/OBankSound.h"
#include "audio/OOggFileReader.h"
#include "fuzz/AudioFuzzUtil.h"
#include "platform/AudioDevice.h"

namespace {

void DecodeAndPlay(platform::AudioDevice* device, const uint8_t* data, size_t size) {
  OBankSound sound(device);
  if (sound.CreateFromMemory(data, size)) {
    sound.SetFrequency(12345);
    sound.Play(1);
    device->Advance(300);
    sound.Stop();
  }
  OOggFileReader reader;
  if (reader.OpenMemory(data, size) == 0) {
    std::vector<uint8_t> block(4096);
    uint32_t got = 0;
    for (int i = 0; i < 8; ++i) reader.Read(block.data(), static_cast<uint32_t>(block.size()), &got);
    reader.Rewind();
    reader.Read(block.data(), 17, &got);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto device = platform::OpenAudioDevice(platform::AudioDeviceKind::NullManual);
  DecodeAndPlay(device.get(), data, size);
  FuzzScript script(data, size);
  OOggFileReader::SetDecoderFactory([&script] { return std::make_unique<ScriptedOggDecoder>(script); });
  DecodeAndPlay(device.get(), data, size);
  OOggFileReader::SetDecoderFactory(nullptr);
  return 0;
}
