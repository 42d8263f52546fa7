/*
 * An Ogg player built on OAudioPlayer: tracks are named "<n>.ogg", and each played track reads
 * through OOggCacheInput, which decodes ahead into a two-half ring cache. The cache is filled
 * whole on open and on rewind. Each time Read crosses into a half, the half just left is refilled
 * with the next stretch. decoded_ and consumed_ are running byte totals, and their difference is
 * what the cache holds unread. The player hands its global pointer and lock to the base through a
 * Shape.
 */
#include "audio/OOggPlayer.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// The one running Ogg player of the process and its lock.
OAudioPlayer* gOggPlayer = nullptr;

std::recursive_mutex& OggPlayerLock() {
  static std::recursive_mutex m;
  return m;
}

std::string FileName(int number) { return std::to_string(number) + ".ogg"; }

}  // namespace

// ---- OOggCacheInput ----

OOggCacheInput::OOggCacheInput(uint32_t cacheSize) : cacheSize_(cacheSize) {}

int OOggCacheInput::Open(const char* path, int /*startValue*/) {
  Close();
  if (reader_.Open(path) != 0) return 0;
  format_ = reader_.GetFormat();
  length_ = reader_.GetDecodedSize();
  // Two halves of whole frames; at least one frame each.
  const uint32_t frame = format_.blockAlign ? format_.blockAlign : 1;
  // A cacheSize_ of 65536 with 4-byte frames gives halves of 32768 bytes; a size below two frames
  // still gives one frame per half.
  const uint32_t half = std::max<uint32_t>(cacheSize_ / 2 / frame, 1) * frame;
  cache_.assign(static_cast<size_t>(half) * 2, 0);
  Prefill();
  return 1;
}

void OOggCacheInput::Close() {
  reader_.Close();
  cache_.clear();
  decoded_ = consumed_ = 0;
}

void OOggCacheInput::Decode(uint32_t size) {
  // Position in the ring where the next decoded byte goes.
  const uint32_t at = static_cast<uint32_t>(decoded_ % cache_.size());
  uint32_t got = 0;
  // A decode stops at the ring's end rather than wrapping.
  reader_.Read(cache_.data() + at, std::min<uint32_t>(size, static_cast<uint32_t>(cache_.size()) - at), &got);
  decoded_ += got;
}

void OOggCacheInput::Prefill() {
  decoded_ = consumed_ = 0;
  Decode(static_cast<uint32_t>(cache_.size()));
}

int OOggCacheInput::Read(void* destination, uint32_t count, uint32_t* delivered) {
  if (delivered) *delivered = 0;
  if (!reader_.IsOpen() || cache_.empty() || !destination) return 0;
  auto* out = static_cast<uint8_t*>(destination);
  const uint64_t size = cache_.size();
  const uint64_t half = size / 2;
  uint32_t done = 0;
  while (done < count && consumed_ < decoded_) {
    // Up to the end of the half being read, and no further than what is decoded.
    const uint64_t at = consumed_ % size;
    // Bytes left before the end of the half being read, so one copy never spans both halves.
    const uint64_t toHalfEnd = half - at % half;
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>({count - done, decoded_ - consumed_, toHalfEnd}));
    std::memcpy(out + done, cache_.data() + at, n);
    done += n;
    consumed_ += n;
    // Into the other half: the one just left is free for the next stretch.
    if (consumed_ % half == 0 && decoded_ - consumed_ <= half) Decode(static_cast<uint32_t>(half));
  }
  if (delivered) *delivered = done;
  return 1;
}

int OOggCacheInput::Rewind() {
  if (!reader_.IsOpen() || reader_.Rewind() != 0) return 0;
  Prefill();
  return 1;
}

// ---- OOggPlayer ----

OOggPlayer::OOggPlayer(platform::AudioDevice* device, OWindow* window, const char* folder)
    : OAudioPlayer(device, window, folder ? folder : "OGG\\",
                   Shape{kBufferSize, kSegmentSize, "Ogg Player", &gOggPlayer, &OggPlayerLock()}) {}

OOggPlayer::~OOggPlayer() { Shutdown(); }

OBaseAudioInput* OOggPlayer::MakeInput(const std::string& /*path*/, bool& tracker) {
  tracker = false;
  // Each call makes a fresh input and replaces the one owned before.
  ownedInput_ = std::make_unique<OOggCacheInput>(cacheSize_);
  return ownedInput_.get();
}

int OOggPlayer::AddFile(int16_t number) { return AddTrack(FileName(number).c_str(), 0); }

void OOggPlayer::RemoveFile(int16_t number) {
  std::lock_guard<std::recursive_mutex> g(Lock());
  const std::string name = FileName(number);
  for (int i = 0; i < GetTrackCount(); ++i) {
    if (GetTrackName(i) == name) {
      RemoveTrack(i);
      return;
    }
  }
}

int OOggPlayer::GetFileCount() const { return GetTrackCount(); }

int OOggPlayer::GetFile(int index) const {
  const std::string name = GetTrackName(index);
  // atoi reads the number in front of ".ogg", so "7.ogg" gives 7; an empty name gives -1.
  return name.empty() ? -1 : std::atoi(name.c_str());
}

int OOggPlayer::PlayEntry(int index) { return PlayTrack(index, 0); }

int OOggPlayer::PlayNext() {
  std::lock_guard<std::recursive_mutex> g(Lock());
  const int next = NextEntry();
  // A negative NextEntry plays nothing and returns 0.
  return next >= 0 ? PlayTrack(next, 0) : 0;
}
