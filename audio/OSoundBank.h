#pragma once
// The bank of sound effects: decoded Ogg Vorbis sounds with a buffer each,
// addressed by a caller-chosen id, with a master volume and per-sound volume,
// pan and frequency.
#include <cstdint>

#include "audio/OBaseSoundBank.h"

struct OSoundBankRecord : OBankRecord {
  int32_t frequency = 100;
  uint32_t baseFrequency = 0;
};

class OSoundBank : public OBaseSoundBank<OSoundBankRecord> {
 public:
  // A null folder means "SOUNDS\"; sounds are "<folder><n>.ogg".
  OSoundBank(platform::AudioDevice* device, OWindow* window, const char* folder);
  ~OSoundBank() override;

  int LoadSound(int id, const char* path) override;
  void SetSoundFrequency(int id, int percent);
  int GetSoundFrequency(int id) const;
};
