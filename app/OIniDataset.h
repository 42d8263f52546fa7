#pragma once
// A read-only file of "key=value" lines grouped under "[section]" lines. The
// data set is its own only child: GetFirstChild and GetNextChild move a
// section cursor, and the named getters read the current section by key.
#include "app/OKeyedDataset.h"

struct OIniEntry {
  WString key;
  WString value;
};

class OIniDataset : public OReadOnlyKeyedDataset {
 public:
  OIniDataset() = default;
  ~OIniDataset() override = default;

  // 8-bit text.
  bool Load(const char* fileName, uint8_t key) override;
  OBaseDataset* GetFirstChild(const char* name) override;
  OBaseDataset* GetNextChild(OBaseDataset* previous, const char* name) override;

  int GetI(const char* name, int def) override;
  float GetF(const char* name, float def) override;
  // The default stands in only for a key the section lacks; a key with an
  // empty value reads as empty text.
  WString GetS(const char* name, const char* def) override;
  // "%d" and "%f".
  NumberForm GetNumberForm() const override { return NumberForm::kScanned; }

  // Lines before the first section header form section 0; lines opening with
  // "#", ";", "/" or "\" are comments. Key 0 reads plain bytes, else the
  // scrambler's start key.
  virtual bool LoadFile(const char* fileName, bool utf8, uint8_t key);
  bool LoadBuffer(const char* data, size_t size, bool utf8, uint8_t key);

  uint32_t GetSectionCount() const { return sections_.GetCount(); }
  const OVArrayEx<OIniEntry>& GetSection(uint32_t i) const { return sections_[i]; }
  int GetCurrentSection() const { return current_; }

 private:
  const WString* Value(const char* name) const;

  OVArrayEx<OVArrayEx<OIniEntry>> sections_;
  int current_ = -1;
};
