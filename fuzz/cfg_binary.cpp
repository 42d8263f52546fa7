// The binary cfg loader over arbitrary bytes, plain and scrambled.
#include <cstdint>
#include <string>

#include "app/CfgNode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (uint32_t key : {0u, 0xC5u}) {
    CfgNode node;
    if (node.LoadBinaryFromMemory(data, size, key)) {
      std::string bytes;
      node.SaveBinaryToMemory(bytes, key);
    }
  }
  return 0;
}
