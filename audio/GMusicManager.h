#pragma once
// The game's pieces of music by a small track number: a scrambled list binds
// each name to a tracker file in the stream player's playlist, and tracks
// always play repeating, at the music volume of the player options.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/OVArrayEx.h"

class GOptions;
class OAudioPlayer;
class OCSVDataset;

struct GMusicTrack {
  int32_t trackId = 0;
  int16_t playlistIndex = 0;
  int16_t startValue = 0;
  float volume = 0.0f;
  // Whether the file went into the player's playlist at loading.
  bool inPlaylist = false;
  // Set once the player has dropped the track's entry (its file would not play).
  bool dropped = false;
};

class GMusicManager {
 public:
  // How the music volume (0..10000) is read from the options; the options
  // live above the audio, so whoever owns both hands this in.
  using VolumeReader = int (*)(GOptions* options);

  GMusicManager();
  ~GMusicManager();
  GMusicManager(const GMusicManager&) = delete;
  GMusicManager& operator=(const GMusicManager&) = delete;

  // 0 when any argument is null; else the result of LoadPlaylist.
  int Init(GOptions* options, OAudioPlayer* player, const char* path);
  // 1 when the file had at least one row.
  int LoadPlaylist(const char* path);
  // The same over the bytes of a scrambled list in memory.
  int LoadPlaylistFromMemory(const char* data, size_t size);
  static int GetTrackId(const char* name);
  void PlayTrack(int trackId);
  void SetEnabled(int value);
  int IsEnabled() const { return enabled_; }

  // Files the loading or playing could not use, one line each for the owner's
  // log (the tables load before the log exists); taking them empties the list.
  std::vector<std::string> TakeProblems() { return std::exchange(problems_, {}); }

  void SetVolumeReader(VolumeReader reader) { volumeReader_ = reader; }
  int GetCurrentTrack() const { return currentTrack_; }
  uint32_t GetTrackCount() const { return tracks_.GetCount(); }
  const GMusicTrack* GetTrack(uint32_t index) const { return index < tracks_.GetCount() ? tracks_[index] : nullptr; }

 private:
  void FreeTracks();
  // list: the file's name for the problem lines.
  int BuildTracks(OCSVDataset& csv, const char* list);
  void DropEntry(int16_t index);

  OAudioPlayer* player_ = nullptr;
  GOptions* options_ = nullptr;
  OVArrayEx<GMusicTrack*> tracks_;
  int32_t currentTrack_ = 1;
  int32_t enabled_ = 1;
  VolumeReader volumeReader_ = nullptr;
  std::vector<std::string> problems_;
};
