// The fonts configuration over arbitrary XML: the fonts and their code pages
// are read (glyph sheets from packs that mostly do not exist, or the input
// itself as pack 7), and a text is laid out with every font made.
#include <cstdint>
#include <cstdio>

#include "FontFuzzUtil.h"
#include "app/OXmlDataset.h"
#include "gui/GBmpFontManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = fontfuzz::Folder();
  fontfuzz::WriteInputAsPack(data, size);
  OXmlDataset xml;
  if (!xml.LoadFromMemory(reinterpret_cast<const char*>(data), size, 0)) return 0;
  OBaseDataset* node = xml.GetFirstChild("FontManager");
  if (!node) return 0;
  GBmpFontManager manager(fontfuzz::Store());
  manager.ReadFonts(node, WString((folder + "/").c_str()));
  const WString text(u"AZ az!~ 09\\n\x0401\x044F?");
  for (int i = 0; i < manager.GetFontCount(); ++i) fontfuzz::Exercise(manager.GetFontAt(i), text);
  manager.GetFont(WString("Small"));
  return 0;
}
