#pragma once
// Decodes one Ogg Vorbis file (or bytes in memory) to 16-bit little-endian PCM.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>

#include "audio/AudioFormat.h"

// Bytes in memory read as a file.
struct OOggMemorySource {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
};

// The reader's callbacks over bytes in memory, as the decoder calls them.
size_t OggMemRead(void* ptr, size_t size, size_t nmemb, void* source);
int OggMemSeek(void* source, int64_t offset, int whence);
long OggMemTell(void* source);

// What the reader asks of a Vorbis decoder. The one in use is libvorbisfile's;
// tests and fuzz targets may put their own in its place, to drive the reader's
// callbacks and its handling of what a decoder answers.
class OOggDecoder {
 public:
  virtual ~OOggDecoder() = default;
  // 0 on success; the file is taken over then.
  virtual int OpenFile(FILE* file) = 0;
  // 0 on success; reads through the memory callbacks above.
  virtual int OpenMemory(OOggMemorySource* source) = 0;
  // False when the stream has no first bitstream.
  virtual bool GetInfo(long& channels, long& rate, int64_t& samples) = 0;
  // Bytes of 16-bit little-endian PCM, at most size; 0 at the end, below 0 on
  // a damaged stream.
  virtual long Read(char* out, int size) = 0;
  virtual int SeekToStart() = 0;
  virtual void Clear() = 0;
};
using OOggDecoderFactory = std::function<std::unique_ptr<OOggDecoder>()>;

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
  bool IsOpen() const { return decoder_ != nullptr; }

  // Every reader made while it is set decodes through the factory's decoders;
  // null returns to libvorbisfile.
  static void SetDecoderFactory(OOggDecoderFactory factory);

 private:
  int32_t Finish();
  static std::unique_ptr<OOggDecoder> MakeDecoder();

  OWaveFormat format_;
  std::unique_ptr<OOggDecoder> decoder_;
  uint32_t decodedSize_ = 0;
  OOggMemorySource memory_;
};
