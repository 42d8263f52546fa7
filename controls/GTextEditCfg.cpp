// The text edit and its look read from a dialog's cfg tree or data set.
#include "app/CfgNode.h"
#include "app/OBaseDataset.h"
#include "app/WDictionary.h"
#include "controls/ControlLoading.h"
#include "controls/GTextBlock.h"
#include "controls/GTextEdit.h"
#include "engine/OGraphicsResources.h"
#include "gui/GGlobalBase.h"

// The animator class is read first so that an empty one can fall back to GTextEditBaseAnimator
// before the other keys are applied. HardMarker and Group are narrowed to 16 bits. MaxTextLength
// and Marked default to 0.
void GTextEdit::ReadKeys(const GControlKeys& keys) {
  keys.ReadAnimatorClass(this);
  if (animatorClass_.IsEmpty()) SetAnimatorClassA("GTextEditBaseAnimator");
  SetName(keys.GetS("Name", ""));
  hardMarker_ = static_cast<int16_t>(keys.GetI("HardMarker", 0));
  SetGroupIndex(static_cast<int16_t>(keys.GetI("Group", 0)));
  SetMask(keys.GetS("Mask", ""));
  SetFilter(keys.GetS("Filter", ""));
  changeCommand_ = keys.GetS("OnChange", "");
  SetCommandA(keys.GetS("OnClick", "").GetChars());
  maxLength_ = keys.GetI("MaxTextLength", 0);
  marked_ = keys.GetI("Marked", 0);
}

// The cfg and XML factories differ only in the key wrapper they build. With a null node the edit
// keeps its constructed defaults but still receives the globals.
GBaseControl* GTextEdit::CreateFromCfg(CfgNode* object, GGlobalBase* globals) {
  auto* edit = new GTextEdit;
  edit->globals_ = globals;
  if (object) edit->ReadKeys(GCfgControlKeys(object));
  return edit;
}

GBaseControl* GTextEdit::CreateFromXml(OBaseDataset* node, GGlobalBase* globals) {
  auto* edit = new GTextEdit;
  edit->globals_ = globals;
  if (node) edit->ReadKeys(GXmlControlKeys(node));
  return edit;
}

// Builds the look's settings from the keys, with defaults of a 100 by 20 box and 2-pixel tabs on
// every side. A background or cursor bitmap is looked up only when its name is given and the
// globals supply a graphics store.
GStBMPTextEditAnimator* GStBMPTextEditAnimator::Make(const GControlKeys& k, GGlobalBase* globals) {
  auto* look = new GStBMPTextEditAnimator;
  OGraphicsResources* store = globals ? globals->GetGraphicsResources() : nullptr;
  Settings s;
  // Position keys come in two spellings, lower- and upper-case first letter, and Spelled chooses
  // between them.
  s.x = k.GetI(k.Spelled("pos_x", "Pos_x"), 0);
  s.y = k.GetI(k.Spelled("pos_y", "Pos_y"), 0);
  s.width = k.GetI("Width", 100);
  s.height = k.GetI("Height", 20);
  s.tabLeft = k.GetI("TabLeft", 2);
  s.tabRight = k.GetI("TabRight", 2);
  s.tabTop = k.GetI("TabTop", 2);
  s.tabBottom = k.GetI("TabBottom", 2);
  s.backgroundName = k.GetS("BackGround", "");
  if (!s.backgroundName.IsEmpty() && store) s.background = store->FindBitmap(s.backgroundName.GetChars(), 0, -1);
  s.cursorName = k.GetS("Cursor", "");
  if (!s.cursorName.IsEmpty() && store) s.cursorPicture = store->FindBitmap(s.cursorName.GetChars(), 0, -1);
  // The box counts only when both sides exceed one pixel; otherwise rect stays default-constructed
  // and the Reg_ keys fall back to its fields. For example, pos (10,5) with size 100 by 20 gives
  // region defaults from SetFromSize(10,5,100,20).
  const bool box = s.width > 1 && s.height > 1;
  ORect rect;
  if (box) rect.SetFromSize(s.x, s.y, s.width, s.height);
  s.region = ORect(k.GetI("Reg_x1", rect.left), k.GetI("Reg_y1", rect.top), k.GetI("Reg_x2", rect.right),
                   k.GetI("Reg_y2", rect.bottom));
  s.passwordText = k.GetS("PasswordChar", "");
  // Only the first character of PasswordChar is used; an empty key gives 0.
  s.passwordChar = s.passwordText.IsEmpty() ? 0 : s.passwordText[0];
  s.cursorColour = static_cast<uint32_t>(k.GetI("CursorColor", 0));
  GTextBlock defaults = DefaultTextBlock();
  GTextBlockKeys keys;
  keys.colourKey = nullptr;  // the edit's text has no colour key
  const GTextBlock block = k.ReadTextBlock(globals, keys, defaults);
  s.font = block.font;
  s.fontName = block.fontName;
  s.layout = block.layout;
  s.text = k.GetS("Text", "");
  s.fixedHeight = k.GetI("FixedHeight", -1);
  s.translate = k.GetI("Translate", 0);
  s.caption = k.GetS("Caption", "");
  // With Translate set and a dictionary present, the dictionary's entry for Caption replaces Text
  // entirely; otherwise Text stays as read.
  if (s.translate && globals && globals->GetDictionary()) s.text = globals->GetDictionary()->GetText(s.caption);
  look->InitFromSettings(store, s);
  return look;
}

GCAnimator* GStBMPTextEditAnimator::CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl* /*control*/) {
  // A null cfg node is read through an empty node, so every key takes its default. A null data set
  // instead yields a bare look that never goes through InitFromSettings.
  CfgNode empty;
  return Make(GCfgControlKeys(object ? object : &empty), globals);
}

GCAnimator* GStBMPTextEditAnimator::CreateFromXml(OBaseDataset* node, GGlobalBase* globals, GBaseControl* /*control*/) {
  if (!node) return new GStBMPTextEditAnimator;
  return Make(GXmlControlKeys(node), globals);
}
