#pragma once
// The data-set view of a cfg tree. A loaded data set owns its tree; the
// children it hands out are views on objects of that tree.
#include <memory>
#include <vector>

#include "app/CfgNode.h"
#include "app/OKeyedDataset.h"

class OCfgDataset : public OKeyedDataset {
 public:
  enum State : uint8_t { kLoaded = 0, kChild = 1, kEmpty = 255 };

  OCfgDataset() = default;
  OCfgDataset(const OCfgDataset&) = delete;
  OCfgDataset& operator=(const OCfgDataset&) = delete;
  ~OCfgDataset() override;

  // key 0: cfg text; else the binary form seeded with the key.
  bool Load(const char* fileName, uint8_t key) override;
  // key 0: the text layout with an indent of three blanks; else the binary form.
  bool Save(const char* fileName, uint8_t key) override;
  OBaseDataset* GetFirstChild(const char* name) override;
  OBaseDataset* GetNextChild(OBaseDataset* previous, const char* name) override;

  int GetI(const char* name, int def) override;
  float GetF(const char* name, float def) override;
  WString GetS(const char* name, const char* def) override;
  bool GetIArray(const char* name, OVArrayEx<int>& out, const char* separators) override;
  bool GetFArray(const char* name, OVArrayEx<float>& out, const char* separators) override;
  bool SetI(const char* name, int value) override;
  bool SetF(const char* name, float value) override;
  bool SetS(const char* name, WString value) override;
  bool SetIArray(const char* name, const OVArrayEx<int>& values, const char* separator) override;
  bool SetFArray(const char* name, const OVArrayEx<float>& values, const char* separator) override;

  State GetState() const { return state_; }
  CfgNode* GetNode() { return node_; }

 private:
  void Reset();
  OCfgDataset* MakeChild(CfgNodeArray* list, int index);
  // The first value of a plain parameter name, or null.
  const char* FirstValue(const char* name) const;
  bool SetText(const char* name, const std::string& text);

  State state_ = kEmpty;
  CfgNode* node_ = nullptr;
  CfgNodeArray* list_ = nullptr;
  std::vector<std::unique_ptr<OCfgDataset>> children_;
  int index_ = -1;
};
