#pragma once
// Small pieces the controls' loaders share: one view over the two dialog
// forms (cfg tree and data set), so each control reads its keys once, and the
// placement keys every data-set look reads and writes the same way.
#include "app/CfgNode.h"
#include "app/OBaseDataset.h"
#include "app/ORect.h"
#include "controls/GTextBlock.h"
#include "gui/GBaseControl.h"
#include "gui/GCAnimator.h"

// Takes the look's class from the node's "Animator" child's "Class", when
// there is such a child.
inline void ReadXmlAnimatorClass(GBaseControl* control, OBaseDataset* node) {
  if (OBaseDataset* animator = node->GetFirstChild("Animator")) {
    control->SetAnimatorClassA(animator->GetS("Class", "").GetChars());
  }
}

// The keys of a control's or look's description, whichever form it came in.
// Both forms spell a control's keys alike; only the look's class lives
// elsewhere, and looks spell their placement differently.
class GControlKeys {
 public:
  virtual ~GControlKeys() = default;
  virtual int GetI(const char* key, int def) const = 0;
  virtual WString GetS(const char* key, const char* def) const = 0;
  // "animator.class" in a cfg object, the "Animator" child's "Class" in a data set.
  virtual void ReadAnimatorClass(GBaseControl* control) const = 0;
  // Looks spell their placement keys by form: "pos_x" in cfg, "Pos_x" in data sets.
  virtual bool IsDataSet() const = 0;
  const char* Spelled(const char* cfgKey, const char* dataSetKey) const {
    return IsDataSet() ? dataSetKey : cfgKey;
  }
  // One bitmap-font text look with the form's own reader.
  virtual GTextBlock ReadTextBlock(GGlobalBase* globals, const GTextBlockKeys& keys, GTextBlock& defaults) const = 0;
};

class GCfgControlKeys : public GControlKeys {
 public:
  explicit GCfgControlKeys(CfgNode* node) : node_(node) {}
  int GetI(const char* key, int def) const override { return node_->GetI(key, def); }
  WString GetS(const char* key, const char* def) const override { return WString(node_->Get(key, def)); }
  void ReadAnimatorClass(GBaseControl* control) const override {
    control->SetAnimatorClassA(node_->Get("animator.class", ""));
  }
  bool IsDataSet() const override { return false; }
  GTextBlock ReadTextBlock(GGlobalBase* globals, const GTextBlockKeys& keys, GTextBlock& defaults) const override {
    return ReadTextBlockCfg(node_, globals, keys, defaults);
  }

 private:
  CfgNode* node_;
};

class GXmlControlKeys : public GControlKeys {
 public:
  explicit GXmlControlKeys(OBaseDataset* node) : node_(node) {}
  int GetI(const char* key, int def) const override { return node_->GetI(key, def); }
  WString GetS(const char* key, const char* def) const override { return node_->GetS(key, def); }
  void ReadAnimatorClass(GBaseControl* control) const override { ReadXmlAnimatorClass(control, node_); }
  bool IsDataSet() const override { return true; }
  GTextBlock ReadTextBlock(GGlobalBase* globals, const GTextBlockKeys& keys, GTextBlock& defaults) const override {
    return ReadTextBlockXml(node_, globals, keys, defaults);
  }

 private:
  OBaseDataset* node_;
};

// The keys most controls begin with: the look's class, "Name" and, for the
// controls that belong to a group, "Group".
inline void ReadNameKeys(GBaseControl* control, const GControlKeys& keys, bool withGroup) {
  keys.ReadAnimatorClass(control);
  control->SetName(keys.GetS("Name", ""));
  if (withGroup) control->SetGroupIndex(static_cast<int16_t>(keys.GetI("Group", 0)));
}

// A new control of the class with its name keys read from a cfg object or a
// data set (without one, the class's defaults).
template <typename Control>
GBaseControl* MakeNamedControl(CfgNode* object, bool withGroup) {
  auto* control = new Control;
  if (object) ReadNameKeys(control, GCfgControlKeys(object), withGroup);
  return control;
}
template <typename Control>
GBaseControl* MakeNamedControl(OBaseDataset* node, bool withGroup) {
  auto* control = new Control;
  if (node) ReadNameKeys(control, GXmlControlKeys(node), withGroup);
  return control;
}

// A look's rectangle from "Reg_x1", "Reg_y1", "Reg_x2", "Reg_y2".
inline ORect ReadXmlRegion(OBaseDataset* node) {
  return ORect(node->GetI("Reg_x1", 0), node->GetI("Reg_y1", 0), node->GetI("Reg_x2", 0), node->GetI("Reg_y2", 0));
}

// Whether a region read from either form names a rectangle at all (the cfg
// form's rule: a zero right or bottom edge means "none").
inline bool HasRegion(const ORect& r) { return r.right != 0 && r.bottom != 0; }

// Places a look at "Pos_x", "Pos_y": its centre there when "Align" is set,
// else its corner.
inline void PlaceXmlLook(GCAnimator* look, OBaseDataset* node) {
  const int x = node->GetI("Pos_x", 0), y = node->GetI("Pos_y", 0);
  if (node->GetI("Align", 0)) {
    look->SetCenterPos(x, y);
  } else {
    look->SetPos(x, y);
  }
}

// "Pos_x", "Pos_y" and the rectangle as "Reg_x1" .. "Reg_y2".
inline void WriteXmlPlacement(OBaseDataset* node, const GAnimatorPos& pos, const ORect& rect) {
  node->SetI("Pos_x", pos.x);
  node->SetI("Pos_y", pos.y);
  node->SetI("Reg_x1", rect.left);
  node->SetI("Reg_y1", rect.top);
  node->SetI("Reg_x2", rect.right);
  node->SetI("Reg_y2", rect.bottom);
}
