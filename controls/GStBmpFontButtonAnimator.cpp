/*
 * Keeps a button's bitmap-font caption in step with the plain button look it extends: each state
 * change, move or fade goes to the base look first and then to the caption. The caption string is
 * owned here and freed with the look or when it is replaced. Both creators read the text looks
 * into blocks_ and then meet in Build, which makes the caption from the normal block, binds the
 * three pictures and places everything. Save writes the keys back in the form the XML creator
 * reads.
 */
#include "controls/GStBmpFontButtonAnimator.h"

#include "app/CfgNode.h"
#include "app/OXmlDataset.h"
#include "controls/ControlLoading.h"
#include "engine/GString.h"
#include "engine/OEngine.h"
#include "engine/OGraphicsResources.h"
#include "gui/GBmpFontManager.h"
#include "gui/GGlobalBase.h"

// Each block starts with no font, so ApplyBlock skips any look the data never fills in.
GStBmpFontButtonAnimator::GStBmpFontButtonAnimator() {
  for (GTextBlock& block : blocks_) {
    block = GTextBlock();
    block.font = nullptr;
  }
}

GStBmpFontButtonAnimator::~GStBmpFontButtonAnimator() { delete caption_; }

WString GStBmpFontButtonAnimator::GetClassId() const { return WString("GStBmpFontButtonAnimator"); }

// Setting the same pointer again returns before the delete, which would otherwise free the string
// still being held.
void GStBmpFontButtonAnimator::SetCaption(GString* caption) {
  if (caption == caption_) return;
  delete caption_;
  caption_ = caption;
}

// A null engine does nothing; otherwise the caption joins the engine after the button's own clips,
// and RemoveClips takes them out in the same order.
void GStBmpFontButtonAnimator::AddClips(OEngine* engine) {
  if (!engine) return;
  GStButtonAnimator::AddClips(engine);
  if (caption_) caption_->AddToEngine(engine);
}

void GStBmpFontButtonAnimator::RemoveClips(OEngine* engine) {
  if (!engine) return;
  GStButtonAnimator::RemoveClips(engine);
  if (caption_) caption_->RemoveFromEngine(engine);
}

// index must be one of the three block indexes; it is not checked.
void GStBmpFontButtonAnimator::ApplyBlock(int index) {
  if (caption_ && blocks_[index].font) ApplyTextBlock(caption_, blocks_[index], pos_.x, pos_.y);
}

// The caption sits at the look's position plus the normal block's text offset, whichever look is
// showing, scaled by 256: position (10, 20) with offset (4, 2) moves it to (3584, 5632).
void GStBmpFontButtonAnimator::PlaceCaption() {
  if (caption_) {
    caption_->MoveTo((pos_.x + blocks_[kBlockNormal].textX) * 256, (pos_.y + blocks_[kBlockNormal].textY) * 256);
  }
}

void GStBmpFontButtonAnimator::SetState(int16_t state) {
  // While SetLock has given an owner, the change is held entirely, and neither the pictures nor
  // the caption change.
  if (owner_) return;
  // The pictures as the plain button shows them, then the caption to match.
  GStButtonAnimator::SetState(state);
  // Bind and hide states hide the caption, disabled halves its opacity to 128 and enabled restores
  // 255; states not listed leave it as it is.
  switch (state) {
    case kButtonLookBind:
    case kButtonLookHide:
      if (caption_) caption_->SetVisible(0);
      break;
    case kButtonLookShow:
      if (caption_) caption_->SetVisible(1);
      break;
    case kButtonLookPressed:
      ApplyBlock(kBlockPressed);
      break;
    case kButtonLookNormal:
    case kButtonLookLeave:
    case kButtonLookCancel:
      ApplyBlock(kBlockNormal);
      break;
    case kButtonLookEnter:
      ApplyBlock(kBlockOver);
      break;
    case kButtonLookDisabled:
      if (caption_) caption_->SetOpacity(128);
      break;
    case kButtonLookEnabled:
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
  // An alpha above maxAlpha_ is dropped for pictures and caption alike, so both stay at the same
  // opacity.
  if (alpha > maxAlpha_) return;
  GStButtonAnimator::SetAlpha(alpha);
  if (caption_) caption_->SetOpacity(static_cast<uint8_t>(alpha));
}

void GStBmpFontButtonAnimator::SetCaptionText(const WString& text) {
  // Without a caption string the text goes nowhere; unlike the text Build lays out, this text is
  // not translated.
  if (!caption_) return;
  caption_->Layout(text);
  PlaceCaption();
}

WString GStBmpFontButtonAnimator::GetCaptionText() const { return caption_ ? caption_->GetText() : WString(); }

void GStBmpFontButtonAnimator::Build(GGlobalBase* globals, const WString& id, int capacity, const WString& caption,
                                     int translate, const ORect& region, bool centre, int x, int y) {
  OGraphicsResources* store = globals ? globals->GetGraphicsResources() : nullptr;
  maxAlpha_ = 255;
  SetName(id);
  const int n = store ? store->FindBitmap(id.GetChars(), 0, -1) : -1;
  // Capacity is clamped to 0..32767 to fit 16 bits: -5 gives 0, and 40000 gives 32767.
  caption_ = CreateGString(blocks_[kBlockNormal].font,
                           static_cast<uint16_t>(capacity < 0 ? 0 : capacity > 32767 ? 32767 : capacity));
  captionSource_ = caption;
  translate_ = translate;
  // The text laid out is the translated caption; captionSource_ keeps the untranslated form for
  // Save.
  if (caption_) {
    caption_->Layout(TranslateCaption(caption, translate, globals));
    caption_->SetLayout(blocks_[kBlockNormal].layout);
    caption_->SetFont(blocks_[kBlockNormal].font);
    PlaceCaption();
  }
  store_ = store;
  // A picture that is not in the store binds nothing rather than three unknown frames.
  if (n >= 0) SetClipFrames(store, n, n + 1, n + 2);
  if (HasRegion(region)) SetRect(region);
  // Placing comes last so that the SetPos or SetCenterPos overrides move the caption too, now that
  // it exists.
  if (centre) {
    SetCenterPos(x, y);
  } else {
    SetPos(x, y);
  }
}

GCAnimator* GStBmpFontButtonAnimator::CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl* /*control*/) {
  auto* look = new GStBmpFontButtonAnimator;
  look->LoadFontCfgKeys(object, globals);
  return look;
}

// A null object reads from an empty node, so every key takes its default and the look is still
// built, with capacity 10 and translation on.
void GStBmpFontButtonAnimator::LoadFontCfgKeys(CfgNode* object, GGlobalBase* globals) {
  GStBmpFontButtonAnimator* look = this;
  CfgNode empty;
  CfgNode* node = object ? object : &empty;
  // Each look starts from what the look read before it.
  GTextBlock defaults = DefaultTextBlock();
  GTextBlockKeys keys;
  keys.withOffset = true;
  look->blocks_[kBlockNormal] = ReadTextBlockCfg(node, globals, keys, defaults);
  static const char* const kLooks[kBlockCount] = {"NormalState", "ActivState", "PressState"};
  for (int i = 0; i < kBlockCount; ++i) {
    // A look missing from the node keeps the top-level block for the normal look, or the empty
    // fontless block for the others.
    if (CfgNode* child = GetCfgObject(node->FindObject(kLooks[i]), 0)) {
      look->blocks_[i] = ReadTextBlockCfg(child, globals, keys, defaults);
    }
  }
  const ORect region(node->GetI("region_x1", 0), node->GetI("region_y1", 0), node->GetI("region_x2", 0),
                     node->GetI("region_y2", 0));
  // cpos_x alone picks centring; cpos_y is then read, and pos_x and pos_y are ignored.
  const bool centre = node->IsParam("cpos_x");
  look->Build(globals, WString(node->Get("ID", "")), node->GetI("MaxTextLength", 10), WString(node->Get("Caption", "")),
              node->GetI("Translate", 1), region, centre, node->GetI(centre ? "cpos_x" : "pos_x", 0),
              node->GetI(centre ? "cpos_y" : "pos_y", 0));
}

// A null node gives a look that Build never ran on, with no caption and no pictures.
GCAnimator* GStBmpFontButtonAnimator::CreateFromXml(OBaseDataset* node, GGlobalBase* globals, GBaseControl* /*control*/) {
  auto* look = new GStBmpFontButtonAnimator;
  if (!node) return look;
  GTextBlock defaults = DefaultTextBlock();
  GTextBlockKeys keys;
  keys.withOffset = true;
  look->blocks_[kBlockNormal] = ReadTextBlockXml(node, globals, keys, defaults);
  static const char* const kLooks[kBlockCount] = {"NormalState", "ActiveState", "PressState"};
  for (int i = 0; i < kBlockCount; ++i) {
    if (OBaseDataset* child = node->GetFirstChild(kLooks[i])) {
      look->blocks_[i] = ReadTextBlockXml(child, globals, keys, defaults);
    }
  }
  // A nonzero Align centres the look on Pos_x and Pos_y instead of placing its top left there.
  look->Build(globals, node->GetS("ID", ""), node->GetI("MaxTextLength", 10), node->GetS("Caption", ""),
              node->GetI("Translate", 1), ReadXmlRegion(node), node->GetI("Align", 0) != 0, node->GetI("Pos_x", 0),
              node->GetI("Pos_y", 0));
  return look;
}

int GStBmpFontButtonAnimator::Save(OBaseDataset* node) {
  if (!node) return 0;
  node->SetS("Class", GetClassId());
  node->SetS("ID", name_);
  node->SetS("Fontname", blocks_[kBlockNormal].fontName);
  // The caption as written: the saved look translates it again when read.
  if (caption_) node->SetS("Caption", captionSource_);
  node->SetI("Translate", translate_);
  WriteXmlPlacement(node, pos_, rect_);
  node->SetI("MaxTextLength", caption_ ? caption_->GetGlyphCapacity() : 0);
  // The looks are child elements, which only an XML data set can hold. A look
  // that was never read has no font and is left out, so it stays unread.
  auto* xml = dynamic_cast<OXmlDataset*>(node);
  GTextBlockKeys keys;
  keys.withOffset = true;
  static const char* const kLooks[kBlockCount] = {"NormalState", "ActiveState", "PressState"};
  for (int i = 0; xml && i < kBlockCount; ++i) {
    if (!blocks_[i].font) continue;
    if (OXmlDataset* child = xml->AddChild(WString(kLooks[i]))) WriteTextBlockXml(child, blocks_[i], keys);
  }
  return 1;
}
