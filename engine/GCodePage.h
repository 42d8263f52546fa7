#pragma once
// Which character each glyph of a bitmap font shows: glyph i of the glyph sheet
// shows entry i of the table.
#include <cstdint>

#include "app/WString.h"

class CfgNode;
class OBaseDataset;

class GCodePage {
 public:
  GCodePage();
  virtual ~GCodePage();
  GCodePage(const GCodePage&) = delete;
  GCodePage& operator=(const GCodePage&) = delete;

  // The default table: 95 glyphs for '!' (33) up to 127, default glyph 0. The
  // space is not in it; layout never asks for it.
  virtual void Reset();

  // First glyph showing the character, else the default glyph. An empty table
  // falls back to the default one first.
  int16_t IndexOf(uint16_t character);
  // The default glyph becomes the character's glyph (unchanged when absent).
  void SetBaseSymbol(uint16_t character);

  // A font's "CodePage" element: "Symbols", "Indexes" (glyph numbers, one per
  // symbol; 0, 1, 2... when missing) and "BaseSymbol". Null when memory runs out.
  static GCodePage* LoadDataset(OBaseDataset* node);
  // The same keys from a cfg object; one index per character of "Symbols".
  static GCodePage* LoadCfg(const CfgNode* node);

  uint16_t GetDefaultGlyph() const { return defaultGlyph_; }
  int16_t GetCount() const { return count_; }
  // Entry i is the character of glyph i; 0 marks a glyph without a character.
  uint16_t GetEntry(int i) const { return i >= 0 && i < count_ ? table_[i] : 0; }

 private:
  friend GCodePage* CreateCodePage(const int32_t*, int16_t, const WString&, const WString&);
  bool Allocate(int count);

  uint16_t defaultGlyph_ = 0;
  uint16_t* table_ = nullptr;
  int16_t count_ = 0;
};

// Glyph indexes[i] shows character i of symbols. Glyph numbers outside 0 to
// 32766 are skipped, and pairs stop at the shorter of the two lists. The
// default glyph is the glyph of the first character of baseSymbol (0 when it
// is empty or absent). Null when memory runs out.
GCodePage* CreateCodePage(const int32_t* indexes, int16_t indexCount, const WString& symbols,
                          const WString& baseSymbol);
