// The cfg text parser over arbitrary bytes; whatever parses must also write
// back (or refuse cleanly) and read again.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/CfgNode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> buf(data, data + size);
  buf.push_back(0);
  CfgNode node;
  node.ParseBuffer(buf.data(), size);
  node.GetI("a.b", 0);
  node.GetF("a", 0.0f);
  std::vector<int32_t> ints;
  node.GetIArray("a", ints);
  std::string text;
  if (node.WriteText(text, 2, 0)) {
    std::vector<char> again(text.begin(), text.end());
    again.push_back(0);
    CfgNode back;
    back.ParseBuffer(again.data(), text.size());
  }
  return 0;
}
