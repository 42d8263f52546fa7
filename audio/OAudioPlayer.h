#pragma once
// The music stream player: one track at a time streamed through a looping
// sound buffer of eight segments, which a worker thread refills whenever the
// play cursor passes a segment's end. Tracks come from a playlist of names
// under a folder; a track that ends goes on with the next one that the play
// mode gives, or the stream ends in silence.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/OBaseAudioInput.h"
#include "audio/OStreamWorker.h"
#include "platform/AudioDevice.h"

class OWindow;

class OAudioPlayer {
 public:
  static constexpr uint32_t kBufferSize = 0x48000;
  static constexpr uint32_t kSegments = 8;
  static constexpr uint32_t kSegmentSize = kBufferSize / kSegments;  // 36864
  static constexpr int kMaxTracks = 256;
  static constexpr size_t kMaxNameLength = 255;

  enum PlayMode { kModeStop = 0, kModeNext = 1, kModeRepeat = 2 };

  OAudioPlayer(platform::AudioDevice* device, OWindow* window, const char* folder);
  virtual ~OAudioPlayer();
  OAudioPlayer(const OAudioPlayer&) = delete;
  OAudioPlayer& operator=(const OAudioPlayer&) = delete;

  // 1 when started; 0 when a player already runs in the process. Without the
  // worker (tests) notifications are handled by calling HandleNotification.
  int Start(bool runWorker = true);
  void Shutdown();
  bool IsRunning() const;

  int CreateSkaleInput();
  int AddTrack(const char* name, int startValue);
  void RemoveTrack(int index);
  void ClearPlaylist();
  int GetTrackCount() const;
  void SetPlayMode(int mode);
  void SetShuffle(int flag);
  int PlayTrack(int index, int startValue);
  int Stop();
  void Pause();
  int Resume();
  int SetVolume(int volume);
  int GetVolume() const;
  int IsPlaying() const;
  float GetPositionMs() const;
  // One notification's work (the worker's step); 0 on a failure.
  int HandleNotification();

  // For tests and diagnostics.
  platform::AudioBuffer* GetBuffer() const { return buffer_.get(); }
  // The owner of the player's message boxes.
  OWindow* GetWindow() const { return window_; }
  int GetCurrentIndex() const;
  int GetEndSegment() const;
  // Bytes streamed since the current track opened.
  uint64_t GetStreamedTotal() const;
  std::string GetTrackName(int index) const;
  // The folder the playlist's names are relative to.
  const std::string& GetFolder() const { return folder_; }
  // Whether the tracker library may be used (it is linked in; tests switch it off).
  void SetTrackerAvailable(bool available) { trackerAvailable_ = available; }

 protected:
  // What a player streaming in the same way chooses: its buffer and segment
  // sizes, the caption of its error box, and its own process-wide running
  // player and lock.
  struct Shape {
    uint32_t bufferSize;
    uint32_t segmentSize;
    const char* errorCaption;
    OAudioPlayer** instance;
    std::recursive_mutex* lock;
  };
  OAudioPlayer(platform::AudioDevice* device, OWindow* window, const char* folder, const Shape& shape);

  // The input for a path, or null for a name the player does not play; the
  // input is owned by the player (ownedInput_) unless it is the tracker input.
  virtual OBaseAudioInput* MakeInput(const std::string& path, bool& tracker);
  // The next entry by the play mode; -1 for none. Its path becomes current.
  int NextEntry();
  // The lock of the running player.
  std::recursive_mutex& Lock() const { return *lock_; }

  std::unique_ptr<OBaseAudioInput> ownedInput_;

 private:
  struct Entry {
    std::string name;
    int32_t startValue = 0;
  };

  int OpenTrack(const std::string& path, int startValue, bool keepFormat);
  int FillFrom(uint32_t offset, uint32_t size);
  int SetNotifications();
  void DropInput();
  // One wake-up of the worker: the notification's work while the stream plays.
  bool WorkerStep();

  const uint32_t bufferSize_;
  const uint32_t segmentSize_;
  const char* errorCaption_;
  OAudioPlayer** instance_;
  std::recursive_mutex* lock_;
  std::vector<Entry> playlist_;
  bool playlistMade_ = false;
  int currentIndex_ = -1;
  int playMode_ = kModeStop;
  int shuffle_ = 0;
  int volume_ = 10000;
  int paused_ = 0;
  platform::AudioDevice* device_;
  OWindow* window_;
  std::unique_ptr<platform::AudioBuffer> buffer_;
  OWaveFormat streamFormat_;
  uint32_t lastRefilled_ = 0;
  uint32_t playing_ = 0;
  int endSegment_ = -1;
  OBaseAudioInput* current_ = nullptr;
  std::unique_ptr<OSkaleInput> skaleInput_;
  bool trackerAvailable_ = true;
  std::string currentPath_;
  std::string folder_;
  uint64_t streamedTotal_ = 0;

  // The worker and its wake-up: an auto-reset event plus a quit message.
  OStreamWorker worker_;
};
