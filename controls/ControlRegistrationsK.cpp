/*
 * Registers the clip storage, check box and text edit controls with their animators, plus two
 * looks that no control here names: the animated static label and the bitmap-font button look.
 * Creators are passed by address. The XML half is shorter than the cfg half: clip storage, its
 * animator and the animated static label look get only cfg creators.
 */
#include "controls/ControlRegistrationsK.h"

#include "controls/GAniStaticLabelAnimator.h"
#include "controls/GCheckBox.h"
#include "controls/GClipStorage.h"
#include "controls/GStBmpFontButtonAnimator.h"
#include "controls/GTextEdit.h"
#include "gui/GClassRegistry.h"

void RegisterControlClassesK() { RegisterControlClassesK(GClassRegistry::Instance()); }

void RegisterControlClassesK(GClassRegistry& registry) {
  // Clip storage and its animator are registered in cfg form only; nothing below adds XML creators
  // for them.
  registry.RegisterControl("CLIP STORAGE", "GClipStorageAnimator", &GClipStorage::CreateFromCfg);
  registry.RegisterAnimator("GClipStorageAnimator", &GClipStorageAnimator::CreateFromCfg);
  registry.RegisterControl("CHECKBOX", "GStCheckBoxAnimator", &GCheckBox::CreateFromCfg);
  registry.RegisterAnimator("GStCheckBoxAnimator", &GStCheckBoxAnimator::CreateFromCfg);
  // Both looks are registered without a control, so they are reached through a dialog naming them
  // as a look's class.
  registry.RegisterAnimator("GAniStaticLabelAnimator", &GAniStaticLabelAnimator::CreateFromCfg);
  registry.RegisterAnimator("GStBmpFontButtonAnimator", &GStBmpFontButtonAnimator::CreateFromCfg);
  registry.RegisterControl("TEXTEDIT", "GStBMPTextEditAnimator", &GTextEdit::CreateFromCfg);
  registry.RegisterAnimator("GStBMPTextEditAnimator", &GStBMPTextEditAnimator::CreateFromCfg);
  // The same classes read from XML dialogs.
  registry.RegisterControlXml("CHECKBOX", "GStCheckBoxAnimator", &GCheckBox::CreateFromXml);
  registry.RegisterAnimatorXml("GStCheckBoxAnimator", &GStCheckBoxAnimator::CreateFromXml);
  // The animated static label look has no XML line, unlike the bitmap-font button look.
  registry.RegisterAnimatorXml("GStBmpFontButtonAnimator", &GStBmpFontButtonAnimator::CreateFromXml);
  registry.RegisterControlXml("TEXTEDIT", "GStBMPTextEditAnimator", &GTextEdit::CreateFromXml);
  registry.RegisterAnimatorXml("GStBMPTextEditAnimator", &GStBMPTextEditAnimator::CreateFromXml);
}
