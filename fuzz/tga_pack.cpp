// The pack loader LoadTgaFromPack over an arbitrary pack file.
#include <cstdint>

#include "engine/OGraphicsResources.h"
#include "engine/ResourcePacks.h"
#include "fuzz/PictureFuzzUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Inputs above 4 MiB (4 << 20 bytes) are skipped.
  if (size > (4u << 20)) return 0;
  picturefuzz::WriteFile("Data1.dat", data, size);
  OBitmapSlotTable* slots = picturefuzz::Slots();
  int slot = -1;
  // A slot filled from pack 1 is freed again before the next input.
  if (LoadTgaFromPack(1, &slot, slots, picturefuzz::Folder().c_str())) slots->Free(slot);
  return 0;
}
