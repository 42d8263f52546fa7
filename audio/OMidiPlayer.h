#pragma once
// The MIDI player: numbered MIDI files ("<folder><n>.mid") played by a General
// MIDI software synthesizer and streamed through a looping sound buffer of
// eight segments that a worker thread refills. At the end of a song, with the
// auto-next flag set, it goes on with a random other file. One MIDI player
// runs in a process at a time.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/OStreamWorker.h"
#include "platform/AudioDevice.h"
#include "platform/MidiSynth.h"

class OWindow;

class OMidiPlayer {
 public:
  static constexpr uint32_t kSegments = 8;
  static constexpr uint32_t kSegmentFrames = 4096;
  static constexpr uint32_t kSegmentSize = kSegmentFrames * 4;  // 16-bit stereo
  static constexpr uint32_t kBufferSize = kSegmentSize * kSegments;
  // MIDI files are small; anything larger is not one.
  static constexpr size_t kMaxFileSize = 16u << 20;

  // A null folder means "MIDI\".
  OMidiPlayer(platform::AudioDevice* device, OWindow* window, int fileCount, const char* folder);
  ~OMidiPlayer();
  OMidiPlayer(const OMidiPlayer&) = delete;
  OMidiPlayer& operator=(const OMidiPlayer&) = delete;

  // Makes the synthesizer and loads the sound font (the system's General
  // MIDI font unless one is given); 0 after an alert on a failure.
  int Init(const std::string& soundFont = std::string());
  // 1 when started; 0 without Init, without a device, or when a MIDI player
  // runs already. Without the worker (tests) notifications are handled by
  // calling HandleNotification.
  int Start(bool runWorker = true);
  void Shutdown();
  bool IsRunning() const;

  // Plays file n; n < 0 picks a random other one. 0 for n outside the files,
  // a missing file, or one that is not a MIDI file (after an alert).
  int Play(int n);
  void Stop();
  void SetAutoNext(int flag);
  // Linear 0..10000; larger values are ignored.
  void SetVolume(int volume);
  int GetVolume() const;
  int IsPlaying() const;
  int GetCurrent() const;
  // One notification's work (the worker's step); 0 on a failure.
  int HandleNotification();

  platform::AudioBuffer* GetBuffer() const { return buffer_.get(); }
  OWindow* GetWindow() const { return window_; }
  const char* GetFolder() const { return folder_.c_str(); }

 private:
  static std::recursive_mutex& Lock();
  // Loads the file into the synthesizer; 0 when it does not play.
  int LoadSong(int n);
  int PickRandom() const;
  void RenderSegment(uint32_t segment);

  int fileCount_;
  int current_ = -1;
  int autoNext_ = 0;
  int volume_ = 10000;
  platform::AudioDevice* device_;
  std::unique_ptr<platform::MidiSynth> synth_;
  std::unique_ptr<platform::AudioBuffer> buffer_;
  uint32_t playing_ = 0;
  // Segments of silence rendered since the song ended without a next one.
  uint32_t tailSegments_ = 0;
  OStreamWorker worker_;
  OWindow* window_;
  std::string folder_;
  std::vector<int16_t> render_;
};
