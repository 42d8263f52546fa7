#include "controls/GStBmpFontButtonAnimator.h"

#include "app/CfgNode.h"
#include "engine/GString.h"
#include "engine/OEngine.h"
#include "engine/OGraphicsResources.h"
#include "gui/GBmpFontManager.h"
#include "gui/GGlobalBase.h"

GStBmpFontButtonAnimator::GStBmpFontButtonAnimator() {
  for (GTextBlock& block : blocks_) {
    block = GTextBlock();
    block.font = nullptr;
  }
}

GStBmpFontButtonAnimator::~GStBmpFontButtonAnimator() { delete caption_; }

WString GStBmpFontButtonAnimator::GetClassId() const { return WString("GStBmpFontButtonAnimator"); }

void GStBmpFontButtonAnimator::SetCaption(GString* caption) {
  if (caption == caption_) return;
  delete caption_;
  caption_ = caption;
}

void GStBmpFontButtonAnimator::AddClips(OEngine* engine) {
  if (!engine) return;
  engine->AddClip(&clip_);
  if (caption_) caption_->AddToEngine(engine);
}

void GStBmpFontButtonAnimator::RemoveClips(OEngine* engine) {
  if (!engine) return;
  engine->RemoveClip(&clip_);
  if (caption_) caption_->RemoveFromEngine(engine);
}

void GStBmpFontButtonAnimator::ApplyBlock(int index) {
  if (caption_ && blocks_[index].font) ApplyTextBlock(caption_, blocks_[index], pos_.x, pos_.y);
}

void GStBmpFontButtonAnimator::PlaceCaption() {
  if (caption_) {
    caption_->MoveTo((pos_.x + blocks_[kBlockNormal].textX) * 256, (pos_.y + blocks_[kBlockNormal].textY) * 256);
  }
}

void GStBmpFontButtonAnimator::SetState(int16_t state) {
  if (owner_) return;
  state_ = state;
  switch (state) {
    case kButtonLookBind:
    case kButtonLookHide:
      clip_.visible = 0;
      if (caption_) caption_->SetVisible(0);
      break;
    case kButtonLookShow:
      clip_.visible = 1;
      if (caption_) caption_->SetVisible(1);
      break;
    case kButtonLookPressed:
      clip_.frame = pressedFrame_ * 256;
      ApplyBlock(kBlockPressed);
      break;
    case kButtonLookNormal:
    case kButtonLookLeave:
    case kButtonLookCancel:
      clip_.frame = normalFrame_ * 256;
      ApplyBlock(kBlockNormal);
      break;
    case kButtonLookEnter:
      clip_.frame = hoverFrame_ * 256;
      ApplyBlock(kBlockOver);
      break;
    case kButtonLookDisabled:
      maxAlpha_ = 128;
      SetClipAlphaMode(&clip_, store_);
      clip_.opacity = 128;
      if (caption_) caption_->SetOpacity(128);
      break;
    case kButtonLookEnabled:
      maxAlpha_ = 255;
      clip_.opacity = 255;
      if (caption_) caption_->SetOpacity(255);
      break;
    default:
      break;
  }
}

void GStBmpFontButtonAnimator::SetPos(int x, int y) {
  GStButtonAnimator::SetPos(x, y);
  PlaceCaption();
}

void GStBmpFontButtonAnimator::SetCenterPos(int x, int y) {
  GStButtonAnimator::SetCenterPos(x, y);
  PlaceCaption();
}

void GStBmpFontButtonAnimator::SetAlpha(int alpha) {
  if (alpha > maxAlpha_) return;
  GStButtonAnimator::SetAlpha(alpha);
  if (caption_) caption_->SetOpacity(static_cast<uint8_t>(alpha));
}

void GStBmpFontButtonAnimator::SetCaptionText(const WString& text) {
  if (!caption_) return;
  caption_->Layout(text);
  PlaceCaption();
}

WString GStBmpFontButtonAnimator::GetCaptionText() const { return caption_ ? caption_->GetText() : WString(); }

GCAnimator* GStBmpFontButtonAnimator::CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl* /*control*/) {
  auto* look = new GStBmpFontButtonAnimator;
  look->LoadFontCfgKeys(object, globals);
  return look;
}

void GStBmpFontButtonAnimator::LoadFontCfgKeys(CfgNode* object, GGlobalBase* globals) {
  GStBmpFontButtonAnimator* look = this;
  CfgNode empty;
  CfgNode* node = object ? object : &empty;
  OGraphicsResources* store = globals ? globals->GetGraphicsResources() : nullptr;
  look->maxAlpha_ = 255;
  const int n = store ? store->FindBitmap(node->Get("ID", ""), 0, -1) : -1;
  const int x1 = node->GetI("region_x1", 0), y1 = node->GetI("region_y1", 0);
  const int x2 = node->GetI("region_x2", 0), y2 = node->GetI("region_y2", 0);
  // Each look starts from what the look read before it.
  GTextBlock defaults = DefaultTextBlock();
  GTextBlockKeys keys;
  keys.withOffset = true;
  look->blocks_[kBlockNormal] = ReadTextBlockCfg(node, globals, keys, defaults);
  static const char* const kLooks[kBlockCount] = {"NormalState", "ActivState", "PressState"};
  for (int i = 0; i < kBlockCount; ++i) {
    if (CfgNode* child = GetCfgObject(node->FindObject(kLooks[i]), 0)) {
      look->blocks_[i] = ReadTextBlockCfg(child, globals, keys, defaults);
    }
  }
  const int capacity = node->GetI("MaxTextLength", 10);
  look->caption_ = CreateGString(look->blocks_[kBlockNormal].font,
                                 static_cast<uint16_t>(capacity < 0 ? 0 : capacity > 32767 ? 32767 : capacity));
  const WString caption =
      TranslateCaption(WString(node->Get("Caption", "")), node->GetI("Translate", 1), globals);
  if (look->caption_) {
    look->caption_->Layout(caption);
    look->caption_->SetLayout(look->blocks_[kBlockNormal].layout);
    look->caption_->SetFont(look->blocks_[kBlockNormal].font);
    look->PlaceCaption();
  }
  look->store_ = store;
  // A picture that is not in the store binds nothing rather than three unknown frames.
  if (n >= 0) look->SetClipFrames(store, n, n + 1, n + 2);
  if (x2 != 0 && y2 != 0) look->SetRect(ORect(x1, y1, x2, y2));
  if (node->IsParam("cpos_x")) {
    look->SetCenterPos(node->GetI("cpos_x", 0), node->GetI("cpos_y", 0));
  } else {
    look->SetPos(node->GetI("pos_x", 0), node->GetI("pos_y", 0));
  }
}
