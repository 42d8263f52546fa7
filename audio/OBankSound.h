#pragma once
// One sound effect: PCM samples copied into a sound buffer of its own. The
// samples come from an Ogg Vorbis file decoded whole into memory, or (for a
// derived sound) from memory the sound holds some other way.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/AudioFormat.h"
#include "platform/AudioDevice.h"

class OOggFileReader;

class OBankSound {
 public:
  explicit OBankSound(platform::AudioDevice* device);
  virtual ~OBankSound();
  OBankSound(const OBankSound&) = delete;
  OBankSound& operator=(const OBankSound&) = delete;

  // 1 when the file decoded whole and its buffer was made, else 0.
  int Create(const char* path);
  // The same over the bytes of an Ogg Vorbis file.
  int CreateFromMemory(const void* data, size_t size);
  // Rewinds and copies the data into the whole buffer.
  void Fill();
  // Restart: stop and rewind first when playing. Plays once, no looping.
  void Play(int restart);
  void Stop();  // and rewinds
  int IsPlaying() const;
  // Linear 0..10000.
  void SetVolume(int volume);
  void SetPan(int pan);
  // Hz; 0 gives the sound's own rate back.
  void SetFrequency(uint32_t hz);
  uint32_t GetFrequency() const;

  const OWaveFormat& GetFormat() const { return format_; }
  uint32_t GetDataSize() const { return pcmSize_; }
  platform::AudioBuffer* GetBuffer() const { return buffer_.get(); }

  // Copies at most the bytes left from the read position and fills the rest
  // of size with silence (128 for 8-bit sounds, else 0); returns the bytes
  // taken from the data.
  uint32_t CopyData(uint8_t* destination, uint32_t size);

 protected:
  // Makes the buffer for samples that stay alive as long as the sound and
  // fills it; 1 on success.
  int MakeBuffer(const OWaveFormat& format, const uint8_t* pcm, uint32_t size);
  // Forgets the samples and the buffer.
  void Drop();

 private:
  int Build(OOggFileReader& reader);

  platform::AudioDevice* device_;
  std::vector<uint8_t> data_;  // decoded samples, when the sound owns them
  const uint8_t* pcm_ = nullptr;
  uint32_t pcmSize_ = 0;
  OWaveFormat format_;
  uint32_t readPos_ = 0;
  std::unique_ptr<platform::AudioBuffer> buffer_;
};
