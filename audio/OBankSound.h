#pragma once
// One sound effect: an Ogg Vorbis file decoded whole into memory and copied
// into a sound buffer of its own.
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
  ~OBankSound();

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
  uint32_t GetDataSize() const { return static_cast<uint32_t>(data_.size()); }
  platform::AudioBuffer* GetBuffer() const { return buffer_.get(); }

  // Copies at most the bytes left from the read position and fills the rest
  // of size with silence (128 for 8-bit sounds, else 0); returns the bytes
  // taken from the data.
  uint32_t CopyData(uint8_t* destination, uint32_t size);

 private:
  int Build(OOggFileReader& reader);

  platform::AudioDevice* device_;
  std::vector<uint8_t> data_;
  OWaveFormat format_;
  uint32_t readPos_ = 0;
  std::unique_ptr<platform::AudioBuffer> buffer_;
};
