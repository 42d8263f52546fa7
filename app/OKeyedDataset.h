#pragma once
// Bases for the data sets that are read by named keys only.
#include <string>

#include "app/NumberText.h"
#include "app/OBaseDataset.h"

// No value of its own and no attributes: those operations give the default
// or refuse.
class OKeyedDataset : public OBaseDataset {
 public:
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
};

// Only read: nothing is saved or set, and no key is read as an array. These
// are the table readers, which remember why their last load failed.
class OReadOnlyKeyedDataset : public OKeyedDataset {
 public:
  // Why the last load failed, naming the file (and the line where there is
  // one); empty after a good load.
  const std::string& GetLoadError() const { return loadError_; }
  // A table whose last row may not be cut short: a last line without its line
  // end (or, in a CSV table, with fewer fields than the header) refuses the
  // whole file, as a copy or a write broken off half-way leaves it.
  void SetWholeRowsOnly(bool on) { wholeRowsOnly_ = on; }
  // How the table's own getters read a number, so that a value checked
  // elsewhere reads as they read it.
  virtual NumberForm GetNumberForm() const = 0;

  bool Save(const char*, uint8_t) override { return false; }
  bool GetIArray(const char*, OVArrayEx<int>&, const char*) override { return false; }
  bool GetFArray(const char*, OVArrayEx<float>&, const char*) override { return false; }
  bool SetI(const char*, int) override { return false; }
  bool SetF(const char*, float) override { return false; }
  bool SetS(const char*, WString) override { return false; }
  bool SetIArray(const char*, const OVArrayEx<int>&, const char*) override { return false; }
  bool SetFArray(const char*, const OVArrayEx<float>&, const char*) override { return false; }

 protected:
  std::string fileName_ = "(memory)";
  std::string loadError_;
  bool wholeRowsOnly_ = false;
};
