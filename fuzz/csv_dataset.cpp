// CSV table loading over arbitrary bytes, 8-bit and UTF-8, then a walk over
// every row.
#include <cstdint>

#include "app/OCSVDataset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  for (bool utf8 : {false, true}) {
    OCSVDataset csv;
    if (!csv.LoadBuffer(text, size, size % 3, utf8, utf8 ? 0xC5 : 0)) continue;
    for (OBaseDataset* row = csv.GetFirstChild(nullptr); row; row = csv.GetNextChild(row, nullptr)) {
      csv.GetI("Alias", 0);
      csv.GetF("VolumeMin", 0.0f);
      csv.GetS("SoundName", "");
    }
  }
  return 0;
}
