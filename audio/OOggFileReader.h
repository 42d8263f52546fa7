#pragma once
// Decodes one Ogg Vorbis file (or bytes in memory) to 16-bit little-endian PCM.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "audio/AudioFormat.h"

struct OggVorbis_File;

// Bytes in memory read as a file.
struct OOggMemorySource {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
};

constexpr int32_t kAudioInvalidArg = static_cast<int32_t>(0x80070057u);

class OOggFileReader {
 public:
  OOggFileReader();
  ~OOggFileReader();
  OOggFileReader(const OOggFileReader&) = delete;
  OOggFileReader& operator=(const OOggFileReader&) = delete;

  // 0 on success, kAudioInvalidArg for a null path, a file that does not open
  // or is not Ogg Vorbis, or a stream whose length is unknown or does not fit
  // 32 bits of bytes. The path goes through the data-path resolver.
  int32_t Open(const char* path);
  // The same over bytes that stay alive until Close.
  int32_t OpenMemory(const void* data, size_t size);
  // Decodes until size bytes are in or the stream ends (or fails); count gets
  // the bytes delivered. 0 on success, kAudioInvalidArg when nothing is open.
  int32_t Read(void* destination, uint32_t size, uint32_t* count);
  // Back to the start; 0 on success.
  int32_t Rewind();
  void Close();

  const OWaveFormat& GetFormat() const { return format_; }
  uint32_t GetDecodedSize() const { return decodedSize_; }
  bool IsOpen() const { return vf_ != nullptr; }

 private:
  int32_t Finish();

  OWaveFormat format_;
  std::unique_ptr<OggVorbis_File> vf_;
  uint32_t decodedSize_ = 0;
  OOggMemorySource memory_;
};
