#include "app/WDictionary.h"

namespace {

std::u16string Units(const WString& s) { return std::u16string(s.GetWChars(), static_cast<size_t>(s.GetLength())); }

}  // namespace

int WDictionary::SetDataset(OBaseDataset* dataset) {
  dataset_ = dataset;
  table_.clear();
  if (dataset == nullptr) return 1;
  // The bitmap-font text breaks lines at backslash and n.
  const WString lineBreak(u"\r\n");
  const WString escaped("\\n");
  // The file may hold other elements among the rows; they are ignored, so the
  // walk takes every child and keeps the rows (a walk by name would end at them).
  const WString rowName("Row");
  for (OBaseDataset* row = dataset->GetFirstChild(nullptr); row != nullptr; row = dataset->GetNextChild(row, nullptr)) {
    if (!(row->GetName() == rowName)) continue;
    std::u16string key = Units(row->GetS("Key", ""));
    if (table_.count(key) != 0) continue;
    WString value = row->GetS("Value", "");
    value.Replace(lineBreak, escaped);
    table_.emplace(std::move(key), std::move(value));
  }
  return 1;
}

WString WDictionary::GetText(WString key) const {
  if (dataset_ == nullptr) return key;
  auto it = table_.find(Units(key));
  return it == table_.end() ? key : it->second;
}
