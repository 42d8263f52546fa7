// Message tables over arbitrary bytes, with and without their texts.
#include <cstdint>

#include "gui/MessageTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (int keep = 0; keep < 2; ++keep) {
    MessageTable table;
    table.Parse(data, size, keep);
    table.GetErrorText();
    table.GetKeys();
  }
  return 0;
}
