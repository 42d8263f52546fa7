/*
 * Decodes Ogg Vorbis to 16-bit PCM through an OOggDecoder: the libvorbisfile wrapper unless a
 * factory has been set. Open and OpenMemory make a decoder and open the source; Finish then checks
 * channels, rate and total sample count, and derives the output format and the total decoded byte
 * size. Any failure closes everything. Read calls the decoder in a loop until the request is met
 * or the stream ends, and Rewind seeks to time 0. The memory callbacks give libvorbisfile a
 * file-like view of a byte range, with OOggMemorySource keeping the position.
 */
#include "audio/OOggFileReader.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/FileUtils.h"
#include "platform/ReadableFile.h"

// Only whole items are copied: with size 4, 10 bytes left and nmemb 5, n is 2, 8 bytes are copied
// and pos moves by 8.
size_t OggMemRead(void* ptr, size_t size, size_t nmemb, void* source) {
  auto* mem = static_cast<OOggMemorySource*>(source);
  // Zero-sized items return at once, before the division below.
  if (size == 0) return 0;
  const size_t left = mem->size - mem->pos;
  size_t n = nmemb;
  if (n > left / size) n = left / size;
  if (n > 0) std::memcpy(ptr, mem->data + mem->pos, n * size);
  mem->pos += n * size;
  return n;
}

int OggMemSeek(void* source, int64_t offset, int whence) {
  auto* mem = static_cast<OOggMemorySource*>(source);
  int64_t base = 0;
  if (whence == SEEK_CUR) {
    base = static_cast<int64_t>(mem->pos);
  } else if (whence == SEEK_END) {
    base = static_cast<int64_t>(mem->size);
  } else if (whence != SEEK_SET) {
    return -1;
  }
  // The target must lie in 0..size; SEEK_END with offset 0 lands at the end, and offset 1 is
  // refused.
  if (offset < -base || offset > static_cast<int64_t>(mem->size) - base) return -1;
  mem->pos = static_cast<size_t>(base + offset);
  return 0;
}

long OggMemTell(void* source) { return static_cast<long>(static_cast<OOggMemorySource*>(source)->pos); }

namespace {

// Adapts OggMemSeek to the ogg_int64_t signature that ov_callbacks expects.
int VorbisSeek(void* source, ogg_int64_t offset, int whence) { return OggMemSeek(source, offset, whence); }

class VorbisDecoder : public OOggDecoder {
 public:
  ~VorbisDecoder() override { Clear(); }
  int OpenFile(FILE* file) override { return Opened(ov_open(file, &vf_, nullptr, 0)); }
  int OpenMemory(OOggMemorySource* source) override {
    // The close callback is null, so the decoder never releases the bytes, which stay the
    // caller's.
    const ov_callbacks cb{OggMemRead, VorbisSeek, nullptr, OggMemTell};
    return Opened(ov_open_callbacks(source, &vf_, nullptr, 0, cb));
  }
  bool GetInfo(long& channels, long& rate, int64_t& samples) override {
    const vorbis_info* info = ov_info(&vf_, -1);
    if (info == nullptr) return false;
    channels = info->channels;
    rate = info->rate;
    samples = ov_pcm_total(&vf_, -1);
    return true;
  }
  long Read(char* out, int size) override {
    int bitstream = 0;
    // Arguments ask libvorbisfile for little-endian (0), 2-byte (2), signed (1) samples.
    return ov_read(&vf_, out, size, 0, 2, 1, &bitstream);
  }
  int SeekToStart() override { return ov_time_seek(&vf_, 0.0); }
  void Clear() override {
    // ov_clear runs only after a successful open, which open_ records.
    if (open_) ov_clear(&vf_);
    open_ = false;
  }

 private:
  int Opened(int result) {
    open_ = result == 0;
    return result;
  }
  OggVorbis_File vf_{};
  bool open_ = false;
};

// A function-local static exists on first use; an empty factory means libvorbisfile.
OOggDecoderFactory& DecoderFactory() {
  static OOggDecoderFactory factory;
  return factory;
}

}  // namespace

void OOggFileReader::SetDecoderFactory(OOggDecoderFactory factory) { DecoderFactory() = std::move(factory); }

std::unique_ptr<OOggDecoder> OOggFileReader::MakeDecoder() {
  return DecoderFactory() ? DecoderFactory()() : std::make_unique<VorbisDecoder>();
}

OOggFileReader::OOggFileReader() = default;

OOggFileReader::~OOggFileReader() { Close(); }

int32_t OOggFileReader::Open(const char* path) {
  Close();
  if (path == nullptr) return kAudioInvalidArg;
  const std::string resolved = ResolveDataPath(path);
  // Streamed, so any size will do; but never a FIFO that would wait for ever.
  FILE* f = platform::OpenReadableStream(resolved, platform::kAnyFileSize);
  if (!f) return kAudioInvalidArg;
  decoder_ = MakeDecoder();
  if (!decoder_ || decoder_->OpenFile(f) != 0) {
    std::fclose(f);  // not taken over on failure
    decoder_.reset();
    return kAudioInvalidArg;
  }
  return Finish();
}

int32_t OOggFileReader::OpenMemory(const void* data, size_t size) {
  Close();
  if (data == nullptr) return kAudioInvalidArg;
  // memory_ is a member, so the address handed to the callbacks stays valid until Close.
  memory_ = OOggMemorySource{static_cast<const uint8_t*>(data), size, 0};
  decoder_ = MakeDecoder();
  if (!decoder_ || decoder_->OpenMemory(&memory_) != 0) {
    decoder_.reset();
    return kAudioInvalidArg;
  }
  return Finish();
}

int32_t OOggFileReader::Finish() {
  long channels = 0, rate = 0;
  int64_t samples = -1;
  // Channels up to 255 fit the 16-bit cast. The rate bound keeps rate times 510, the largest frame
  // of 255 two-byte channels, within a signed 32-bit value. A negative sample count means the
  // length is unknown.
  if (!decoder_->GetInfo(channels, rate, samples) || channels <= 0 || channels > 255 || rate <= 0 ||
      rate > 0x7FFFFFFF / 510 || samples < 0) {
    Close();
    return kAudioInvalidArg;
  }
  format_ = MakePcm16Format(static_cast<uint16_t>(channels), static_cast<uint32_t>(rate), 0);
  // Samples count frames, so for example 44100 stereo frames of 4 bytes make 176400 bytes.
  const uint64_t bytes = static_cast<uint64_t>(samples) * format_.blockAlign;
  if (bytes > 0xFFFFFFFFu) {
    Close();
    return kAudioInvalidArg;
  }
  decodedSize_ = static_cast<uint32_t>(bytes);
  return 0;
}

int32_t OOggFileReader::Read(void* destination, uint32_t size, uint32_t* count) {
  if (count) *count = 0;
  if (!decoder_ || (destination == nullptr && size != 0)) return kAudioInvalidArg;
  auto* out = static_cast<char*>(destination);
  uint32_t got = 0;
  while (got < size) {
    // Each request is capped at 2^30 bytes so it fits the decoder's int size.
    const uint32_t ask = std::min<uint32_t>(size - got, 1u << 30);
    const long n = decoder_->Read(out + got, static_cast<int>(ask));
    // A damaged stream answers below zero: treat it as the end rather than
    // moving the write position backwards; more than was asked is damage too.
    if (n <= 0 || static_cast<unsigned long>(n) > ask) break;
    got += static_cast<uint32_t>(n);
  }
  if (count) *count = got;
  // A short or damaged stream still returns 0; only count shows how much came.
  return 0;
}

int32_t OOggFileReader::Rewind() {
  if (!decoder_) return kAudioInvalidArg;
  return decoder_->SeekToStart() == 0 ? 0 : kAudioInvalidArg;
}

void OOggFileReader::Close() {
  if (decoder_) {
    decoder_->Clear();
    decoder_.reset();
  }
  memory_ = OOggMemorySource{};
  decodedSize_ = 0;
}
