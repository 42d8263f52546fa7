// The text edit's look read from a dialog's cfg tree.
#include "app/CfgNode.h"
#include "app/WDictionary.h"
#include "controls/GTextBlock.h"
#include "controls/GTextEdit.h"
#include "engine/OGraphicsResources.h"
#include "gui/GGlobalBase.h"

GCAnimator* GStBMPTextEditAnimator::CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl* /*control*/) {
  auto* look = new GStBMPTextEditAnimator;
  CfgNode empty;
  const CfgNode* node = object ? object : &empty;
  OGraphicsResources* store = globals ? globals->GetGraphicsResources() : nullptr;
  Settings s;
  s.x = node->GetI("pos_x", 0);
  s.y = node->GetI("pos_y", 0);
  s.width = node->GetI("Width", 100);
  s.height = node->GetI("Height", 20);
  s.tabLeft = node->GetI("TabLeft", 2);
  s.tabRight = node->GetI("TabRight", 2);
  s.tabTop = node->GetI("TabTop", 2);
  s.tabBottom = node->GetI("TabBottom", 2);
  s.backgroundName = WString(node->Get("BackGround", ""));
  if (!s.backgroundName.IsEmpty() && store) s.background = store->FindBitmap(node->Get("BackGround", ""), 0, -1);
  s.cursorName = WString(node->Get("Cursor", ""));
  if (!s.cursorName.IsEmpty() && store) s.cursorPicture = store->FindBitmap(node->Get("Cursor", ""), 0, -1);
  const bool box = s.width > 1 && s.height > 1;
  const ORect rect = box ? ORect(s.x, s.y, s.x + s.width - 1, s.y + s.height - 1) : ORect(0, 0, 0, 0);
  s.region = ORect(node->GetI("Reg_x1", rect.left), node->GetI("Reg_y1", rect.top), node->GetI("Reg_x2", rect.right),
                   node->GetI("Reg_y2", rect.bottom));
  s.passwordText = WString(node->Get("PasswordChar", ""));
  s.passwordChar = s.passwordText.IsEmpty() ? 0 : s.passwordText[0];
  s.cursorColour = static_cast<uint32_t>(node->GetI("CursorColor", 0));
  GTextBlock defaults = DefaultTextBlock();
  GTextBlockKeys keys;
  keys.colourKey = nullptr;  // the edit's text has no colour key
  const GTextBlock block = ReadTextBlockCfg(node, globals, keys, defaults);
  s.font = block.font;
  s.fontName = block.fontName;
  s.layout = block.layout;
  s.text = WString(node->Get("Text", ""));
  s.fixedHeight = node->GetI("FixedHeight", -1);
  s.translate = node->GetI("Translate", 0);
  if (s.translate && globals && globals->GetDictionary()) {
    s.text = globals->GetDictionary()->GetText(WString(node->Get("Caption", "")));
  }
  look->InitFromSettings(store, s);
  return look;
}
