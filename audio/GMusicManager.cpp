/*
 * Loads a playlist table, from a file or a memory buffer, into GMusicTrack records. Each row's
 * file name gets a ".skm" suffix and goes into the stream player's playlist, and the track records
 * where it landed. PlayTrack looks a track up by its id, always sets repeat mode and the volume
 * from the reader, and plays the recorded playlist entry. A failed play removes that entry in the
 * player, so DropEntry shifts the later tracks' indices to follow it. Loading before Init leaves
 * every track out of the playlist, because player_ is still null then.
 */
#include "audio/GMusicManager.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/OCSVDataset.h"
#include "audio/OAudioPlayer.h"

namespace {

// The position in this array is the track id that GetTrackId returns; the bound 4 in GetTrackId
// and BuildTracks is this array's length.
const char* const kTrackNames[] = {"game", "menu", "gameend", "gametimed"};

}  // namespace

GMusicManager::GMusicManager() = default;

GMusicManager::~GMusicManager() { FreeTracks(); }

// Tracks are owned raw pointers, so each is deleted before the array is emptied; this keeps
// reloading from leaking.
void GMusicManager::FreeTracks() {
  for (uint32_t i = 0; i < tracks_.GetCount(); ++i) delete tracks_[i];
  tracks_.Free();
}

int GMusicManager::Init(GOptions* options, OAudioPlayer* player, const char* path) {
  if (options == nullptr || player == nullptr || path == nullptr) return 0;
  options_ = options;
  player_ = player;
  return LoadPlaylist(path);
}

int GMusicManager::GetTrackId(const char* name) {
  if (name == nullptr) return -1;
  for (int i = 0; i < 4; ++i) {
    if (std::strcmp(kTrackNames[i], name) == 0) return i;
  }
  return -1;
}

int GMusicManager::LoadPlaylist(const char* path) {
  // The old tracks are freed even when the path is null or the file fails to load, so a failed
  // load leaves no tracks.
  FreeTracks();
  if (path == nullptr) return 0;
  auto csv = std::make_unique<OCSVDataset>();
  if (!csv->LoadFile(path, 0, false, 0xC5)) return 0;
  return BuildTracks(*csv, path);
}

int GMusicManager::LoadPlaylistFromMemory(const char* data, size_t size) {
  FreeTracks();
  auto csv = std::make_unique<OCSVDataset>();
  if (!csv->LoadBuffer(data, size, 0, false, 0xC5)) return 0;
  return BuildTracks(*csv, "the music list");
}

int GMusicManager::BuildTracks(OCSVDataset& csv, const char* list) {
  // This counts only rows the player accepted, so it equals the player's entry position only when
  // the player's playlist was empty before loading.
  int16_t index = 0;  // the running playlist index
  const uint32_t rows = csv.GetRowCount();
  // With no rows GetFirstChild is never called, the loop is skipped and the result is 0.
  OBaseDataset* row = rows > 0 ? csv.GetFirstChild(nullptr) : nullptr;
  for (; row != nullptr; row = csv.GetNextChild(row, nullptr)) {
    auto* t = new GMusicTrack();
    t->trackId = GetTrackId(row->GetS("TrackName", "").GetChars());
    // A line for no known track is a damaged line (or a damaged header).
    if (t->trackId < 0)
      problems_.push_back(std::string("The music list ") + list + " has a line for the unknown track \"" +
                          row->GetS("TrackName", "").GetChars() + "\"");
    char entry[600];
    // Names too long for an entry are cut by the player.
    std::snprintf(entry, sizeof entry, "%s.skm", row->GetS("FileName", "").GetChars());
    // Only accepted entries advance index: rows A, B (refused) and C get entries 0, none and 1.
    if (player_ && player_->AddTrack(entry, 0)) {
      t->playlistIndex = index;
      t->inPlaylist = true;
      ++index;
    } else if (player_) {
      problems_.push_back(std::string("The music list ") + list + " names the unusable file " + entry);
    }
    t->startValue = static_cast<int16_t>(row->GetI("Pos", 0));
    t->volume = row->GetF("Vol", 0.0f);
    tracks_.Add(t);
  }
  // A cut list loses its last tracks without a damaged line to show for it.
  for (int id = 0; id < 4 && rows > 0; ++id) {
    bool found = false;
    for (uint32_t i = 0; i < tracks_.GetCount() && !found; ++i) found = tracks_[i]->trackId == id;
    if (!found)
      problems_.push_back(std::string("The music list ") + list + " has no track \"" + kTrackNames[id] + "\"");
  }
  return rows > 0 ? 1 : 0;
}

void GMusicManager::PlayTrack(int trackId) {
  // When disabled or unbound, currentTrack_ keeps its old value.
  if (enabled_ == 0 || player_ == nullptr) return;
  const GMusicTrack* track = nullptr;
  for (uint32_t i = 0; i < tracks_.GetCount(); ++i) {
    if (tracks_[i]->trackId == trackId) {
      track = tracks_[i];
      break;
    }
  }
  // A dropped track is never retried, because its entry no longer exists in the player.
  if (!track || track->dropped) return;
  player_->SetPlayMode(OAudioPlayer::kModeRepeat);
  // The fallback 10000 is full volume: VolumeToHundredthsDb gives 2000 * log10(1) = 0.
  player_->SetVolume(volumeReader_ && options_ ? volumeReader_(options_) : 10000);
  // The name is taken before playing because a failed play removes the entry, after which this
  // index names another file or none.
  const std::string file = player_->GetFolder() + player_->GetTrackName(track->playlistIndex);
  if (!player_->PlayTrack(track->playlistIndex, track->startValue)) {
    problems_.push_back("Cannot play the music file " + file);
    DropEntry(track->playlistIndex);
  }
  // This is set even on failure, so a later SetEnabled(1) asks for the same id and returns early
  // because the track is dropped.
  currentTrack_ = trackId;
}

// The player drops an entry whose file does not play, and the entries after it
// move up by one: the tracks follow, so each keeps playing its own file.
void GMusicManager::DropEntry(int16_t index) {
  // Example: with entries 0, 1 and 2 and index 1 dropped, the track at 1 is marked dropped, the
  // one at 2 moves to 1, and the one at 0 is unchanged. Tracks never added or already dropped are
  // skipped because their index names no entry.
  for (uint32_t i = 0; i < tracks_.GetCount(); ++i) {
    GMusicTrack* t = tracks_[i];
    if (t->dropped || !t->inPlaylist) continue;
    if (t->playlistIndex == index)
      t->dropped = true;
    else if (t->playlistIndex > index)
      --t->playlistIndex;
  }
}

void GMusicManager::SetEnabled(int value) {
  // Setting the value it already has does nothing, so enabling twice does not restart the music.
  if (value == enabled_) return;
  enabled_ = value;
  if (value != 0) {
    // Re-enabling plays the last requested track, id 1 ("menu") if none was requested.
    PlayTrack(currentTrack_);
  } else if (player_) {
    player_->Stop();
  }
}
