#pragma once
// Radio buttons and the group that keeps exactly one of them checked. A radio
// button is a check box the player can check but not uncheck; when one fires,
// its group unchecks the others and remembers which one it is.
#include <cstdint>

#include "controls/GCheckBox.h"
#include "gui/GBaseGroupControl.h"

class CfgNode;
class GGlobalBase;

class GRadioButton : public GCheckBox {
 public:
  // Registry creator ("RADIO BUTTON"): "animator.class", "Name", "Group", "OnClick".
  static GBaseControl* CreateFromCfg(CfgNode* object, GGlobalBase* globals);
  static GBaseControl* CreateFromXml(OBaseDataset* node, GGlobalBase* globals);

  WString GetClassId() const override;
  int Save(OBaseDataset* node) override;

 protected:
  // A press let go checks the button as on a check box; a checked one stays
  // checked and fires nothing.
  void ReleaseCheckedPress() override;
};

class GRadioGroup : public GBaseGroupControl {
 public:
  // Registry creators ("RADIO GROUP"): the group's keys and children, then "ItemIndex".
  static GBaseControl* CreateFromCfg(CfgNode* object, GGlobalBase* globals);
  static GBaseControl* CreateFromXml(OBaseDataset* node, GGlobalBase* globals);

  WString GetClassId() const override;
  // Checks the child at index and unchecks the rest; nothing outside the children.
  virtual void SetItemIndex(int16_t index);
  virtual int16_t GetItemIndex() const { return itemIndex_; }
  int OnControlEvent(GBaseControl* child) override;
  int Save(OBaseDataset* node) override;

 private:
  int16_t itemIndex_ = -1;
};
