#pragma once
// The localisation table of the current language: text keys to translated
// texts, read from the "Row" children (attributes "Key" and "Value") of the
// data set it is given.
#include <string>
#include <unordered_map>

#include "app/OBaseDataset.h"
#include "app/WString.h"

class WDictionary {
 public:
  WDictionary() = default;
  WDictionary(const WDictionary&) = delete;
  WDictionary& operator=(const WDictionary&) = delete;
  // Forgets the data set; it is not ours to delete.
  virtual ~WDictionary() = default;

  // Reads the table once (the first row of a key wins); returns 1.
  int SetDataset(OBaseDataset* dataset);
  OBaseDataset* GetDataset() const { return dataset_; }

  // The text of the key with its line breaks written as backslash and n, or
  // the key itself when it is unknown.
  WString GetText(WString key) const;

 private:
  OBaseDataset* dataset_ = nullptr;
  std::unordered_map<std::u16string, WString> table_;
};
