/*
 * Builds the GUI's bitmap fonts from a fonts configuration in XML or cfg form. Either reader first
 * clears everything, then fills three parallel lists (names, pack indices, code pages) with one
 * entry per "Font", and LoadFontsAndChooseCurrent turns them into fonts and picks the current one.
 * A font that fails to load is left out of fonts_, so an index into the loaded fonts need not
 * match an index into the configuration. The manager owns its fonts and code pages and frees them
 * in Clear, which the destructor also calls.
 */
#include "gui/GBmpFontManager.h"

#include <memory>
#include <new>
#include <string>

#include "app/Alert.h"
#include "app/CfgNode.h"
#include "app/FileUtils.h"
#include "app/OLogFile.h"
#include "app/Scrambler.h"
#include "app/OXmlDataset.h"
#include "engine/GBmpFont.h"
#include "engine/GCodePage.h"
#include "engine/OGraphicsResources.h"
#include "engine/ResourcePacks.h"
#include "gui/GGlobalBase.h"

namespace {

constexpr uint8_t kFontsKey = 0xC5;
// A "FontIndex" equal to this skips the packs, and the sheet is looked up in the bitmap store by
// the font's name.
constexpr int kNoPack = -1;

}  // namespace

GBmpFontManager* CreateBmpFontManager(OGraphicsResources* resources) {
  if (!resources) return nullptr;
  return new (std::nothrow) GBmpFontManager(resources);
}

GBmpFontManager::~GBmpFontManager() { Clear(); }

bool GBmpFontManager::LoadConfig(const WString& fileName, GGlobalBase* globals, const WString& folder) {
  // The log is kept only so that LoadFonts can report a pack sheet that would not load.
  log_ = globals ? globals->GetLog() : nullptr;
  const WString path = folder + fileName;
  std::unique_ptr<OXmlDataset> data(new (std::nothrow) OXmlDataset);
  if (!data) {
    ShowAlert("Failed to allocate memory for font dataset!");
    return false;
  }
  // On this failure and on the next one the fonts already held stay, because Clear runs only once
  // ReadFonts starts.
  if (!data->Load(path.GetChars(), kFontsKey)) {
    ShowAlert(std::string("Failed to load fonts config ") + path.GetChars());
    return false;
  }
  OBaseDataset* node = data->GetFirstChild("FontManager");
  if (!node) {
    ShowAlert(std::string("Failed to get \"FontManager\" Node in config ") + path.GetChars());
    return false;
  }
  return ReadFonts(node, folder);
}

bool GBmpFontManager::ReadFonts(OBaseDataset* node, const WString& folder) {
  // Clearing before the null check leaves a null node with an empty manager and a false result.
  Clear();
  if (!node) return false;
  // Unlike the cfg form, the folder is appended to the resource folder: folder "data/" and
  // CurrentDir "fonts/" give "data/fonts/".
  fontFolder_ = folder + node->GetS("CurrentDir", "");
  currentName_ = node->GetS("CurrentFontName", "");
  for (OBaseDataset* font = node->GetFirstChild("Font"); font; font = node->GetNextChild(font, "Font")) {
    names_.Add(font->GetS("FontName", ""));
    packs_.Add(font->GetI("FontIndex", 0));
    OBaseDataset* page = font->GetFirstChild("CodePage");
    // A font without a "CodePage" gets a default page, so page i normally belongs to name i; a
    // page the list refuses is deleted here.
    GCodePage* codePage = page ? GCodePage::LoadDataset(page) : new (std::nothrow) GCodePage;
    if (!codePages_.Add(codePage)) delete codePage;
  }
  return LoadFontsAndChooseCurrent();
}

bool GBmpFontManager::LoadFontsAndChooseCurrent() {
  LoadFonts();
  // With no font loaded there is nothing to make current.
  current_ = fonts_.GetCount() > 0 ? 0 : -1;
  // A set name overrides the default of 0: if no loaded font has that name, current_ becomes -1
  // and the load reports false even though other fonts loaded.
  if (!currentName_.IsEmpty()) current_ = static_cast<int16_t>(FindFontIndex(currentName_));
  return current_ >= 0;
}

bool GBmpFontManager::LoadCfgConfig(const WString& fileName, const WString& folder) {
  const WString path = folder + fileName;
  size_t size = 0;
  // The whole file is read and then unscrambled in place with the same key before parsing; a read
  // failure and a parse failure raise the same alert.
  std::unique_ptr<char[]> text = LoadWholeFile(path.GetChars(), &size);
  CfgNode tree;
  if (text) UnscrambleBytes(text.get(), nullptr, size, kFontsKey);
  if (!text || !tree.ParseBuffer(text.get(), size)) {
    ShowAlert(std::string("Failed to load fonts config ") + path.GetChars());
    return false;
  }
  tree.SetSourceName(path.ToUTF8());
  const CfgNodeArray* top = tree.GetObjects("FontManager");
  if (!top || top->empty()) {
    ShowAlert(std::string("Failed to get \"FontManager\" Node in config ") + path.GetChars());
    return false;
  }
  // Only the first "FontManager" object is read.
  return ReadFontsCfg((*top)[0]);
}

bool GBmpFontManager::ReadFontsCfg(const CfgNode& node) {
  Clear();
  // The cfg form names the font folder whole, not below the resource folder.
  fontFolder_ = WString(node.Get("FontDir", ""));
  currentName_ = WString(node.Get("CurrentFontName", ""));
  if (const CfgNodeArray* fonts = node.GetObjects("Font")) {
    for (size_t i = 0; i < fonts->size(); ++i) {
      const CfgNode& font = (*fonts)[i];
      names_.Add(WString(font.Get("FontName", "")));
      packs_.Add(font.GetI("FontIndex", 0));
      const CfgNodeArray* pages = font.GetObjects("CodePage");
      GCodePage* codePage =
          pages && !pages->empty() ? GCodePage::LoadCfg(&(*pages)[0]) : new (std::nothrow) GCodePage;
      if (!codePages_.Add(codePage)) delete codePage;
    }
  }
  return LoadFontsAndChooseCurrent();
}

void GBmpFontManager::LoadFonts() {
  if (!resources_) return;
  OBitmapSlotTable* table = resources_->GetSlotTable();
  const char* folder = fontFolder_.GetChars();
  // Bounding by both lists keeps i valid when names_ and packs_ differ in length.
  for (uint32_t i = 0; i < names_.GetCount() && i < packs_.GetCount(); ++i) {
    int slot = -1;
    bool fromPack = false;
    // Without a slot table, even a font with a pack falls back to the store lookup by name.
    if (packs_[i] != kNoPack && table) {
      std::string problem;
      fromPack = LoadPackPicture(packs_[i], &slot, table, folder, kFontsKey, &problem) != PackForm::None;
      // The store's picture of the font's name still stands in; the log says which pack failed and why.
      if (!fromPack && log_)
        log_->Error("Cannot load the sheet of the font %s from %s: %s", names_[i].GetChars(),
                    PackFileName(packs_[i], folder).c_str(), problem.c_str());
    }
    OBitmap* sheet = nullptr;
    if (fromPack) {
      sheet = table->GetSlot(slot);
    } else {
      const int index = resources_->FindBitmap(names_[i].GetChars(), 0, -1);
      // A font whose name is not in the store is skipped without a log entry.
      if (index < 0) continue;
      sheet = resources_->GetBitmap(index);
    }
    GCodePage* page = i < codePages_.GetCount() ? codePages_[i] : nullptr;
    GBmpFont* font = GBmpFont::LoadGlyphs(sheet, resources_, page, 0);
    if (!font || !fonts_.Add(font)) {
      delete font;
      // Only a pack slot is freed on failure; a store bitmap belongs to the store.
      if (fromPack) table->Free(slot);
      continue;
    }
    // FindFontIndex matches these names, so of two fonts with the same name the earlier one wins.
    font->SetName(names_[i]);
  }
}

int GBmpFontManager::FindFontIndex(const WString& name) const {
  for (uint32_t i = 0; i < fonts_.GetCount(); ++i)
    if (fonts_[i]->GetName() == name) return static_cast<int>(i);
  return -1;
}

GBmpFont* GBmpFontManager::GetFont(const WString& name) const {
  const int index = FindFontIndex(name);
  // An unknown name falls back to the current font, so a caller that must detect a miss should use
  // FindFontIndex.
  return index >= 0 ? fonts_[static_cast<uint32_t>(index)] : GetCurrentFont();
}

GBmpFont* GBmpFontManager::GetFontAt(int index) const {
  if (index >= 0 && index < GetFontCount()) return fonts_[static_cast<uint32_t>(index)];
  return GetCurrentFont();
}

GBmpFont* GBmpFontManager::GetCurrentFont() const {
  if (current_ < 0 || current_ >= GetFontCount()) return nullptr;
  return fonts_[static_cast<uint32_t>(current_)];
}

int GBmpFontManager::SetCurrentFont(int index) {
  if (index < 0 || index >= GetFontCount()) return 0;
  current_ = static_cast<int16_t>(index);
  return 1;
}

int GBmpFontManager::RemoveFontAt(int index) {
  if (index < 0 || index >= GetFontCount()) return 0;
  delete fonts_[static_cast<uint32_t>(index)];
  // Fonts after the index shift down by one.
  fonts_.Remove(static_cast<uint32_t>(index), 1);
  return 1;
}

void GBmpFontManager::ClearFonts() {
  for (uint32_t i = 0; i < fonts_.GetCount(); ++i) delete fonts_[i];
  fonts_.Free();
}

void GBmpFontManager::Clear() {
  ClearFonts();
  // Walking from the end, an entry holding the same page as entry 0 is skipped, so that page is
  // deleted only once, with entry 0.
  for (uint32_t i = codePages_.GetCount(); i-- > 0;) {
    // A page shared with the first entry goes with the first.
    if (i > 0 && codePages_[i] == codePages_[0]) continue;
    delete codePages_[i];
  }
  codePages_.Free();
  names_.Free();
  packs_.Free();
  fontFolder_.Clear();
  currentName_.Clear();
  current_ = -1;
}
