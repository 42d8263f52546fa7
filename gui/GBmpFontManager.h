#pragma once
// Every bitmap font of the GUI, read from the fonts configuration "fonts.xml":
// each font's glyph sheet comes from a resource pack (or from the bitmap store
// by the font's name) and is cut into glyphs with the font's code page.
#include <cstdint>

#include "app/OVArrayEx.h"
#include "app/WString.h"

class CfgNode;
class GBmpFont;
class GCodePage;
class GGlobalBase;
class OBaseDataset;
class OGraphicsResources;

class OLogFile;

class GBmpFontManager {
 public:
  explicit GBmpFontManager(OGraphicsResources* resources) : resources_(resources) {}
  ~GBmpFontManager();
  GBmpFontManager(const GBmpFontManager&) = delete;
  GBmpFontManager& operator=(const GBmpFontManager&) = delete;

  // Reads folder + fileName (no separator added; the file is scrambled from
  // the key 0xC5). True when a current font was set. The globals are not
  // consulted; they are part of the call for the start-up's sake.
  bool LoadConfig(const WString& fileName, GGlobalBase* globals, const WString& folder);
  // Reads the fonts from a "FontManager" element; the packs lie in folder +
  // its "CurrentDir". True when a current font was set.
  bool ReadFonts(OBaseDataset* node, const WString& folder);
  // The same settings from a scrambled cfg file: its "FontManager" object with
  // "FontDir" (the pack folder, taken whole), "CurrentFontName" and one "Font"
  // object per font, each with an optional "CodePage" object. Fails with the
  // same alerts as the XML form.
  bool LoadCfgConfig(const WString& fileName, const WString& folder);
  bool ReadFontsCfg(const CfgNode& node);

  // The first font of that name, else the current font (null when none).
  GBmpFont* GetFont(const WString& name) const;
  int FindFontIndex(const WString& name) const;
  // The font at the index, else the current font.
  GBmpFont* GetFontAt(int index) const;
  GBmpFont* GetCurrentFont() const;
  int16_t GetCurrentIndex() const { return current_; }
  int SetCurrentFont(int index);
  int RemoveFontAt(int index);
  void ClearFonts();
  void Clear();

  int GetFontCount() const { return static_cast<int>(fonts_.GetCount()); }
  int GetConfiguredCount() const { return static_cast<int>(names_.GetCount()); }
  const WString& GetFontFolder() const { return fontFolder_; }
  const WString& GetCurrentFontName() const { return currentName_; }
  OGraphicsResources* GetResources() const { return resources_; }

 private:
  void LoadFonts();
  bool LoadFontsAndChooseCurrent();

  OGraphicsResources* resources_ = nullptr;
  // Where a font sheet that would not load is named (the globals' log), or null.
  OLogFile* log_ = nullptr;
  OVArrayEx<GCodePage*> codePages_;
  WString fontFolder_;
  WString currentName_;
  OVArrayEx<WString> names_;
  OVArrayEx<int32_t> packs_;
  OVArrayEx<GBmpFont*> fonts_;
  int16_t current_ = -1;
};

// Null when resources is null or memory runs out.
GBmpFontManager* CreateBmpFontManager(OGraphicsResources* resources);
