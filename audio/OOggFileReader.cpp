#include "audio/OOggFileReader.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/FileUtils.h"

namespace {

size_t MemRead(void* ptr, size_t size, size_t nmemb, void* source) {
  auto* mem = static_cast<OOggMemorySource*>(source);
  if (size == 0) return 0;
  const size_t left = mem->size - mem->pos;
  size_t n = nmemb;
  if (n > left / size) n = left / size;
  if (n > 0) std::memcpy(ptr, mem->data + mem->pos, n * size);
  mem->pos += n * size;
  return n;
}

int MemSeek(void* source, ogg_int64_t offset, int whence) {
  auto* mem = static_cast<OOggMemorySource*>(source);
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR) {
    base = static_cast<ogg_int64_t>(mem->pos);
  } else if (whence == SEEK_END) {
    base = static_cast<ogg_int64_t>(mem->size);
  } else if (whence != SEEK_SET) {
    return -1;
  }
  if (offset < -base || offset > static_cast<ogg_int64_t>(mem->size) - base) return -1;
  mem->pos = static_cast<size_t>(base + offset);
  return 0;
}

long MemTell(void* source) { return static_cast<long>(static_cast<OOggMemorySource*>(source)->pos); }

}  // namespace

OOggFileReader::OOggFileReader() = default;

OOggFileReader::~OOggFileReader() { Close(); }

int32_t OOggFileReader::Open(const char* path) {
  Close();
  if (path == nullptr) return kAudioInvalidArg;
  const std::string resolved = ResolveDataPath(path);
  FILE* f = std::fopen(resolved.c_str(), "rb");
  if (!f) return kAudioInvalidArg;
  vf_ = std::make_unique<OggVorbis_File>();
  if (ov_open(f, vf_.get(), nullptr, 0) != 0) {
    std::fclose(f);  // not taken over on failure
    vf_.reset();
    return kAudioInvalidArg;
  }
  return Finish();
}

int32_t OOggFileReader::OpenMemory(const void* data, size_t size) {
  Close();
  if (data == nullptr) return kAudioInvalidArg;
  memory_ = OOggMemorySource{static_cast<const uint8_t*>(data), size, 0};
  ov_callbacks cb{MemRead, MemSeek, nullptr, MemTell};
  vf_ = std::make_unique<OggVorbis_File>();
  if (ov_open_callbacks(&memory_, vf_.get(), nullptr, 0, cb) != 0) {
    vf_.reset();
    return kAudioInvalidArg;
  }
  return Finish();
}

int32_t OOggFileReader::Finish() {
  const vorbis_info* info = ov_info(vf_.get(), -1);
  const ogg_int64_t samples = ov_pcm_total(vf_.get(), -1);
  if (info == nullptr || info->channels <= 0 || info->channels > 255 || info->rate <= 0 ||
      info->rate > 0x7FFFFFFF / 510 || samples < 0) {
    Close();
    return kAudioInvalidArg;
  }
  format_ = MakePcm16Format(static_cast<uint16_t>(info->channels), static_cast<uint32_t>(info->rate), 0);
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
  if (!vf_ || (destination == nullptr && size != 0)) return kAudioInvalidArg;
  auto* out = static_cast<char*>(destination);
  uint32_t got = 0;
  int bitstream = 0;
  while (got < size) {
    const uint32_t ask = std::min<uint32_t>(size - got, 1u << 30);
    const long n = ov_read(vf_.get(), out + got, static_cast<int>(ask), 0, 2, 1, &bitstream);
    // A damaged stream answers below zero: treat it as the end rather than
    // moving the write position backwards.
    if (n <= 0) break;
    got += static_cast<uint32_t>(n);
  }
  if (count) *count = got;
  return 0;
}

int32_t OOggFileReader::Rewind() {
  if (!vf_) return kAudioInvalidArg;
  return ov_time_seek(vf_.get(), 0.0) == 0 ? 0 : kAudioInvalidArg;
}

void OOggFileReader::Close() {
  if (vf_) {
    ov_clear(vf_.get());
    vf_.reset();
  }
  memory_ = OOggMemorySource{};
  decodedSize_ = 0;
}
