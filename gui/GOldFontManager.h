#pragma once
// The named fonts of the older controls, each built from a font picture of the
// bitmap store. The controls take the current font or one by name.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/CString.h"

class GOldFont;
class OGraphicsResources;

struct GOldFontEntry {
  GOldFontEntry();
  ~GOldFontEntry();
  GOldFontEntry(const GOldFontEntry&) = delete;
  GOldFontEntry& operator=(const GOldFontEntry&) = delete;

  std::unique_ptr<GOldFont> font;
  CString name;
};

class GOldFontManager {
 public:
  GOldFontManager() = default;
  ~GOldFontManager() { Clear(); }
  GOldFontManager(const GOldFontManager&) = delete;
  GOldFontManager& operator=(const GOldFontManager&) = delete;

  void SetGraphicsResources(OGraphicsResources* store) { resources_ = store; }
  OGraphicsResources* GetGraphicsResources() const { return resources_; }

  // 1 when the font was built from the store's picture named bitmapName and
  // appended; 0 when a name is missing or the store has no such picture (the
  // store has said so in an alert). The same name may be added twice.
  int AddFont(const CString& name, const char* bitmapName, uint16_t spaceWidth, uint8_t lastChar,
              uint8_t firstChar);
  int GetCount() const { return static_cast<int>(entries_.size()); }
  // The first font of that name, null when none.
  GOldFont* GetFont(const CString& name) const;
  // 1 and the first entry of that name becomes current; 0 when none.
  int SelectFont(const CString& name);
  int SetCurrentFont(int index);
  GOldFont* GetFontAt(int index) const;
  // Null while the current index names no entry.
  GOldFont* GetCurrentFont() const { return GetFontAt(current_); }
  int GetCurrentIndex() const { return current_; }
  int RemoveFontAt(int index);
  int RemoveFont(const CString& name);
  // Deletes every entry; the current index stays as it was.
  int Clear();

 private:
  int Find(const CString& name) const;

  std::vector<std::unique_ptr<GOldFontEntry>> entries_;
  OGraphicsResources* resources_ = nullptr;
  int16_t current_ = 0;
};
