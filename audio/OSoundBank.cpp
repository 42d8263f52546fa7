/*
 * Loads each sound into a record holding its id and the rate read back just after loading, and
 * sets a sound's rate later as a percentage of that base rate.
 */
#include "audio/OSoundBank.h"

#include <algorithm>

OSoundBank::OSoundBank(platform::AudioDevice* device, OWindow* window, const char* folder)
    : OBaseSoundBank(device, window, folder, "SOUNDS\\", "ogg") {}

OSoundBank::~OSoundBank() { FreeAll(); }

int OSoundBank::LoadSound(int id, const char* path) {
  if (!MakeRoom(id)) return 0;
  OSoundBankRecord r;
  r.id = id;
  r.sound = std::make_unique<OBankSound>(device_);
  if (!r.sound->Create(path)) return 0;
  r.sound->SetFrequency(0);
  r.baseFrequency = r.sound->GetFrequency();
  records_.push_back(std::move(r));
  return 1;
}

void OSoundBank::SetSoundFrequency(int id, int percent) {
  if (percent < 0) return;
  OSoundBankRecord* r = Find(id);
  if (!r) return;
  r->frequency = percent;
  // Multiplied in 64 bits so that base times percent cannot overflow: a 22050 Hz base at 150 gives
  // 33075; 0 percent gives 0, which the clamp lifts to 100 Hz.
  uint64_t hz = static_cast<uint64_t>(r->baseFrequency) * static_cast<uint32_t>(percent) / 100u;
  hz = std::clamp<uint64_t>(hz, 100, 100000);
  if (r->sound) r->sound->SetFrequency(static_cast<uint32_t>(hz));
}

int OSoundBank::GetSoundFrequency(int id) const {
  const OSoundBankRecord* r = Find(id);
  return r ? r->frequency : -1;
}
