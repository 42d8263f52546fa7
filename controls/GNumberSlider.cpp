/*
 * Holds a 16-bit whole number inside a minimum and a maximum, loaded from a config object together
 * with the child controls it works through. A press of "btnLess" or "btnMore" reaches
 * OnControlEvent, which moves the value by one step through SetValue. SetValue saturates the
 * value, lets UpdateButtons clamp it or enable and disable the end buttons, and then writes the
 * value's text to the label. The children are looked up once, in LoadCfg, so every later step
 * depends on LoadCfg having run.
 */
#include "controls/GNumberSlider.h"

#include <algorithm>
#include <cstdio>

#include "app/CfgNode.h"
#include "controls/GTextLabel.h"

namespace {

// Sums of a value and a step stay inside 16 bits instead of wrapping round.
int16_t Saturate(int v) { return static_cast<int16_t>(std::max(-32768, std::min(v, 32767))); }

}  // namespace

GBaseControl* GNumberSlider::CreateFromCfg(CfgNode* object, GGlobalBase* globals) {
  auto* slider = new GNumberSlider;
  // LoadCfg runs before the range and value are set, because SetValue needs the buttons and the
  // label that LoadCfg finds.
  if (!object || !slider->LoadCfg(object, globals)) {
    delete slider;
    return nullptr;
  }
  // Missing keys give the range 0 to 100 with a step of 10. SetRange does not clamp the current
  // value; the SetValue call that follows does.
  slider->SetRange(object->GetI("Min", 0), object->GetI("Max", 100), object->GetI("Step", 10));
  slider->SetValue(object->GetI("Value", 0));
  return slider;
}

WString GNumberSlider::GetClassId() const { return WString("GNumberSlider"); }

void GNumberSlider::SetRange(int minimum, int maximum, int step) {
  minimum_ = Saturate(minimum);
  maximum_ = Saturate(maximum);
  step_ = Saturate(step);
}

void GNumberSlider::SetValue(int value) {
  // The label text below is written after UpdateButtons, so it shows the clamped value. With a
  // range of 0 to 100, SetValue(150) stores 100 and shows "100".
  value_ = Saturate(value);
  UpdateButtons();
  if (!valueLabel_) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d", value_);
  // The text is kept even when the label is not a GTextLabel, so GetValueText always reflects the
  // last value written.
  valueText_ = WString(text);
  if (auto* label = dynamic_cast<GTextLabel*>(valueLabel_)) label->SetText(valueText_);
}

void GNumberSlider::UpdateButtons() {
  // A clamped value returns at once, so the buttons keep whatever state they had before this call.
  if (value_ > maximum_) {
    value_ = maximum_;
    return;
  }
  if (value_ < minimum_) {
    value_ = minimum_;
    return;
  }
  auto enable = [](GBaseControl* button) {
    if (button && button->IsDisabled()) button->SetNormal();
  };
  if (value_ == maximum_) {
    if (more_) more_->Disable();
    enable(less_);
  } else if (value_ == minimum_) {
    if (less_) less_->Disable();
    enable(more_);
  } else {
    enable(less_);
    enable(more_);
  }
}

void GNumberSlider::SetNormal() {
  GBaseGroupControl::SetNormal();
  UpdateButtons();
}

void GNumberSlider::Appear() {
  GBaseGroupControl::Appear();
  UpdateButtons();
}

int GNumberSlider::HitTest(int x, int y) {
  if (!useRect_) return GBaseGroupControl::HitTest(x, y);
  // Every edge of the rectangle counts as inside.
  return rect_.left <= x && x <= rect_.right && rect_.top <= y && y <= rect_.bottom ? 1 : 0;
}

int GNumberSlider::OnControlEvent(GBaseControl* child) {
  if (child) {
    const WString name = child->GetName();
    if (name == "btnLess") {
      // The difference is computed in int and then saturated. With a value of -32760 and a step of
      // 10, the result -32770 becomes -32768 instead of wrapping.
      SetValue(value_ - step_);
    } else if (name == "btnMore") {
      SetValue(value_ + step_);
    }
  }
  return GBaseGroupControl::OnControlEvent(child);
}

int GNumberSlider::LoadCfg(CfgNode* node, GGlobalBase* globals) {
  // The group's result is not checked; this method returns 1 on every path.
  GBaseGroupControl::LoadCfg(node, globals);
  less_ = FindChild("btnLess");
  more_ = FindChild("btnMore");
  valueLabel_ = FindChild("lblValue");
  captionLabel_ = FindChild("lblCaption");
  if (!node) return 1;
  useRect_ = node->GetI("UseRect", 0) ? 1 : 0;
  if (useRect_) {
    rect_.Set(node->GetI("region_x1", 0), node->GetI("region_y1", 0), node->GetI("region_x2", 0),
              node->GetI("region_y2", 0));
  }
  return 1;
}
