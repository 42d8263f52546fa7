/*
 * Implements the text label control and its two looks. The control keeps no text of its own:
 * SetText and GetText are passed to the animator when it is a GBaseTextLabelAnimator, and appear,
 * disappear and enable state are read from or sent to that animator. The old-font look renders the
 * caption into a masked bitmap slot from the graphics store's slot table and shows it as one clip
 * whose frame points at that slot; the slot is released on clip removal or destruction. The
 * bitmap-font look owns a GString and forwards position, opacity, visibility and text to it. It
 * loads from cfg keys or a data set, both ending in Init, and can write itself back to a data set.
 */
#include "controls/GTextLabel.h"

#include <cstring>

#include "app/Alert.h"
#include "app/CfgNode.h"
#include "app/OBaseDataset.h"
#include "controls/ControlLoading.h"
#include "engine/GBmpFont.h"
#include "engine/GOldFont.h"
#include "engine/GString.h"
#include "engine/OBitmap.h"
#include "engine/OEngine.h"
#include "engine/OGraphicsResources.h"
#include "gui/GBmpFontManager.h"
#include "gui/GGlobalBase.h"
#include "gui/GOldFontManager.h"

// ---- control ----

WString GTextLabel::GetClassId() const { return WString("GTextLabel"); }

// Appearing counts as done only once the look is in the show state with no frames left; with no
// animator the answer is 0. IsDisappearDone works the same way for the hide state.
int GTextLabel::IsAppearDone() {
  return animator_ && animator_->GetState() == kPassiveLookShow && animator_->GetFramesLeft() <= 0;
}

int GTextLabel::IsDisappearDone() {
  return animator_ && animator_->GetState() == kPassiveLookHide && animator_->GetFramesLeft() <= 0;
}

// Returning early on an unchanged flag keeps the look from being sent the same state again.
void GTextLabel::SetEnabled(int flag) {
  if (enabled_ == flag) return;
  enabled_ = flag;
  SetAnimatorState(flag ? kPassiveLookEnabled : kPassiveLookDisabled);
}

// dynamic_cast drops the text when the animator is missing or of another kind, and GetText then
// returns an empty string.
void GTextLabel::SetText(const WString& text) {
  if (auto* look = dynamic_cast<GBaseTextLabelAnimator*>(animator_)) look->SetText(text);
}

WString GTextLabel::GetText() const {
  if (auto* look = dynamic_cast<GBaseTextLabelAnimator*>(animator_)) return look->GetText();
  return WString();
}

GBaseControl* GTextLabel::CreateFromCfg(CfgNode* object, GGlobalBase* /*globals*/) {
  return MakeNamedControl<GTextLabel>(object, false);
}

GBaseControl* GTextLabel::CreateFromXml(OBaseDataset* node, GGlobalBase* /*globals*/) {
  return MakeNamedControl<GTextLabel>(node, false);
}

// ---- base look ----

WString GBaseTextLabelAnimator::GetClassId() const { return WString("GBaseTextLabelAnimator"); }

// ---- old-font look ----

GStTextLabelAnimator::~GStTextLabelAnimator() { FreeSlot(); }

WString GStTextLabelAnimator::GetClassId() const { return WString("GStTextLabelAnimator"); }

// Can be called more than once: slot_ always ends at -1 and bitmap_ at null, so a second call
// frees nothing.
void GStTextLabelAnimator::FreeSlot() {
  if (slot_ >= 0 && store_ && store_->GetSlotTable()) store_->GetSlotTable()->Free(slot_);
  slot_ = -1;
  bitmap_ = nullptr;
}

// The base removes the clip first, then the slot is released, so the next SetText has to allocate
// a fresh slot before anything can show.
void GStTextLabelAnimator::RemoveClips(OEngine* engine) {
  GOneClipAnimator::RemoveClips(engine);
  FreeSlot();
}

// While owner_ is set the call does nothing, and the state is not even stored.
void GStTextLabelAnimator::SetState(int16_t state) {
  if (owner_) return;
  state_ = state;
  // A label whose bitmap could not be made stays hidden.
  ShowPassiveLook(state, bitmap_ != nullptr);
}

// The clip's alpha mode is set before its opacity. The value is narrowed to 8 bits, so 256 becomes
// 0.
void GStTextLabelAnimator::SetAlpha(int alpha) {
  SetClipAlphaMode(&clip_, store_);
  clip_.opacity = static_cast<uint8_t>(alpha);
}

int GStTextLabelAnimator::Save(OBaseDataset* /*node*/) {
  ShowAlert("Сохранение данных GStTextLabelAnimator в XML НЕ поддерживается!");
  return 0;
}

// text_ is stored even when the look cannot draw yet, so GetText reflects it. In free-size mode a
// slot is taken only when none is held or the new text is wider than the bitmap, and a narrower
// text reuses the wider bitmap. For example, 80 pixels of text into a 120-wide bitmap reuses it,
// while 150 frees it and allocates 150 by the line height.
void GStTextLabelAnimator::SetText(const WString& text) {
  text_ = text;
  if (!font_ || !store_ || !store_->GetSlotTable()) return;
  OBitmapSlotTable* slots = store_->GetSlotTable();
  const char* chars = text_.GetChars();
  bool newBitmap = false;
  if (!fixedBox_) {
    const int width = font_->GetTextWidth(chars);
    const int height = font_->GetLineHeight();
    if (slot_ < 0 || !bitmap_ || width > bitmap_->width) {
      FreeSlot();
      const uint16_t slot = slots->AddBitmap(width, height, 0, kKindMasked, nullptr, nullptr, -1);
      if (slot != kNoSlot) {
        slot_ = static_cast<int16_t>(slot);
        newBitmap = true;
      }
    }
  } else if (slot_ < 0) {
    // A fixed box allocates once at its inclusive size, so box 10..109 gives a 100-pixel-wide
    // bitmap, and later texts are drawn into the same slot.
    const uint16_t slot = slots->AddBitmap(box_.right - box_.left + 1, box_.bottom - box_.top + 1, 0, kKindMasked,
                                           nullptr, nullptr, -1);
    if (slot != kNoSlot) {
      slot_ = static_cast<int16_t>(slot);
      newBitmap = true;
    }
  }
  // When allocation failed, the clip is hidden and nothing is drawn.
  if (slot_ < 0) {
    clip_.visible = 0;
    return;
  }
  if (newBitmap) {
    bitmap_ = slots->GetSlot(slot_);
    bitmapWidth_ = static_cast<int16_t>(bitmap_ ? bitmap_->width : 0);
    bitmapHeight_ = static_cast<int16_t>(bitmap_ ? bitmap_->height : 0);
    // The slot's global index in the store follows the stored pictures.
    clip_.frame = (store_->GetStoredCount() + slot_) * 256;
    // The position is set only when a new bitmap was taken, at the box corner or at the stored x_
    // and y_.
    if (fixedBox_) {
      SetPos(box_.left, box_.top);
    } else {
      SetPos(x_, y_);
    }
  }
  if (!bitmap_) {
    clip_.visible = 0;
    return;
  }
  // Each redraw first fills the whole bitmap: colour bytes with 0 and each mask byte with 255.
  // This covers any width left over from a longer earlier text.
  const size_t pixels = static_cast<size_t>(bitmap_->width) * bitmap_->height;
  if (uint8_t* bits = bitmap_->GetBits()) std::memset(bits, 0, pixels * bitmap_->GetPixelSize());
  if (uint8_t* mask = bitmap_->GetAlpha()) std::memset(mask, 255, pixels);
  font_->DrawText(*bitmap_, 0, 0, chars, colour_, nullptr);
  // Same frame, new pixels: make the engine see a change and redraw the clip.
  clip_.lastFrame = clip_.frame + 256;
}

int GStTextLabelAnimator::Init(OGraphicsResources* store, int x, int y, GOldFont* font, const WString* caption,
                               uint32_t colour, const ORect* box) {
  // Returns 0 before any field is touched when store, font or caption is missing. The box sides
  // are computed inclusively, so the all-zero box that missing region keys produce is 1 by 1 and
  // leaves the look in free-size mode.
  if (!store || !font || !caption) return 0;
  if (box && box->right - box->left + 1 > 1 && box->bottom - box->top + 1 > 1) {
    fixedBox_ = 1;
    box_ = *box;
  }
  font_ = font;
  colour_ = colour;
  store_ = store;
  x_ = static_cast<int16_t>(x);
  y_ = static_cast<int16_t>(y);
  clip_.opacity = 255;
  clip_.visible = 0;
  // The clip starts hidden with no frame. SetText then allocates a slot and sets the frame, and
  // SetState shows the look only if a bitmap was made.
  clip_.frame = kNoFrame;
  clip_.kind = kKindMaskedAlpha;
  SetText(*caption);
  SetState(kPassiveLookBind);
  return 1;
}

// The font is looked up by FontName, falling back to the manager's current font. Without a manager
// the font stays null, Init fails, and the factory returns null.
GCAnimator* GStTextLabelAnimator::CreateFromCfg(CfgNode* object, GGlobalBase* globals, GBaseControl* /*control*/) {
  if (!object || !globals) return nullptr;
  GOldFontManager* fonts = globals->GetOldFontManager();
  GOldFont* font = nullptr;
  if (fonts) {
    font = fonts->GetFont(CString(object->Get("FontName", "")));
    if (!font) font = fonts->GetCurrentFont();
  }
  const ORect box(object->GetI("region_x1", 0), object->GetI("region_y1", 0), object->GetI("region_x2", 0),
                  object->GetI("region_y2", 0));
  const WString caption(object->Get("Caption", ""));
  auto* animator = new GStTextLabelAnimator;
  if (!animator->Init(globals->GetGraphicsResources(), object->GetI("pos_x", 0), object->GetI("pos_y", 0), font,
                      &caption, static_cast<uint32_t>(object->GetI("Color0", 0)), &box)) {
    delete animator;
    return nullptr;
  }
  return animator;
}

GCAnimator* GStTextLabelAnimator::CreateFromXml(OBaseDataset* /*node*/, GGlobalBase* /*globals*/,
                                                GBaseControl* /*control*/) {
  ShowAlert("Загрузка GStTextLabelAnimator из XML НЕ поддерживается!");
  return nullptr;
}

// ---- bitmap-font look ----

GStBmpTextLabelAnimator::~GStBmpTextLabelAnimator() { delete string_; }

WString GStBmpTextLabelAnimator::GetClassId() const { return WString("GStBmpTextLabelAnimator"); }

// Clip adding and removal reach the GString only when both it and the engine exist.
void GStBmpTextLabelAnimator::AddClips(OEngine* engine) {
  if (string_ && engine) string_->AddToEngine(engine);
}

void GStBmpTextLabelAnimator::RemoveClips(OEngine* engine) {
  if (string_ && engine) string_->RemoveFromEngine(engine);
}

// Bind and Hide hide the string and Show and ShowToo show it. Any other state is stored but leaves
// visibility as it was.
void GStBmpTextLabelAnimator::SetState(int16_t state) {
  if (owner_) return;
  state_ = state;
  if (!string_) return;
  if (state == kPassiveLookBind || state == kPassiveLookHide) string_->SetVisible(0);
  if (state == kPassiveLookShow || state == kPassiveLookShowToo) string_->SetVisible(1);
}

void GStBmpTextLabelAnimator::SetPos(int x, int y) {
  // Positions are 16-bit, as the animator keeps them.
  x = static_cast<int16_t>(x);
  y = static_cast<int16_t>(y);
  // The GString gets the coordinates scaled by 256, while the base animator keeps plain pixels.
  if (string_) string_->MoveTo(x * 256, y * 256);
  GCAnimator::SetPos(x, y);
}

void GStBmpTextLabelAnimator::SetAlpha(int alpha) {
  if (string_) string_->SetOpacity(static_cast<uint8_t>(alpha));
}

void GStBmpTextLabelAnimator::SetText(const WString& text) {
  // The caption passes through TranslateCaption with the translate flag and dictionary before
  // layout; without a string the text is dropped.
  if (string_) string_->Layout(TranslateCaption(text, translate_, dictionary_));
}

WString GStBmpTextLabelAnimator::GetText() const { return string_ ? string_->GetText() : WString(); }

// Width and Height are written inclusively from rect_, and the colour is written as hex text.
// Without a string, colour 0, capacity 0 and the default layout are saved.
int GStBmpTextLabelAnimator::Save(OBaseDataset* node) {
  if (!node) return 0;
  node->SetS("Class", WString("GStBmpTextLabelAnimator"));
  node->SetS("Caption", GetText());
  node->SetS("Fontname", font_ ? font_->GetName() : WString());
  char colour[16];
  // 16 bytes hold "0x", up to eight hex digits and the terminator.
  snprintf(colour, sizeof colour, "0x%X", static_cast<unsigned>(string_ ? string_->GetColor() : 0));
  node->SetS("Color", WString(colour));
  node->SetI("Pos_x", pos_.x);
  node->SetI("Pos_y", pos_.y);
  node->SetI("Width", rect_.right - rect_.left + 1);
  node->SetI("Height", rect_.bottom - rect_.top + 1);
  node->SetI("Translate", translate_);
  node->SetI("MaxTextLength", string_ ? string_->GetGlyphCapacity() : 0);
  const GTextLayoutParams layout = string_ ? string_->GetLayout() : DefaultTextLayout();
  WriteTextLayoutXml(node, layout);
  return 1;
}

int GStBmpTextLabelAnimator::Init(int x, int y, const WString& caption, uint32_t colour, int capacity,
                                  const GTextLayoutParams& layout, const ORect& rect, GBmpFont* font) {
  // The rect is set before the font check, so an Init that fails on a null font still changes it.
  // The old string is deleted before the new one is made, and a failed CreateGString leaves
  // string_ null.
  SetRect(rect);
  if (!font) return 0;
  delete string_;
  font_ = font;
  // A negative capacity becomes 0.
  string_ = CreateGString(font, static_cast<uint16_t>(capacity < 0 ? 0 : capacity));
  if (!string_) return 0;
  string_->SetLayout(layout);
  string_->SetColor(colour);
  // Position and text are applied only after layout and colour are set on the new string.
  SetPos(x, y);
  SetText(caption);
  return 1;
}

int GStBmpTextLabelAnimator::Init(int x, int y, const WString& caption, uint32_t colour, int capacity,
                                  const GTextLayoutParams& layout, const ORect& rect, GBmpFontManager* fonts,
                                  const WString& fontName) {
  // A null manager passes a null font, so Init returns 0.
  return Init(x, y, caption, colour, capacity, layout, rect, fonts ? fonts->GetFont(fontName) : nullptr);
}

namespace {

// Gives the inclusive rect only when both sides exceed one pixel: (10,20) with size 50 by 8 gives
// (10,20,59,27). Any other size gives all zeros.
ORect LabelRect(int x, int y, int width, int height) {
  if (width > 1 && height > 1) return ORect(x, y, x + width - 1, y + height - 1);
  return ORect(0, 0, 0, 0);
}

}  // namespace

// Fails without a node or a font manager, even when a font is handed over. The cfg keys are
// lower-case and the colour key is Color0, while the data set uses capitalised keys and Color. In
// both, Translate defaults to 1 and MaxTextLength to 30.
int GStBmpTextLabelAnimator::LoadCfg(CfgNode* node, GGlobalBase* globals, GBmpFontManager* fonts, GBmpFont* font) {
  if (!node) return 0;
  const int x = node->GetI("pos_x", 0), y = node->GetI("pos_y", 0);
  const ORect rect = LabelRect(x, y, node->GetI("width", 0), node->GetI("height", 0));
  if (!fonts) return 0;
  GTextBlock defaults = DefaultTextBlock();
  // Only the layout keys are wanted here; colour and font follow below.
  const GTextBlock block = ReadTextBlockCfg(node, nullptr, {nullptr, false}, defaults);
  SetTranslate(node->GetI("Translate", 1));
  dictionary_ = globals ? globals->GetDictionary() : nullptr;
  const int capacity = node->GetI("MaxTextLength", 30);
  const uint32_t colour = static_cast<uint32_t>(node->GetI("Color0", 0));
  const WString caption(node->Get("Caption", ""));
  if (font) return Init(x, y, caption, colour, capacity, block.layout, rect, font);
  return Init(x, y, caption, colour, capacity, block.layout, rect, fonts, WString(node->Get("Fontname", "")));
}

int GStBmpTextLabelAnimator::LoadDataSet(OBaseDataset* node, GGlobalBase* globals) {
  if (!node) return 0;
  const int x = node->GetI("Pos_x", 0), y = node->GetI("Pos_y", 0);
  const ORect rect = LabelRect(x, y, node->GetI("Width", 0), node->GetI("Height", 0));
  GBmpFontManager* fonts = globals ? globals->GetBmpFontManager() : nullptr;
  if (!fonts) return 0;
  GTextBlock defaults = DefaultTextBlock();
  const GTextBlock block = ReadTextBlockXml(node, nullptr, {nullptr, false}, defaults);
  SetTranslate(node->GetI("Translate", 1));
  dictionary_ = globals->GetDictionary();
  return Init(x, y, node->GetS("Caption", ""), static_cast<uint32_t>(node->GetI("Color", 0)),
              node->GetI("MaxTextLength", 30), block.layout, rect, fonts, node->GetS("Fontname", ""));
}

// Both factories delete the look and return null when loading fails, so a caller never receives a
// half-built look.
GCAnimator* GStBmpTextLabelAnimator::CreateFromCfg(CfgNode* object, GGlobalBase* globals,
                                                   GBaseControl* /*control*/) {
  auto* animator = new GStBmpTextLabelAnimator;
  if (!animator->LoadCfg(object, globals, globals ? globals->GetBmpFontManager() : nullptr, nullptr)) {
    delete animator;
    return nullptr;
  }
  return animator;
}

GCAnimator* GStBmpTextLabelAnimator::CreateFromXml(OBaseDataset* node, GGlobalBase* globals,
                                                   GBaseControl* /*control*/) {
  auto* animator = new GStBmpTextLabelAnimator;
  if (!animator->LoadDataSet(node, globals)) {
    delete animator;
    return nullptr;
  }
  return animator;
}
