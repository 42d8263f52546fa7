/*
 * Reads, writes and applies bitmap-font text looks for controls. Both readers wrap their node in
 * two getters and pass them to one template, so the cfg and data-set families read the same keys
 * in the same order. They differ only in how an absent string is told apart and in the case of the
 * offset keys. Each read starts from `defaults` and writes its result back, chaining looks.
 * ApplyTextBlock then hands a finished look to a GString.
 */
#include "controls/GTextBlock.h"

#include "app/CfgNode.h"
#include "app/OBaseDataset.h"
#include "app/WDictionary.h"
#include "gui/GBmpFontManager.h"
#include "gui/GGlobalBase.h"

GTextLayoutParams DefaultTextLayout() {
  GTextLayoutParams p;
  p.lineDistance = 10;
  p.charWidth = 20;
  p.charHeight = 20;
  p.spaceSize = 10;
  p.distance = 2;
  p.align = 0;
  p.vertical = 0;
  p.fixedFont = 0;
  return p;
}

GTextBlock DefaultTextBlock() {
  GTextBlock b;
  b.layout = DefaultTextLayout();
  return b;
}

namespace {

// Null when there are no globals, no font manager, or no font of that name.
GBmpFont* FindFont(GGlobalBase* globals, const WString& name) {
  GBmpFontManager* fonts = globals ? globals->GetBmpFontManager() : nullptr;
  return fonts ? fonts->GetFont(name) : nullptr;
}

// Reads the keys through a getter so both families share one order of reading.
template <typename GetI, typename GetS>
GTextBlock ReadBlock(GetI getI, GetS getS, GGlobalBase* globals, const GTextBlockKeys& keys, GTextBlock& defaults,
                     const char* textX, const char* textY) {
  GTextBlock b = defaults;
  // Without a colour key the colour is the one inherited from defaults.
  if (keys.colourKey) b.colour = static_cast<uint32_t>(getI(keys.colourKey, static_cast<int32_t>(defaults.colour)));
  b.fontName = getS("Fontname", defaults.fontName);
  // Looked up on every read, even for an inherited name, so each look holds the manager's font for
  // its name at that moment.
  b.font = FindFont(globals, b.fontName);
  if (keys.withOffset) {
    b.textX = static_cast<int16_t>(getI(textX, defaults.textX));
    b.textY = static_cast<int16_t>(getI(textY, defaults.textY));
  }
  const GTextLayoutParams& d = defaults.layout;
  // Values keep the width of their field, as the record stores them.
  b.layout.align = static_cast<uint8_t>(getI("Align", d.align));
  b.layout.distance = static_cast<int8_t>(getI("Distance", d.distance));
  b.layout.fixedFont = getI("FixedFont", d.fixedFont);
  // Height and width pass through int16_t on both write and read, so a value survives a round
  // trip. 40000 is saved as -25536, and the uint16_t cast turns it back into 40000.
  b.layout.charHeight = static_cast<uint16_t>(getI("HChar", static_cast<int16_t>(d.charHeight)));
  b.layout.spaceSize = static_cast<int8_t>(getI("SpaceSize", d.spaceSize));
  b.layout.lineDistance = static_cast<int8_t>(getI("UnderLineDistance", d.lineDistance));
  b.layout.vertical = getI("Vertical", d.vertical);
  b.layout.charWidth = static_cast<uint16_t>(getI("WChar", static_cast<int16_t>(d.charWidth)));
  // Written back so that the next look read with these defaults inherits everything this one set,
  // its font included.
  defaults = b;
  return b;
}

}  // namespace

GTextBlock ReadTextBlockCfg(const CfgNode* node, GGlobalBase* globals, const GTextBlockKeys& keys,
                            GTextBlock& defaults) {
  auto getI = [node](const char* key, int32_t def) { return node ? node->GetI(key, def) : def; };
  auto getS = [node](const char* key, const WString& def) {
    // A cfg key that is present but empty gives an empty name. Only a missing key keeps the
    // inherited one.
    if (!node || !node->IsParam(key)) return def;
    return WString(node->Get(key, ""));
  };
  return ReadBlock(getI, getS, globals, keys, defaults, "text_x", "text_y");
}

GTextBlock ReadTextBlockXml(OBaseDataset* node, GGlobalBase* globals, const GTextBlockKeys& keys,
                            GTextBlock& defaults) {
  auto getI = [node](const char* key, int32_t def) { return node ? node->GetI(key, def) : def; };
  auto getS = [node](const char* key, const WString& def) {
    if (!node) return def;
    // An absent attribute answers with the default; a marker tells it from an empty one.
    WString value = node->GetS(key, "\x01");
    return value == "\x01" ? def : value;
  };
  return ReadBlock(getI, getS, globals, keys, defaults, "Text_x", "Text_y");
}

void WriteTextBlockXml(OBaseDataset* node, const GTextBlock& block, const GTextBlockKeys& keys) {
  if (!node) return;
  // The offset keys are written capitalised, the spelling the data-set reader expects.
  if (keys.colourKey) node->SetI(keys.colourKey, static_cast<int>(block.colour));
  node->SetS("Fontname", block.fontName);
  if (keys.withOffset) {
    node->SetI("Text_x", block.textX);
    node->SetI("Text_y", block.textY);
  }
  WriteTextLayoutXml(node, block.layout);
}

void WriteTextLayoutXml(OBaseDataset* node, const GTextLayoutParams& l) {
  if (!node) return;
  node->SetI("Align", l.align);
  node->SetI("Distance", l.distance);
  node->SetI("FixedFont", l.fixedFont);
  node->SetI("HChar", static_cast<int16_t>(l.charHeight));
  node->SetI("SpaceSize", l.spaceSize);
  node->SetI("UnderLineDistance", l.lineDistance);
  node->SetI("Vertical", l.vertical);
  node->SetI("WChar", static_cast<int16_t>(l.charWidth));
}

WString TranslateCaption(const WString& caption, int translate, GGlobalBase* globals) {
  return TranslateCaption(caption, translate, globals ? globals->GetDictionary() : nullptr);
}

WString TranslateCaption(const WString& caption, int translate, WDictionary* dictionary) {
  // "~OK" (three characters) gives "OK" without a lookup. "~A" has only two characters and comes
  // back with its tilde, as does any caption when translation is off or there is no dictionary.
  if (!translate || !dictionary || caption.GetLength() <= 2) return caption;
  if (caption[0] == u'~') return caption.Mid(1, caption.GetLength() - 1);
  return dictionary->GetText(caption);
}

void ApplyTextBlock(GString* string, const GTextBlock& block, int x, int y) {
  if (!string) return;
  string->SetLayout(block.layout);
  string->SetFont(block.font);
  // Positions go to the string scaled by 256: x 10 with textX 4 moves it to 3584.
  string->MoveTo((x + block.textX) * 256, (y + block.textY) * 256);
  string->SetColor(block.colour);
}
