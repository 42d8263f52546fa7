// The sound-event table from arbitrary (scrambled) bytes, then every event
// played against a bank without a device.
#include <cstdint>

#include "audio/GSoundManager.h"
#include "audio/OSoundBank.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OSoundBank bank(nullptr, nullptr, nullptr);
  bank.LoadAll(0);
  GSoundManager manager;
  int dummy = 0;
  manager.Init(reinterpret_cast<GOptions*>(&dummy), &bank, "/nonexistent/sound.csv");
  manager.LoadSoundsFromMemory(reinterpret_cast<const char*>(data), size);
  manager.SetRandomState(static_cast<uint32_t>(size));
  for (uint32_t id = 0; id < 50; ++id) {
    manager.PlaySound(id);
    manager.GetSoundIndex(id);
  }
  return 0;
}
