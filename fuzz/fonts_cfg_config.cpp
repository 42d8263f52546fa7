// The fonts configuration in its cfg form over arbitrary text: the fonts and
// their cfg code pages are read (glyph sheets from packs that mostly do not
// exist, or the input itself as pack 7), and a text is laid out with each font.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "FontFuzzUtil.h"
#include "app/CfgNode.h"
#include "gui/GBmpFontManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fontfuzz::WriteInputAsPack(data, size);
  std::vector<char> text(data, data + size);
  text.push_back(0);
  CfgNode tree;
  if (!tree.ParseBuffer(text.data(), size)) return 0;
  const CfgNodeArray* top = tree.GetObjects("FontManager");
  const CfgNode& node = top && !top->empty() ? (*top)[0] : tree;
  GBmpFontManager manager(fontfuzz::Store());
  manager.ReadFontsCfg(node);
  const WString sample(u"AZ az!~ 09\\n\x0401\x044F?");
  for (int i = 0; i < manager.GetFontCount(); ++i) fontfuzz::Exercise(manager.GetFontAt(i), sample);
  return 0;
}
