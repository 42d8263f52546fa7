// INI loading over arbitrary bytes, 8-bit and UTF-8, then a walk over every
// section.
#include <cstdint>

#include "app/OIniDataset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  for (bool utf8 : {false, true}) {
    OIniDataset ini;
    if (!ini.LoadBuffer(text, size, utf8, utf8 ? 0xC5 : 0)) continue;
    for (OBaseDataset* s = ini.GetFirstChild(nullptr); s; s = ini.GetNextChild(s, nullptr)) {
      ini.GetI("Speed", 0);
      ini.GetF("Delay", 0.0f);
      ini.GetS("TrackName", "");
    }
  }
  return 0;
}
