/*
 * Keeps named fonts for the older controls, each built from a store picture found by name. Entries
 * are owned through unique_ptr and kept in insertion order. Name lookups scan from the front and
 * take the first match. An index marks the current font, and removals do not adjust it.
 */
#include "gui/GOldFontManager.h"

#include <cstring>

#include "engine/GOldFont.h"
#include "engine/OGraphicsResources.h"

namespace {

// Two empty names are equal; otherwise the bytes decide.
bool SameName(const CString& a, const CString& b) { return std::strcmp(a.GetText(), b.GetText()) == 0; }

}  // namespace

GOldFontEntry::GOldFontEntry() = default;
GOldFontEntry::~GOldFontEntry() = default;

int GOldFontManager::AddFont(const CString& name, const char* bitmapName, uint16_t spaceWidth, uint8_t lastChar,
                             uint8_t firstChar) {
  // Nothing is added when the name data, the picture name or the store is missing.
  if (name.GetData() == nullptr || bitmapName == nullptr || resources_ == nullptr) return 0;
  const int index = resources_->FindBitmap(bitmapName, 0, -1);
  const OBitmap* bitmap = index >= 0 ? resources_->GetBitmap(index) : nullptr;
  if (bitmap == nullptr) return 0;
  auto entry = std::make_unique<GOldFontEntry>();
  entry->font = std::make_unique<GOldFont>();
  entry->font->Build(bitmap, spaceWidth, lastChar, firstChar);
  entry->name = name;
  // The first add reserves 256 slots; the vector still grows past that, and the fonts stay where
  // they are since only pointers move.
  if (entries_.empty()) entries_.reserve(256);
  entries_.push_back(std::move(entry));
  return 1;
}

int GOldFontManager::Find(const CString& name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (SameName(entries_[i]->name, name)) return static_cast<int>(i);
  return -1;
}

GOldFont* GOldFontManager::GetFont(const CString& name) const {
  const int i = Find(name);
  return i < 0 ? nullptr : entries_[static_cast<size_t>(i)]->font.get();
}

int GOldFontManager::SelectFont(const CString& name) {
  const int i = Find(name);
  if (i < 0) return 0;
  current_ = static_cast<int16_t>(i);
  return 1;
}

int GOldFontManager::SetCurrentFont(int index) {
  if (index < 0 || index >= GetCount()) return 0;
  current_ = static_cast<int16_t>(index);
  return 1;
}

GOldFont* GOldFontManager::GetFontAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return entries_[static_cast<size_t>(index)]->font.get();
}

int GOldFontManager::RemoveFontAt(int index) {
  if (index < 0 || index >= GetCount()) return 0;
  // Later entries shift down by one: with current 3, removing index 1 makes current name the font
  // that was at 4.
  entries_.erase(entries_.begin() + index);
  return 1;
}

int GOldFontManager::RemoveFont(const CString& name) {
  const int i = Find(name);
  return i < 0 ? 0 : RemoveFontAt(i);
}

int GOldFontManager::Clear() {
  entries_.clear();
  // Always answers 0, even when entries were deleted.
  return 0;
}
