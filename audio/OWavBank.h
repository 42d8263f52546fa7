#pragma once
// The bank of WAV sound effects: each sound is a WAV file mapped whole into
// memory and copied into a buffer of its own. Only the canonical 44-byte RIFF
// header is understood (format at offset 20, data size at 40, samples from 44).
#include <cstddef>
#include <cstdint>

#include "audio/OBaseSoundBank.h"
#include "platform/MappedFile.h"

constexpr uint32_t kWavHeaderSize = 44;

// The format and data size of a canonical WAV header. False when the bytes
// are shorter than the header, the format is not PCM, or the samples the
// header announces run past the end of the bytes.
bool ReadWavHeader(const uint8_t* bytes, size_t size, OWaveFormat& format, uint32_t& dataSize);

class OWavSound : public OBankSound {
 public:
  explicit OWavSound(platform::AudioDevice* device);
  ~OWavSound() override;

  // 1 when the file was mapped, its header read and its buffer made.
  int CreateFromWav(const char* path);
  // The same over bytes in memory, which must outlive the sound.
  int CreateFromWavMemory(const uint8_t* bytes, size_t size);

 private:
  platform::MappedFile file_;
};

class OWavBank : public OBaseSoundBank<OBankRecord> {
 public:
  // A null folder means "WAV\"; sounds are "<folder><n>.wav".
  OWavBank(platform::AudioDevice* device, OWindow* window, const char* folder);
  ~OWavBank() override;

  int LoadSound(int id, const char* path) override;
};
