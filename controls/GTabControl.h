#pragma once
// A row of tabs (a radio group, one button per tab) over a set of pages: the
// page of tab k is the child after the tab row's position k + 1. Checking a tab
// shows its page and hides the others.
#include <cstdint>

#include "gui/GBaseGroupControl.h"

class CfgNode;
class GGlobalBase;
class GRadioGroup;

class GTabControl : public GBaseGroupControl {
 public:
  // Registry creator ("TAB CONTROL"): the group's keys and children,
  // "TabIndex", then the first radio group child becomes the tab row.
  static GBaseControl* CreateFromCfg(CfgNode* object, GGlobalBase* globals);
  static GBaseControl* CreateFromXml(OBaseDataset* node, GGlobalBase* globals);

  WString GetClassId() const override;
  // Nothing outside the children.
  virtual void SetTabIndex(int index);
  virtual int16_t GetTabIndex() const { return tabIndex_; }
  virtual void SetTabRow(int position);
  GRadioGroup* GetTabRow() const { return tabRow_; }
  // Shows the tab row and the selected page, hides every other child.
  void SetNormal() override;
  int OnControlEvent(GBaseControl* child) override;
  // As the group's, except that moving to the tab row leaves a page looking as it was.
  void SetFocusIndex(int index) override;
  int Save(OBaseDataset* node) override;

 private:
  // "TabIndex", then the first radio group child becomes the tab row.
  void FinishLoading(int tabIndex);

  int16_t tabIndex_ = 0;
  GRadioGroup* tabRow_ = nullptr;
  int16_t tabRowPosition_ = 0;
};
