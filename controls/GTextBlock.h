#pragma once
// One look of a bitmap-font text as the controls configure it: the font, the
// layout record, the colour and (for buttons) the offset of the text from the
// animator's position. Every control that shows bitmap-font text reads its
// looks with the same keys and defaults, and hands them to its GString in the
// same order.
#include <cstdint>

#include "app/WString.h"
#include "engine/GString.h"

class CfgNode;
class GBmpFont;
class GGlobalBase;
class OBaseDataset;
class WDictionary;

struct GTextBlock {
  GBmpFont* font = nullptr;  // borrowed from the font manager
  WString fontName;          // what "Fontname" said; a later look that omits it keeps this one
  GTextLayoutParams layout;
  uint32_t colour = 0;
  int16_t textX = 0;
  int16_t textY = 0;
};

// The layout every text look starts from before its keys are read.
GTextLayoutParams DefaultTextLayout();
// A block holding the default layout, colour 0, offset 0 and no font.
GTextBlock DefaultTextBlock();

// What the reader of one look needs to know about its control.
struct GTextBlockKeys {
  const char* colourKey = "Color";  // null: the control has no colour key
  bool withOffset = false;          // only buttons place their text by an offset
};

// Reads one look from a cfg node (lower-case family of keys). `defaults`
// supplies every key the node omits and then takes this look's values, so a
// later look inherits what this one set. The font comes from the globals'
// font manager; an unknown or empty name gives its current font.
GTextBlock ReadTextBlockCfg(const CfgNode* node, GGlobalBase* globals, const GTextBlockKeys& keys,
                            GTextBlock& defaults);
// The same from a data-set node (capitalised keys "Text_x", "Text_y").
GTextBlock ReadTextBlockXml(OBaseDataset* node, GGlobalBase* globals, const GTextBlockKeys& keys,
                            GTextBlock& defaults);

// Writes every key the data-set reader reads, so a look read back is the same.
void WriteTextBlockXml(OBaseDataset* node, const GTextBlock& block, const GTextBlockKeys& keys);
// Only the layout's keys ("Align" .. "WChar").
void WriteTextLayoutXml(OBaseDataset* node, const GTextLayoutParams& layout);

// The caption as shown: with translate set, a known dictionary and more than
// two characters, a leading "~" is dropped (and the rest kept as is), any
// other caption is looked up in the dictionary.
WString TranslateCaption(const WString& caption, int translate, GGlobalBase* globals);
WString TranslateCaption(const WString& caption, int translate, WDictionary* dictionary);

// Applies a look to a string: layout, font, position (x, y plus the look's
// offset, in whole pixels), colour. Nothing without a string.
void ApplyTextBlock(GString* string, const GTextBlock& block, int x, int y);
