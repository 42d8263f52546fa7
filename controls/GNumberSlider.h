#pragma once
// A whole number between a minimum and a maximum, stepped by two child
// buttons ("btnLess", "btnMore") and shown in a child label ("lblValue"). The
// button at a reached end of the range is disabled.
#include <cstdint>

#include "gui/GBaseGroupControl.h"

class CfgNode;
class GGlobalBase;

class GNumberSlider : public GBaseGroupControl {
 public:
  // Registry creator ("NUM SLIDER"): the group, then "Min", "Max", "Value", "Step".
  static GBaseControl* CreateFromCfg(CfgNode* object, GGlobalBase* globals);

  WString GetClassId() const override;
  // Stores the range; nothing is redrawn.
  void SetRange(int minimum, int maximum, int step);
  // Stores, follows with the buttons (which may clamp), then shows the value.
  virtual void SetValue(int value);
  virtual int16_t GetValue() const { return value_; }
  // Clamps a value outside the range, or else enables and disables the buttons.
  virtual void UpdateButtons();
  void SetNormal() override;
  void Appear() override;
  // With "UseRect" the slider's own rectangle, else its children.
  int HitTest(int x, int y) override;
  int OnControlEvent(GBaseControl* child) override;
  // The group's keys and children, the named children, "UseRect" and the region.
  int LoadCfg(CfgNode* node, GGlobalBase* globals) override;

  int16_t GetMinimum() const { return minimum_; }
  int16_t GetMaximum() const { return maximum_; }
  int16_t GetStep() const { return step_; }
  GBaseControl* GetLessButton() const { return less_; }
  GBaseControl* GetMoreButton() const { return more_; }
  GBaseControl* GetValueLabel() const { return valueLabel_; }
  GBaseControl* GetCaptionLabel() const { return captionLabel_; }
  // The text last written for the value label.
  const WString& GetValueText() const { return valueText_; }

 private:
  int16_t minimum_ = 0;
  int16_t maximum_ = 0;
  int16_t step_ = 0;
  GBaseControl* less_ = nullptr;
  GBaseControl* more_ = nullptr;
  GBaseControl* valueLabel_ = nullptr;
  GBaseControl* captionLabel_ = nullptr;
  int16_t value_ = 0;
  int32_t useRect_ = 0;
  ORect rect_;
  WString valueText_;
};
