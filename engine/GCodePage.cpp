/*
 * Maps the glyph numbers of a bitmap font to the characters they show, in a heap table owned by
 * the page. Allocate replaces the table with a zeroed one. Reset fills it with the default run,
 * and CreateCodePage fills it from paired glyph numbers and symbols. LoadDataset and LoadCfg only
 * turn stored keys into such pairs. IndexOf searches the table linearly and answers the default
 * glyph for characters it lacks.
 */
#include "engine/GCodePage.h"

#include <algorithm>
#include <new>
#include <vector>

#include "app/CfgNode.h"
#include "app/OBaseDataset.h"
#include "app/OVArrayEx.h"

namespace {

constexpr int kDefaultFirst = 33;
constexpr int kDefaultCount = 95;
// The table's count is a signed 16-bit number.
constexpr int32_t kMaxGlyph = 32766;

}  // namespace

GCodePage::GCodePage() { Reset(); }

GCodePage::~GCodePage() { delete[] table_; }

bool GCodePage::Allocate(int count) {
  delete[] table_;
  table_ = nullptr;
  count_ = 0;
  if (count <= 0) return true;
  // Value-initialised, so glyphs that no pair names hold 0; on failure count_ stays 0 and the
  // table is empty.
  table_ = new (std::nothrow) uint16_t[static_cast<size_t>(count)]();
  if (!table_) return false;
  count_ = static_cast<int16_t>(count);
  return true;
}

void GCodePage::Reset() {
  defaultGlyph_ = 0;
  if (!Allocate(kDefaultCount)) return;
  for (int i = 0; i < kDefaultCount; ++i) table_[i] = static_cast<uint16_t>(kDefaultFirst + i);
}

int16_t GCodePage::IndexOf(uint16_t character) {
  // Reset also sets the default glyph back to 0.
  if (count_ <= 0) Reset();
  // With duplicate characters the lowest glyph wins.
  for (int i = 0; i < count_; ++i)
    if (table_[i] == character) return static_cast<int16_t>(i);
  return static_cast<int16_t>(defaultGlyph_);
}

// For an absent character IndexOf returns the current default glyph, so nothing changes.
void GCodePage::SetBaseSymbol(uint16_t character) { defaultGlyph_ = static_cast<uint16_t>(IndexOf(character)); }

GCodePage* CreateCodePage(const int32_t* indexes, int16_t indexCount, const WString& symbols,
                          const WString& baseSymbol) {
  auto* page = new (std::nothrow) GCodePage;
  if (!page) return nullptr;
  const int n = indexes && indexCount > 0 ? indexCount : 0;
  int size = 0;
  for (int i = 0; i < n; ++i)
    if (indexes[i] >= 0 && indexes[i] <= kMaxGlyph) size = std::max(size, indexes[i] + 1);
  if (!page->Allocate(size)) {
    delete page;
    return nullptr;
  }
  const int pairs = std::min(n, symbols.GetLength());
  for (int i = 0; i < pairs; ++i)
    if (indexes[i] >= 0 && indexes[i] < size) page->table_[indexes[i]] = symbols[i];
  page->defaultGlyph_ = 0;
  // An empty table answers from the default one, so a base symbol still finds
  // its glyph there; an absent one leaves glyph 0.
  if (!baseSymbol.IsEmpty()) page->defaultGlyph_ = static_cast<uint16_t>(page->IndexOf(baseSymbol[0]));
  return page;
}

GCodePage* GCodePage::LoadDataset(OBaseDataset* node) {
  if (!node) return nullptr;
  const WString symbols = node->GetS("Symbols", "");
  OVArrayEx<int> indexes;
  node->GetIArray("Indexes", indexes, " ,\t\n");
  if (indexes.GetCount() == 0) {
    for (int i = 0; i < symbols.GetLength() && i <= kMaxGlyph; ++i) indexes.Add(i);
  }
  const WString base = node->GetS("BaseSymbol", "");
  // Capped at 32767 entries so the count fits the signed 16-bit parameter.
  const auto count = static_cast<int16_t>(std::min<uint32_t>(indexes.GetCount(), kMaxGlyph + 1));
  return CreateCodePage(indexes.GetData(), count, symbols, base);
}

GCodePage* GCodePage::LoadCfg(const CfgNode* node) {
  if (!node) return nullptr;
  const WString symbols(node->Get("Symbols", ""));
  std::vector<int32_t> read;
  node->GetIArray("Indexes", read);
  // One index per symbol: missing ones count on from the symbol's position.
  const int count = std::min(symbols.GetLength(), kMaxGlyph + 1);
  // Sized by the symbols, so indexes beyond the last symbol are ignored: symbols "abc" with read
  // {4} give {4, -1, -1}, and glyph 4 shows 'a'.
  std::vector<int32_t> indexes(static_cast<size_t>(count));
  for (size_t i = 0; i < indexes.size(); ++i) {
    if (read.empty()) indexes[i] = static_cast<int32_t>(i);
    else indexes[i] = i < read.size() ? read[i] : -1;  // a symbol without an index shows on no glyph
  }
  const WString base(node->Get("BaseSymbol", ""));
  return CreateCodePage(indexes.data(), static_cast<int16_t>(count), symbols, base);
}
