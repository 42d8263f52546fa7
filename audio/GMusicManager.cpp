#include "audio/GMusicManager.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/OCSVDataset.h"
#include "audio/OAudioPlayer.h"

namespace {

const char* const kTrackNames[] = {"game", "menu", "gameend", "gametimed"};

}  // namespace

GMusicManager::GMusicManager() = default;

GMusicManager::~GMusicManager() { FreeTracks(); }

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
  FreeTracks();
  if (path == nullptr) return 0;
  auto csv = std::make_unique<OCSVDataset>();
  if (!csv->LoadFile(path, 0, false, 0xC5)) return 0;
  return BuildTracks(*csv);
}

int GMusicManager::LoadPlaylistFromMemory(const char* data, size_t size) {
  FreeTracks();
  auto csv = std::make_unique<OCSVDataset>();
  if (!csv->LoadBuffer(data, size, 0, false, 0xC5)) return 0;
  return BuildTracks(*csv);
}

int GMusicManager::BuildTracks(OCSVDataset& csv) {
  int16_t index = 0;  // the running playlist index
  const uint32_t rows = csv.GetRowCount();
  OBaseDataset* row = rows > 0 ? csv.GetFirstChild(nullptr) : nullptr;
  for (; row != nullptr; row = csv.GetNextChild(row, nullptr)) {
    auto* t = new GMusicTrack();
    t->trackId = GetTrackId(row->GetS("TrackName", "").GetChars());
    char entry[600];
    // Names too long for an entry are cut by the player.
    std::snprintf(entry, sizeof entry, "%s.skm", row->GetS("FileName", "").GetChars());
    if (player_ && player_->AddTrack(entry, 0)) {
      t->playlistIndex = index;
      t->inPlaylist = true;
      ++index;
    }
    t->startValue = static_cast<int16_t>(row->GetI("Pos", 0));
    t->volume = row->GetF("Vol", 0.0f);
    tracks_.Add(t);
  }
  return rows > 0 ? 1 : 0;
}

void GMusicManager::PlayTrack(int trackId) {
  if (enabled_ == 0 || player_ == nullptr) return;
  const GMusicTrack* track = nullptr;
  for (uint32_t i = 0; i < tracks_.GetCount(); ++i) {
    if (tracks_[i]->trackId == trackId) {
      track = tracks_[i];
      break;
    }
  }
  if (!track || track->dropped) return;
  player_->SetPlayMode(OAudioPlayer::kModeRepeat);
  player_->SetVolume(volumeReader_ && options_ ? volumeReader_(options_) : 10000);
  if (!player_->PlayTrack(track->playlistIndex, track->startValue)) DropEntry(track->playlistIndex);
  currentTrack_ = trackId;
}

// The player drops an entry whose file does not play, and the entries after it
// move up by one: the tracks follow, so each keeps playing its own file.
void GMusicManager::DropEntry(int16_t index) {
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
  if (value == enabled_) return;
  enabled_ = value;
  if (value != 0) {
    PlayTrack(currentTrack_);
  } else if (player_) {
    player_->Stop();
  }
}
