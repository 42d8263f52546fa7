#pragma once
// A read-only file of "key=value" lines grouped under "[section]" lines. The
// data set is its own only child: GetFirstChild and GetNextChild move a
// section cursor, and the named getters read the current section by key.
#include "app/OBaseDataset.h"

struct OIniEntry {
  WString key;
  WString value;
};

class OIniDataset : public OBaseDataset {
 public:
  OIniDataset() = default;
  ~OIniDataset() override = default;

  // 8-bit text.
  bool Load(const char* fileName, uint8_t key) override;
  bool Save(const char*, uint8_t) override { return false; }
  OBaseDataset* GetFirstChild(const char* name) override;
  OBaseDataset* GetNextChild(OBaseDataset* previous, const char* name) override;

  int GetValueI(int def) override { return def; }
  float GetValueF(float def) override { return def; }
  WString GetValueS(const char* def) override { return WString(def ? def : ""); }
  bool GetValueIArray(OVArrayEx<int>&, const char*) override { return false; }
  bool GetValueFArray(OVArrayEx<float>&, const char*) override { return false; }
  bool SetValueI(int) override { return false; }
  bool SetValueF(float) override { return false; }
  bool SetValueS(WString) override { return false; }
  bool SetValueIArray(const OVArrayEx<int>&, const char*) override { return false; }
  bool SetValueFArray(const OVArrayEx<float>&, const char*) override { return false; }
  OBaseDataset* GetFirstAttribute() override { return nullptr; }
  OBaseDataset* GetNextAttribute(OBaseDataset*) override { return nullptr; }
  WString GetName() override { return WString(); }

  int GetI(const char* name, int def) override;
  float GetF(const char* name, float def) override;
  // The default also stands in for an empty value.
  WString GetS(const char* name, const char* def) override;
  bool GetIArray(const char*, OVArrayEx<int>&, const char*) override { return false; }
  bool GetFArray(const char*, OVArrayEx<float>&, const char*) override { return false; }
  bool SetI(const char*, int) override { return false; }
  bool SetF(const char*, float) override { return false; }
  bool SetS(const char*, WString) override { return false; }
  bool SetIArray(const char*, const OVArrayEx<int>&, const char*) override { return false; }
  bool SetFArray(const char*, const OVArrayEx<float>&, const char*) override { return false; }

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
