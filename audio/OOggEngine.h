#pragma once
// The Ogg engine: one numbered Ogg Vorbis file ("<folder><n>.ogg") at a time,
// streamed through a large sound buffer in two halves. Each time the play
// cursor crosses a half, a worker thread refills the half just heard; a
// looping file is read again from its start without a gap. One engine runs
// in a process at a time.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "audio/OOggFileReader.h"
#include "audio/OStreamWorker.h"
#include "platform/AudioDevice.h"

class OWindow;

// One open file of the engine and its buffer.
class OOggStream {
 public:
  static constexpr uint32_t kBufferSize = 0x400000;

  explicit OOggStream(platform::AudioDevice* device);
  ~OOggStream();

  // Opens the file, makes the buffer with its two notifications, fills it
  // whole and rewinds it; 0 on a failure.
  int Open(const char* path, bool loop, std::function<void()> notify);
  // Fills the whole buffer from the start of the file.
  int Fill();
  // One notification's work; 0 on a failure.
  int OnNotification();

  platform::AudioBuffer* GetBuffer() const { return buffer_.get(); }
  bool IsEndReached() const { return endReached_; }
  uint64_t GetBytesPlayed() const { return bytesPlayed_; }
  uint32_t GetDecodedSize() const { return decoder_.GetDecodedSize(); }
  void SetLoop(bool loop) { loop_ = loop; }

 private:
  // Reads size bytes from the decoder into out: again from the start at its
  // end when looping, else silence after it (and the end is marked).
  void Read(uint8_t* out, uint32_t size);

  platform::AudioDevice* device_;
  std::unique_ptr<platform::AudioBuffer> buffer_;
  uint32_t bufferSize_ = 0;
  OOggFileReader decoder_;
  uint32_t nextNotify_ = 0;
  uint32_t lastPlayCursor_ = 0;
  uint64_t bytesPlayed_ = 0;
  uint32_t notifySize_ = 0;
  uint32_t nextWrite_ = 0;
  bool endReached_ = false;
  bool loop_ = true;
  uint8_t silence_ = 0;
};

class OOggEngine {
 public:
  // A null folder means "OGG\".
  OOggEngine(platform::AudioDevice* device, OWindow* window, int fileCount, const char* folder);
  ~OOggEngine();
  OOggEngine(const OOggEngine&) = delete;
  OOggEngine& operator=(const OOggEngine&) = delete;

  // 1 when started; 0 when an engine runs already. Without the worker
  // (tests) notifications are handled by calling HandleNotification.
  int Start(bool runWorker = true);
  void Shutdown();
  bool IsRunning() const;

  // Plays file n looping (or once, see SetLoop); n < 0 picks one at random.
  // 0 for n outside the files or a file that does not play.
  int Play(int n);
  void Stop();
  void Pause();
  void Resume();
  // Linear 0..10000; larger values are ignored.
  void SetVolume(int volume);
  int GetVolume() const;
  int IsPlaying() const;
  void SetLoop(int flag);
  // One notification's work (the worker's step); 0 on a failure.
  int HandleNotification();

  OOggStream* GetStream() const { return stream_.get(); }
  OWindow* GetWindow() const { return window_; }
  const char* GetFolder() const { return folder_.c_str(); }
  int GetFileCount() const { return fileCount_; }

 private:
  static std::recursive_mutex& Lock();

  int fileCount_;
  int loop_ = 1;
  int volume_ = 10000;
  int paused_ = 0;
  platform::AudioDevice* device_;
  std::unique_ptr<OOggStream> stream_;
  OStreamWorker worker_;
  OWindow* window_;
  std::string folder_;
};
