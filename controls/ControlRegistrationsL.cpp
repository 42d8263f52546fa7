/*
 * Registers the old control container, slider, radio button, radio group, number slider, bitmap
 * text column, list box and tab control, in cfg form and then in XML form. Several controls share
 * an animator name: the radio button uses the check box's look, whose creators are registered by
 * RegisterControlClassesK, and the group controls use GBaseGroupControlAnimator, which gets no
 * animator registration in this function. Animator creators here are the classes' Create functions
 * for cfg and CreateFromXml for XML.
 */
#include "controls/ControlRegistrationsL.h"

#include "controls/GListBox.h"
#include "controls/GNumberSlider.h"
#include "controls/GOldControlContainer.h"
#include "controls/GRadioGroup.h"
#include "controls/GSliderBar.h"
#include "controls/GTabControl.h"
#include "controls/GTextColumn.h"
#include "gui/GClassRegistry.h"

void RegisterControlClassesL(GClassRegistry& registry) {
  registry.RegisterControl("OLD CONTROL", "GOldControlContainerAnimator", GOldControlContainer::CreateFromCfg);
  registry.RegisterAnimator("GOldControlContainerAnimator", GOldControlContainerAnimator::Create);
  registry.RegisterControl("SLIDER", "GStSliderBarAnimator", GSliderBar::CreateFromCfg);
  registry.RegisterAnimator("GStSliderBarAnimator", GStSliderBarAnimator::Create);
  // The radio button borrows the check box's look name; its animator creators come from
  // RegisterControlClassesK, not from this function.
  registry.RegisterControl("RADIO BUTTON", "GStCheckBoxAnimator", GRadioButton::CreateFromCfg);
  // Radio group, number slider, list box and tab control all name GBaseGroupControlAnimator, which
  // is registered nowhere in this function.
  registry.RegisterControl("RADIO GROUP", "GBaseGroupControlAnimator", GRadioGroup::CreateFromCfg);
  registry.RegisterControl("NUM SLIDER", "GBaseGroupControlAnimator", GNumberSlider::CreateFromCfg);
  registry.RegisterControl("BMP TEXT COLUMN", "GStBmpTextColumnAnimator", GStBmpTextColumn::CreateFromCfg);
  registry.RegisterAnimator("GStBmpTextColumnAnimator", GStBmpTextColumnAnimator::Create);
  registry.RegisterControl("LIST BOX", "GBaseGroupControlAnimator", GListBox::CreateFromCfg);
  registry.RegisterControl("TAB CONTROL", "GBaseGroupControlAnimator", GTabControl::CreateFromCfg);
  // The same classes read from XML dialogs.
  registry.RegisterControlXml("SLIDER", "GStSliderBarAnimator", GSliderBar::CreateFromXml);
  registry.RegisterAnimatorXml("GStSliderBarAnimator", GStSliderBarAnimator::CreateFromXml);
  registry.RegisterControlXml("RADIO BUTTON", "GStCheckBoxAnimator", GRadioButton::CreateFromXml);
  registry.RegisterControlXml("RADIO GROUP", "GBaseGroupControlAnimator", GRadioGroup::CreateFromXml);
  registry.RegisterControlXml("BMP TEXT COLUMN", "GStBmpTextColumnAnimator", GStBmpTextColumn::CreateFromXml);
  registry.RegisterAnimatorXml("GStBmpTextColumnAnimator", GStBmpTextColumnAnimator::CreateFromXml);
  registry.RegisterControlXml("LIST BOX", "GBaseGroupControlAnimator", GListBox::CreateFromXml);
  registry.RegisterControlXml("TAB CONTROL", "GBaseGroupControlAnimator", GTabControl::CreateFromXml);
}

// Same as the overload above, filling the registry's single instance.
void RegisterControlClassesL() { RegisterControlClassesL(GClassRegistry::Instance()); }
