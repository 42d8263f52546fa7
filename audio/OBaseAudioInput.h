#pragma once
// A source of PCM for the music stream: Ogg Vorbis files or tracker modules.
#include <cstdint>
#include <memory>

#include "audio/AudioFormat.h"
#include "audio/OOggFileReader.h"
#include "platform/TrackerPlayer.h"

class OBaseAudioInput {
 public:
  virtual ~OBaseAudioInput() = default;
  // 1 on success, 0 on failure.
  virtual int Open(const char* path, int startValue) = 0;
  virtual void Close() = 0;
  // Fills up to count bytes; delivered gets what came. 0 on a failure that
  // stops streaming.
  virtual int Read(void* destination, uint32_t count, uint32_t* delivered) = 0;
  virtual int Rewind() = 0;

  const OWaveFormat& GetFormat() const { return format_; }
  uint32_t GetLength() const { return length_; }

 protected:
  OWaveFormat format_;
  uint32_t length_ = 0;
};

// An Ogg Vorbis file; the start value is not used.
class OOggInput : public OBaseAudioInput {
 public:
  int Open(const char* path, int startValue) override;
  void Close() override;
  int Read(void* destination, uint32_t count, uint32_t* delivered) override;
  int Rewind() override;

 private:
  OOggFileReader reader_;
};

class OSkaleInput;

// Hears the tracker player's end of song.
class OSkaleInputEvent : public platform::TrackerEventHandler {
 public:
  void OnTrackerEvent(int code, intptr_t argument) override;

  OSkaleInput* owner = nullptr;
  bool ended = false;
};

// A tracker module rendered at 44100 Hz stereo; the start value is where
// the song begins.
class OSkaleInput : public OBaseAudioInput {
 public:
  static constexpr int kRenderFrames = 2048;
  static constexpr uint32_t kSampleBytes = kRenderFrames * 2 * 2;

  // available: whether the tracker library can be used at all.
  explicit OSkaleInput(bool available);
  ~OSkaleInput() override;

  // Non-zero on success.
  int InitPlayer();
  // The same over a given player in place of the tracker library's (fuzz
  // targets and tests feed it what a player may hand back).
  int InitPlayer(std::unique_ptr<platform::TrackerPlayer> player);
  int Open(const char* path, int startValue) override;
  void Close() override;
  int Read(void* destination, uint32_t count, uint32_t* delivered) override;
  int Rewind() override;

  platform::TrackerPlayer* GetPlayer() const { return player_.get(); }
  bool HasEnded() const { return event_.ended; }

 private:
  friend class OSkaleInputEvent;
  // One block of 2048 frames into the sample buffer.
  void RenderBlock();

  bool available_;
  std::unique_ptr<platform::TrackerPlayer> player_;
  OSkaleInputEvent event_;
  platform::TrackerSong song_ = 0;
  float render_[kRenderFrames * 2] = {};
  int16_t samples_[kRenderFrames * 2] = {};
  int32_t leftover_ = -1;  // byte position in samples_, -1 when nothing is left
};
