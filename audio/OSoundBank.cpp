#include "audio/OSoundBank.h"

#include <algorithm>
#include <cstdio>

OSoundBank::OSoundBank(platform::AudioDevice* device, OWindow* window, const char* folder)
    : folder_(folder ? folder : "SOUNDS\\"), window_(window), device_(device) {
  // Folder names are copied into a 1024-byte field; keep what fits.
  if (folder_.size() > 1023) folder_.resize(1023);
}

OSoundBank::~OSoundBank() { FreeAll(); }

int OSoundBank::LoadAll(int count) {
  FreeAll();
  records_.reserve(kMaxSounds);
  int result = 0;
  for (int n = 0; n < count; ++n) {
    char path[1100];
    std::snprintf(path, sizeof path, "%s%d.ogg", folder_.c_str(), n);
    result = LoadSound(n, path);
  }
  return result;
}

OSoundBank::Record* OSoundBank::Find(int id) {
  for (Record& r : records_) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

const OSoundBank::Record* OSoundBank::Find(int id) const {
  for (const Record& r : records_) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

OBankSound* OSoundBank::GetSound(int id) const {
  const Record* r = Find(id);
  return r ? r->sound.get() : nullptr;
}

int OSoundBank::LoadSound(int id, const char* path) {
  if (id < 0) return 0;
  if (Find(id)) RemoveSound(id);
  if (static_cast<int>(records_.size()) >= kMaxSounds) return 0;
  Record r;
  r.id = id;
  r.sound = std::make_unique<OBankSound>(device_);
  if (!r.sound->Create(path)) return 0;
  r.sound->SetFrequency(0);
  r.baseFrequency = r.sound->GetFrequency();
  records_.push_back(std::move(r));
  return 1;
}

void OSoundBank::RemoveSound(int id) {
  for (size_t i = 0; i < records_.size(); ++i) {
    if (records_[i].id == id) {
      if (i + 1 != records_.size()) records_[i] = std::move(records_.back());
      records_.pop_back();
      return;
    }
  }
}

void OSoundBank::ApplyVolume(Record& r) {
  // Wide product: a negative master is accepted and must not overflow.
  if (r.sound) r.sound->SetVolume(static_cast<int>(static_cast<int64_t>(r.volume) * master_ / 10000));
}

void OSoundBank::PlaySound(int id, int restart) {
  if (!enabled_ || device_ == nullptr) return;
  Record* r = Find(id);
  if (!r || !r->sound) return;
  ApplyVolume(*r);
  r->sound->SetPan(r->pan);
  r->sound->Play(restart != 0);
}

void OSoundBank::StopSound(int id) {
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

void OSoundBank::SetEnabled(int flag) {
  enabled_ = flag;
  if (flag == 0) StopSound(-1);
}

void OSoundBank::SetVolume(int master) {
  if (master > 10000) return;
  master_ = master;
  for (Record& r : records_) {
    if (r.sound && r.sound->IsPlaying()) ApplyVolume(r);
  }
}

void OSoundBank::SetSoundVolume(int id, int volume) {
  if (static_cast<uint32_t>(volume) > 10000u) return;
  Record* r = Find(id);
  if (!r) return;
  r->volume = volume;
  ApplyVolume(*r);
}

void OSoundBank::SetSoundFrequency(int id, int percent) {
  if (percent < 0) return;
  Record* r = Find(id);
  if (!r) return;
  r->frequency = percent;
  uint64_t hz = static_cast<uint64_t>(r->baseFrequency) * static_cast<uint32_t>(percent) / 100u;
  hz = std::clamp<uint64_t>(hz, 100, 100000);
  if (r->sound) r->sound->SetFrequency(static_cast<uint32_t>(hz));
}

void OSoundBank::SetSoundPan(int id, int pan) {
  if (pan < -10000 || pan > 10000) return;
  Record* r = Find(id);
  if (!r) return;
  r->pan = pan;
  if (r->sound) r->sound->SetPan(pan);
}

int OSoundBank::IsPlaying(int id) const {
  if (const Record* r = Find(id)) return r->sound && r->sound->IsPlaying() ? 1 : 0;
  for (const Record& r : records_) {
    if (r.sound && r.sound->IsPlaying()) return 1;
  }
  return 0;
}

int OSoundBank::GetSoundVolume(int id) const {
  const Record* r = Find(id);
  return r ? r->volume : -1;
}

int OSoundBank::GetSoundFrequency(int id) const {
  const Record* r = Find(id);
  return r ? r->frequency : -1;
}

int OSoundBank::GetSoundPan(int id) const {
  const Record* r = Find(id);
  return r ? r->pan : -10000000;
}

void OSoundBank::FreeAll() {
  records_.clear();
  records_.shrink_to_fit();
}
