#pragma once
// The bank of sound effects: decoded sounds with a buffer each, addressed by a
// caller-chosen id, with a master volume and per-sound volume, pan and frequency.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/OBankSound.h"

class OWindow;

class OSoundBank {
 public:
  static constexpr int kMaxSounds = 256;

  // A null folder means "SOUNDS\".
  OSoundBank(platform::AudioDevice* device, OWindow* window, const char* folder);
  ~OSoundBank();

  // Loads "<folder><n>.ogg" for n = 0 .. count - 1 under id n; the last load's result.
  int LoadAll(int count);
  // 1 when loaded; a record already under the id is replaced.
  int LoadSound(int id, const char* path);
  // The last record moves into the freed place.
  void RemoveSound(int id);
  void PlaySound(int id, int restart);
  // id < 0: every playing sound. Stopped sounds are rewound.
  void StopSound(int id);
  void SetEnabled(int flag);
  int IsEnabled() const { return enabled_; }
  void SetVolume(int master);
  int GetVolume() const { return master_; }
  void SetSoundVolume(int id, int volume);
  void SetSoundFrequency(int id, int percent);
  void SetSoundPan(int id, int pan);
  // For an id not found: whether any sound of the bank plays.
  int IsPlaying(int id) const;
  int GetSoundVolume(int id) const;
  int GetSoundFrequency(int id) const;
  int GetSoundPan(int id) const;
  void FreeAll();

  int GetCount() const { return static_cast<int>(records_.size()); }
  // The sound under the id, or null (tests look at its buffer).
  OBankSound* GetSound(int id) const;
  const char* GetFolder() const { return folder_.c_str(); }
  // The owner of the player's message boxes.
  OWindow* GetWindow() const { return window_; }

 private:
  struct Record {
    int32_t id = 0;
    int32_t pan = 0;
    int32_t volume = 100;
    int32_t frequency = 100;
    uint32_t baseFrequency = 0;
    std::unique_ptr<OBankSound> sound;
  };
  Record* Find(int id);
  const Record* Find(int id) const;
  // record volume x master / 10000.
  void ApplyVolume(Record& r);

  std::string folder_;
  OWindow* window_;
  platform::AudioDevice* device_;
  int master_ = 10000;
  int enabled_ = 1;
  std::vector<Record> records_;
};
