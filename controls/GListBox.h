#pragma once
// One or more text columns that move in step, so that they read as one table,
// and the buttons "btnUp" and "btnDown" that move the selection (or, with
// "TypeScroll", the rows) in every column.
#include <cstdint>
#include <vector>

#include "gui/GBaseGroupControl.h"

class CfgNode;
class GBaseTextColumn;
class GGlobalBase;

class GListBox : public GBaseGroupControl {
 public:
  // Registry creator ("LIST BOX"): the group, then "TypeScroll".
  static GBaseControl* CreateFromCfg(CfgNode* object, GGlobalBase* globals);
  static GBaseControl* CreateFromXml(OBaseDataset* node, GGlobalBase* globals);

  WString GetClassId() const override;
  // Null past the columns.
  virtual GBaseTextColumn* GetColumn(uint16_t index) const;
  uint16_t GetColumnCount() const { return static_cast<uint16_t>(columns_.size()); }
  void ClearColumns();
  void RefreshColumns();
  // The children, then the text columns among them.
  int LoadChildren(CfgNode* node) override;
  int LoadChildrenXml(OBaseDataset* node) override;
  int OnControlEvent(GBaseControl* child) override;
  int OnLButtonDown(int x, int y) override;
  int OnKeyDown(int key) override;
  int Save(OBaseDataset* node) override;

  int16_t GetScrollType() const { return scrollType_; }
  void SetScrollType(int16_t type) { scrollType_ = type; }

 private:
  // Every column but `except` takes the selection and top row of `from`.
  void FollowColumn(GBaseTextColumn* from, GBaseTextColumn* except);
  // Collects the text columns among the children just made.
  void FindColumns();

  std::vector<GBaseTextColumn*> columns_;  // children, not owned
  int16_t scrollType_ = 0;
};
