#pragma once
// The tracker-music player the music streamer drives: load a module, choose
// where it starts, render it as float stereo, and hear when it ends.
#include <cstdint>
#include <memory>

namespace platform {

// Told of the player's events. Code 0: the song has ended.
class TrackerEventHandler {
 public:
  virtual ~TrackerEventHandler() = default;
  virtual void OnTrackerEvent(int code, intptr_t argument) = 0;
};

// Settings handed to Init: the values {4, 0, 44100, 0} in this order.
struct TrackerSettings {
  int32_t version = 4;
  int32_t flags = 0;
  int32_t rate = 44100;
  int32_t reserved = 0;
};

using TrackerSong = uintptr_t;  // 0: no song

constexpr int kTrackerCommandStart = 0;  // play from the start value
constexpr int kTrackerCommandHalt = 4;   // render silence from now on
constexpr int kTrackerEventEnded = 0;

class TrackerPlayer {
 public:
  virtual ~TrackerPlayer() = default;
  // 0 on success. Only rates of 8000..192000 Hz are accepted.
  virtual int Init(const TrackerSettings& settings) = 0;
  // Loads a module file (a path in the data folder); 0 when it cannot be read.
  virtual TrackerSong LoadSong(const char* path) = 0;
  // The same from bytes in memory.
  virtual TrackerSong LoadSongFromMemory(const void* data, size_t size) = 0;
  virtual void FreeSong(TrackerSong song) = 0;
  virtual void SelectSong(TrackerSong song) = 0;
  virtual void Command(int command) = 0;
  // The order the next start begins at (out-of-range values start at 0).
  virtual void SetStartValue(int value) = 0;
  // Fills frames of interleaved stereo floats; silence past the end or when
  // halted. The handler hears code 0 once when the song ends.
  virtual void Render(float* buffer, int frames) = 0;
  virtual void SetEventHandler(TrackerEventHandler* handler) = 0;
};

// The player over the tracker library; null when it cannot be made.
std::unique_ptr<TrackerPlayer> CreateTrackerPlayer();

}  // namespace platform
