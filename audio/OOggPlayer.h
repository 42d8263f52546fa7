#pragma once
// The Ogg player: numbered Ogg Vorbis files ("<folder><n>.ogg") in a playlist,
// streamed like the music player (eight refilled segments, play modes,
// shuffle) through an input that decodes ahead into a cache. It has its own
// running instance and lock, so it may run beside the music player.
#include <cstdint>
#include <vector>

#include "audio/OAudioPlayer.h"
#include "audio/OBaseAudioInput.h"

// An Ogg Vorbis file decoded ahead into a cache of two halves: opening fills
// the whole cache; reads copy from it with wrap-around, and when the read
// position passes into the other half, the half just left is decoded again.
class OOggCacheInput : public OBaseAudioInput {
 public:
  static constexpr uint32_t kDefaultCacheSize = 0x20000;

  explicit OOggCacheInput(uint32_t cacheSize = kDefaultCacheSize);
  int Open(const char* path, int startValue) override;
  void Close() override;
  int Read(void* destination, uint32_t count, uint32_t* delivered) override;
  int Rewind() override;

  uint32_t GetCacheSize() const { return cacheSize_; }
  // Bytes decoded into the cache so far (tests follow the decoding ahead).
  uint64_t GetDecodedTotal() const { return decoded_; }

 private:
  // Decodes up to size bytes into the cache at the decode position.
  void Decode(uint32_t size);
  void Prefill();

  OOggFileReader reader_;
  uint32_t cacheSize_;
  std::vector<uint8_t> cache_;
  uint64_t decoded_ = 0;
  uint64_t consumed_ = 0;
};

class OOggPlayer : protected OAudioPlayer {
 public:
  static constexpr uint32_t kBufferSize = 0x40000;
  static constexpr uint32_t kSegmentSize = kBufferSize / kSegments;  // 32768

  // A null folder means "OGG\".
  OOggPlayer(platform::AudioDevice* device, OWindow* window, const char* folder);
  ~OOggPlayer() override;

  using OAudioPlayer::ClearPlaylist;
  using OAudioPlayer::GetBuffer;
  using OAudioPlayer::GetCurrentIndex;
  using OAudioPlayer::GetPositionMs;
  using OAudioPlayer::GetVolume;
  using OAudioPlayer::GetWindow;
  using OAudioPlayer::HandleNotification;
  using OAudioPlayer::IsPlaying;
  using OAudioPlayer::IsRunning;
  using OAudioPlayer::Pause;
  using OAudioPlayer::PlayMode;
  using OAudioPlayer::Resume;
  using OAudioPlayer::SetPlayMode;
  using OAudioPlayer::SetShuffle;
  using OAudioPlayer::SetVolume;
  using OAudioPlayer::Shutdown;
  using OAudioPlayer::Start;
  using OAudioPlayer::Stop;

  // 1 when added; 0 when the playlist is full.
  int AddFile(int16_t number);
  // Removes the number's first place in the playlist.
  void RemoveFile(int16_t number);
  int GetFileCount() const;
  // The number at the place, -1 outside the playlist.
  int GetFile(int index) const;
  // 1 when the entry plays; an entry whose file does not play is removed.
  int PlayEntry(int index);
  // Plays the entry the play mode gives next; 0 when there is none.
  int PlayNext();
  // Takes effect at the next file opened.
  void SetCacheSize(uint32_t bytes) { cacheSize_ = bytes; }

 protected:
  OBaseAudioInput* MakeInput(const std::string& path, bool& tracker) override;

 private:
  uint32_t cacheSize_ = OOggCacheInput::kDefaultCacheSize;
};
