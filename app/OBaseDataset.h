#pragma once
// One interface over the structured data readers (XML, cfg, CSV, INI). A data
// set is a node with a name, an own value, named values, children and
// attributes. Child and attribute data sets belong to the data set that handed
// them out; callers never delete them.
#include <cstdint>

#include "app/OVArrayEx.h"
#include "app/WString.h"

class OBaseDataset {
 public:
  virtual ~OBaseDataset() = default;

  // key 0: a plain file; any other value: the start key of the data-file
  // scrambler (the cfg data set uses it for its binary form instead).
  virtual bool Load(const char* fileName, uint8_t key) = 0;
  virtual bool Save(const char* fileName, uint8_t key) = 0;
  virtual OBaseDataset* GetFirstChild(const char* name) = 0;
  virtual OBaseDataset* GetNextChild(OBaseDataset* previous, const char* name) = 0;

  virtual int GetValueI(int def) = 0;
  virtual float GetValueF(float def) = 0;
  virtual WString GetValueS(const char* def) = 0;
  virtual bool GetValueIArray(OVArrayEx<int>& out, const char* separators) = 0;
  virtual bool GetValueFArray(OVArrayEx<float>& out, const char* separators) = 0;
  virtual bool SetValueI(int value) = 0;
  virtual bool SetValueF(float value) = 0;
  virtual bool SetValueS(WString value) = 0;
  virtual bool SetValueIArray(const OVArrayEx<int>& values, const char* separator) = 0;
  virtual bool SetValueFArray(const OVArrayEx<float>& values, const char* separator) = 0;

  virtual OBaseDataset* GetFirstAttribute() = 0;
  virtual OBaseDataset* GetNextAttribute(OBaseDataset* previous) = 0;
  virtual WString GetName() = 0;

  virtual int GetI(const char* name, int def) = 0;
  virtual float GetF(const char* name, float def) = 0;
  virtual WString GetS(const char* name, const char* def) = 0;
  virtual bool GetIArray(const char* name, OVArrayEx<int>& out, const char* separators) = 0;
  virtual bool GetFArray(const char* name, OVArrayEx<float>& out, const char* separators) = 0;
  virtual bool SetI(const char* name, int value) = 0;
  virtual bool SetF(const char* name, float value) = 0;
  virtual bool SetS(const char* name, WString value) = 0;
  virtual bool SetIArray(const char* name, const OVArrayEx<int>& values, const char* separator) = 0;
  virtual bool SetFArray(const char* name, const OVArrayEx<float>& values, const char* separator) = 0;
};
