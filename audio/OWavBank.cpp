/*
 * Reads the canonical WAV header from fixed offsets, builds a sound's buffer from the samples
 * after it, and loads such sounds into the bank by id. A sound loaded from a path keeps its file
 * mapped while it lives.
 */
#include "audio/OWavBank.h"

#include "app/FileUtils.h"

namespace {

// Little-endian reads, the byte order in which RIFF stores its fields.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

bool ReadWavHeader(const uint8_t* bytes, size_t size, OWaveFormat& format, uint32_t& dataSize) {
  if (!bytes || size < kWavHeaderSize) return false;
  const uint8_t* f = bytes + 20;
  format.formatTag = U16(f);
  format.channels = U16(f + 2);
  format.samplesPerSec = U32(f + 4);
  format.avgBytesPerSec = U32(f + 8);
  format.blockAlign = U16(f + 12);
  format.bitsPerSample = U16(f + 14);
  format.cbSize = 0;
  // The check below cannot wrap: size is at least kWavHeaderSize once the first test has passed.
  dataSize = U32(bytes + 40);
  // Samples that the file does not hold would be read from beyond its mapping.
  if (dataSize > size - kWavHeaderSize) return false;
  // The mixer plays PCM only; any other coding would come out as noise.
  return format.formatTag == 1;
}

OWavSound::OWavSound(platform::AudioDevice* device) : OBankSound(device) {}

OWavSound::~OWavSound() { Drop(); }  // the buffer goes before the mapping it was filled from

int OWavSound::CreateFromWav(const char* path) {
  if (!path || !file_.Open(ResolveDataPath(path))) return 0;
  if (CreateFromWavMemory(file_.GetData(), file_.GetSize())) return 1;
  // On a failed build the mapping is closed at once, so the sound holds no file.
  file_.Close();
  return 0;
}

int OWavSound::CreateFromWavMemory(const uint8_t* bytes, size_t size) {
  OWaveFormat format;
  uint32_t dataSize = 0;
  if (!ReadWavHeader(bytes, size, format, dataSize)) return 0;
  return MakeBuffer(format, bytes + kWavHeaderSize, dataSize);
}

OWavBank::OWavBank(platform::AudioDevice* device, OWindow* window, const char* folder)
    : OBaseSoundBank(device, window, folder, "WAV\\", "wav") {}

OWavBank::~OWavBank() { FreeAll(); }

int OWavBank::LoadSound(int id, const char* path) {
  // When MakeRoom fails or the file does not load, no record is added and 0 is returned.
  if (!MakeRoom(id)) return 0;
  auto sound = std::make_unique<OWavSound>(device_);
  if (!sound->CreateFromWav(path)) return 0;
  OBankRecord r;
  r.id = id;
  r.sound = std::move(sound);
  records_.push_back(std::move(r));
  return 1;
}
