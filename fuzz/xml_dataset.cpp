// XML loading over arbitrary bytes, then a walk over the elements and
// attributes of the first two levels and a dictionary built from them.
#include <cstdint>

#include "app/OXmlDataset.h"
#include "app/WDictionary.h"

namespace {

void Walk(OBaseDataset* node, int depth) {
  for (OBaseDataset* c = node->GetFirstChild(nullptr); c; c = node->GetNextChild(c, nullptr)) {
    c->GetI("Key", 0);
    c->GetS("Value", "");
    c->GetValueS("");
    OVArrayEx<int> ints;
    c->GetIArray("a", ints, ",; ");
    for (OBaseDataset* a = c->GetFirstAttribute(); a; a = c->GetNextAttribute(a)) a->GetName();
    if (depth < 2) Walk(c, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OXmlDataset xml;
  if (!xml.LoadFromMemory(reinterpret_cast<const char*>(data), size, 0)) return 0;
  Walk(&xml, 0);
  OBaseDataset* dict = xml.GetFirstChild("Dictionary");
  if (dict) {
    WDictionary d;
    d.SetDataset(dict);
    d.GetText(WString("Play"));
  }
  return 0;
}
