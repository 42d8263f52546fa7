#pragma once
// The table both sound banks keep: sounds addressed by a caller-chosen id, at
// most 256, with a master volume, an enabled flag and per-sound volume and
// pan. Loading an id that is present replaces that record wherever it stands;
// removing a record moves the last one into its place. The banks differ in
// the files they read and in what else a record holds.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "audio/OBankSound.h"

class OWindow;

// What every record holds; a bank's own record type derives from it.
struct OBankRecord {
  int32_t id = 0;
  int32_t pan = 0;
  int32_t volume = 100;
  std::unique_ptr<OBankSound> sound;
};

template <typename Record>
class OBaseSoundBank {
 public:
  static constexpr int kMaxSounds = 256;

  // A null folder means the bank's default folder. Files are "<folder><n>.<extension>".
  OBaseSoundBank(platform::AudioDevice* device, OWindow* window, const char* folder, const char* defaultFolder,
                 const char* extension)
      : folder_(folder ? folder : defaultFolder), extension_(extension), window_(window), device_(device) {
    // Folder names are copied into a 1024-byte field; keep what fits.
    if (folder_.size() > 1023) folder_.resize(1023);
  }
  virtual ~OBaseSoundBank() = default;
  OBaseSoundBank(const OBaseSoundBank&) = delete;
  OBaseSoundBank& operator=(const OBaseSoundBank&) = delete;

  // 1 when loaded; a record already under the id is replaced.
  virtual int LoadSound(int id, const char* path) = 0;

  // Loads "<folder><n>.<extension>" for n = 0 .. count - 1 under id n; the last load's result.
  int LoadAll(int count) {
    FreeAll();
    records_.reserve(kMaxSounds);
    int result = 0;
    for (int n = 0; n < count; ++n) {
      char path[1100];
      std::snprintf(path, sizeof path, "%s%d.%s", folder_.c_str(), n, extension_);
      result = LoadSound(n, path);
    }
    return result;
  }
  // The last record moves into the freed place.
  void RemoveSound(int id) {
    for (size_t i = 0; i < records_.size(); ++i) {
      if (records_[i].id == id) {
        if (i + 1 != records_.size()) records_[i] = std::move(records_.back());
        records_.pop_back();
        return;
      }
    }
  }
  void PlaySound(int id, int restart) {
    if (!enabled_ || device_ == nullptr) return;
    Record* r = Find(id);
    if (!r || !r->sound) return;
    ApplyVolume(*r);
    r->sound->SetPan(r->pan);
    r->sound->Play(restart != 0);
  }
  // id < 0: every playing sound. Stopped sounds are rewound.
  void StopSound(int id) {
    if (device_ == nullptr) return;
    if (id >= 0) {
      Record* r = Find(id);
      if (r && r->sound) r->sound->Stop();
      return;
    }
    for (Record& r : records_) {
      if (r.sound && r.sound->IsPlaying()) r.sound->Stop();
    }
  }
  void SetEnabled(int flag) {
    enabled_ = flag;
    if (flag == 0) StopSound(-1);
  }
  int IsEnabled() const { return enabled_; }
  void SetVolume(int master) {
    if (master > 10000) return;
    master_ = master;
    for (Record& r : records_) {
      if (r.sound && r.sound->IsPlaying()) ApplyVolume(r);
    }
  }
  int GetVolume() const { return master_; }
  void SetSoundVolume(int id, int volume) {
    // Taken unsigned, so negative values are ignored too.
    if (static_cast<uint32_t>(volume) > 10000u) return;
    Record* r = Find(id);
    if (!r) return;
    r->volume = volume;
    ApplyVolume(*r);
  }
  void SetSoundPan(int id, int pan) {
    if (pan < -10000 || pan > 10000) return;
    Record* r = Find(id);
    if (!r) return;
    r->pan = pan;
    if (r->sound) r->sound->SetPan(pan);
  }
  // For an id not found: whether any sound of the bank plays.
  int IsPlaying(int id) const {
    if (const Record* r = Find(id)) return r->sound && r->sound->IsPlaying() ? 1 : 0;
    for (const Record& r : records_) {
      if (r.sound && r.sound->IsPlaying()) return 1;
    }
    return 0;
  }
  int GetSoundVolume(int id) const {
    const Record* r = Find(id);
    return r ? r->volume : -1;
  }
  int GetSoundPan(int id) const {
    const Record* r = Find(id);
    return r ? r->pan : -10000000;
  }
  void FreeAll() {
    records_.clear();
    records_.shrink_to_fit();
  }

  int GetCount() const { return static_cast<int>(records_.size()); }
  // The sound under the id, or null (tests look at its buffer).
  OBankSound* GetSound(int id) const {
    const Record* r = Find(id);
    return r ? r->sound.get() : nullptr;
  }
  const char* GetFolder() const { return folder_.c_str(); }
  // The owner of the bank's message boxes.
  OWindow* GetWindow() const { return window_; }

 protected:
  Record* Find(int id) {
    for (Record& r : records_) {
      if (r.id == id) return &r;
    }
    return nullptr;
  }
  const Record* Find(int id) const {
    for (const Record& r : records_) {
      if (r.id == id) return &r;
    }
    return nullptr;
  }
  // record volume x master / 10000.
  void ApplyVolume(Record& r) {
    // Wide product: a negative master is accepted and must not overflow.
    if (r.sound) r.sound->SetVolume(static_cast<int>(static_cast<int64_t>(r.volume) * master_ / 10000));
  }
  // The first steps of every load: a negative id or a full table refuse it,
  // a record under the id goes. False when the load may not go on.
  bool MakeRoom(int id) {
    if (id < 0) return false;
    if (Find(id)) RemoveSound(id);
    return static_cast<int>(records_.size()) < kMaxSounds;
  }

  std::string folder_;
  const char* extension_;
  OWindow* window_;
  platform::AudioDevice* device_;
  int master_ = 10000;
  int enabled_ = 1;
  std::vector<Record> records_;
};
