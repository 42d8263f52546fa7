// The picture store over arbitrary files: the first four bytes are bmst.bin, the
// rest is bmdt0.bin.
#include <cstdint>
#include <string>

#include "engine/OBitmap.h"
#include "engine/OGraphicsResources.h"
#include "fuzz/PictureFuzzUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const std::string dir = picturefuzz::Folder();
  uint8_t counts[4] = {1, 0, 0, 0};
  // Input shorter than four bytes keeps the defaults for the counts it does not reach. Bytes 0 and
  // 1 are then forced to 1 and 0, so only bytes 2 and 3 come from the input.
  for (size_t i = 0; i < 4 && i < size; ++i) counts[i] = data[i];
  counts[0] = 1;  // one data file
  counts[1] = 0;
  picturefuzz::WriteFile("bmst.bin", counts, 4);
  // An input of four bytes or fewer gives an empty bmdt0.bin.
  picturefuzz::WriteFile("bmdt0.bin", size > 4 ? data + 4 : data, size > 4 ? size - 4 : 0);
  OGraphicsResources store;
  if (store.Init(dir.c_str(), 2, 0)) {
    for (int i = 0; i < store.GetTableSize(); ++i) {
      const OBitmap* b = store.GetBitmap(i);
      if (b && b->GetAlpha()) (void)b->GetAlpha()[static_cast<size_t>(b->width) * b->height];
    }
    // A 3x3 picture is added after Init, so ReloadRange runs over a slot table that has grown
    // since the load.
    store.GetSlotTable()->AddBitmap(3, 3, 0, 2, nullptr, nullptr, -1);
    store.ReloadRange(dir.c_str(), 0, -1);
  }
  return 0;
}
