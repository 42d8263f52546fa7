/*
 * Implements a scrolling list of text items drawn as one bitmap-font caption, with a frame picture
 * behind the selected row. GStBmpTextColumn holds the items, the selected index itemIndex_, the
 * first shown index top_ and the row count rows_. Refresh joins the shown items with the
 * line-break marker and tells the animator which row to frame. GStBmpTextColumnAnimator adds that
 * frame clip to the text label animator, taking it from a named store bitmap or from a filled slot
 * it owns and frees. SetNormal and Appear build the list on first use.
 */
#include "controls/GTextColumn.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/CfgNode.h"
#include "app/KeyCodes.h"
#include "app/OBaseDataset.h"
#include "controls/ControlLoading.h"
#include "engine/GBmpFont.h"
#include "engine/GString.h"
#include "engine/OBitmap.h"
#include "engine/OEngine.h"
#include "engine/OGraphicsResources.h"
#include "gui/GBmpFontManager.h"
#include "gui/GControlListener.h"
#include "gui/GGlobalBase.h"

namespace {

// The text block's line break as written in texts: a backslash and an "n".
const char* const kLineBreak = "\\n";

// Writes the colour's low byte first in each pixel: 0x00112233 gives bytes 0x33, 0x22, 0x11. A
// bitmap without bits, or not three bytes a pixel, is left as it is.
void FillWithColour(OBitmap& b, uint32_t colour) {
  uint8_t* bits = b.GetBits();
  if (!bits || b.GetPixelSize() != 3) return;
  const size_t pixels = static_cast<size_t>(b.width) * static_cast<size_t>(b.height);
  for (size_t i = 0; i < pixels; ++i) {
    bits[i * 3] = static_cast<uint8_t>(colour);
    bits[i * 3 + 1] = static_cast<uint8_t>(colour >> 8);
    bits[i * 3 + 2] = static_cast<uint8_t>(colour >> 16);
  }
}

}  // namespace

// ---- GBaseTextColumn ----

WString GBaseTextColumn::GetClassId() const { return WString("GBaseTextColumn"); }

// ---- GStBmpTextColumn ----

GStBmpTextColumn::GStBmpTextColumn() { acceptsInput_ = 1; }

WString GStBmpTextColumn::GetClassId() const { return WString("GStBmpTextColumn"); }

// Null when the animator is missing or of another class. Every method that needs the look returns
// early then.
GStBmpTextColumnAnimator* GStBmpTextColumn::Look() const {
  return dynamic_cast<GStBmpTextColumnAnimator*>(animator_);
}

void GStBmpTextColumn::ReadKeys(const GControlKeys& keys) {
  ReadNameKeys(this, keys, false);
  SetItemIndex(static_cast<int16_t>(keys.GetI("ItemIndex", 0)));
  SetSelection(keys.GetI("Selection", 1));
  const WString text = keys.GetS("Text", "");
  // An empty "Text" adds no items. Otherwise each piece between markers becomes one item, in
  // order.
  if (!text.IsEmpty()) {
    const OVArrayEx<WString> pieces = text.Split(WString(kLineBreak));
    for (uint32_t i = 0; i < pieces.GetCount(); ++i) AddItem(pieces[i]);
  }
}

GBaseControl* GStBmpTextColumn::CreateFromCfg(CfgNode* object, GGlobalBase*) {
  auto* column = new GStBmpTextColumn;
  if (object) column->ReadKeys(GCfgControlKeys(object));
  return column;
}

GBaseControl* GStBmpTextColumn::CreateFromXml(OBaseDataset* node, GGlobalBase*) {
  auto* column = new GStBmpTextColumn;
  if (node) column->ReadKeys(GXmlControlKeys(node));
  return column;
}

// Build only sets built_ and refreshes the caption, so it runs once, on the first show by either
// path.
void GStBmpTextColumn::SetNormal() {
  if (!built_) Build();
  if (!enabled_) SetEnabled(1);
  if (!visible_) SetVisible(1);
  if (active_) SetActive(0);
}

void GStBmpTextColumn::Appear() {
  if (!built_) Build();
  if (!visible_) SetVisible(1);
  SetAnimatorState(1);
}

// Only records the flag; the animator is not told.
void GStBmpTextColumn::SetActive(int flag) {
  if (flag != active_) active_ = flag;
}

// Translated code 2 moves the selection back one item and 7 forward one. 4 and 5 are consumed with
// no effect, and any other code is returned unhandled.
int GStBmpTextColumn::OnKeyDown(int key) {
  switch (TranslateKeyCode(static_cast<uint32_t>(key))) {
    case 2:
      MoveSelection(-1);
      return 1;
    case 7:
      MoveSelection(1);
      return 1;
    case 4:
    case 5:
      return 1;
    default:
      return 0;
  }
}

// Always reports the click as handled, even outside the rect. A click in the partly shown row
// below the last full one scrolls just far enough to show it. With rows_ 4, top_ 0 and items 25
// high, a click 105 pixels down picks item 4 and sets top_ to 1. The listener hears only real
// changes.
int GStBmpTextColumn::OnLButtonDown(int x, int y) {
  if (animator_ && animator_->IsInRect(x, y)) {
    const int16_t item = ItemAtY(static_cast<int16_t>(y));
    if (item >= 0 && item != itemIndex_) {
      itemIndex_ = item;
      if (rows_ > 0 && item > top_ + rows_ - 1) top_ = static_cast<int16_t>(item - rows_ + 1);
      Refresh();
      if (ownerListener_) ownerListener_->OnControlEvent2(this);
    }
  }
  return 1;
}

int GStBmpTextColumn::Save(OBaseDataset* node) {
  if (!node || !GBaseControl::Save(node)) return 0;
  node->SetS("Name", name_);
  node->SetI("ItemIndex", itemIndex_);
  node->SetI("Selection", selection_);
  WString text;
  // The marker goes between items and not after the last, matching the split in ReadKeys.
  for (size_t i = 0; i < items_.size(); ++i) {
    if (i) text += WString(kLineBreak);
    text += items_[i];
  }
  node->SetS("Text", text);
  return 1;
}

// Counts whole rows only, with 25 pixels used when the item height is 0. A rect from top 10 to
// bottom 110 with items 25 high gives 101 / 25 = 4 rows.
int16_t GStBmpTextColumn::ComputeRows() const {
  GStBmpTextColumnAnimator* look = Look();
  if (!look) return 0;
  const ORect r = look->GetRect();
  const int h = look->GetItemHeight() ? look->GetItemHeight() : 25;
  return static_cast<int16_t>((r.bottom - r.top + 1) / h);
}

void GStBmpTextColumn::Build() {
  built_ = 1;
  Refresh();
}

void GStBmpTextColumn::AddItem(const WString& item) { items_.push_back(item); }

void GStBmpTextColumn::DeleteItem(int32_t index) {
  if (index >= 0 && index < GetItemCount()) items_.erase(items_.begin() + index);
}

WString GStBmpTextColumn::GetItem(int16_t index) const {
  return index >= 0 && index < GetItemCount() ? items_[static_cast<size_t>(index)] : WString();
}

// The caption holds the rows from top_ to last_, each followed by the marker, and last_ is clipped
// to the final item. With 3 items, top_ 1 and rows_ 4, only items 1 and 2 are shown and last_ is
// 2. The frame's y is its row times the item height.
void GStBmpTextColumn::Refresh() {
  GStBmpTextColumnAnimator* look = Look();
  if (!look) return;
  rows_ = ComputeRows();
  const int count = GetItemCount();
  int last = top_ + rows_ - 1;
  if (last >= count) last = count - 1;
  last_ = static_cast<int16_t>(last);
  WString text;
  for (int i = std::max<int>(0, top_); i <= last; ++i) {
    text += items_[static_cast<size_t>(i)];
    text += WString(kLineBreak);
  }
  if (itemIndex_ > count - 1) itemIndex_ = static_cast<int16_t>(count - 1);
  // The selection is framed only when selection_ is set and the item lies among the shown rows.
  // Either way the control's visibility decides whether the frame shows now.
  if (!selection_ || itemIndex_ < top_ || itemIndex_ > top_ + rows_ - 1) {
    look->SetSelectedRow(-1);
    look->SetSelectionFrame(0, 0, visible_);
  } else {
    look->SetSelectedRow(static_cast<int16_t>(itemIndex_ - top_));
    look->SetSelectionFrame(static_cast<int16_t>((itemIndex_ - top_) * look->GetItemHeight()), 1, visible_);
  }
  look->SetCaption(text);
}

// Recounts rows first, since the rect or item height may have changed. Moving past either end
// returns 0 and changes nothing. The top then follows the selection: with 6 items, rows_ 4 and
// top_ 0, moving from 3 to 4 sets top_ to 1.
int GStBmpTextColumn::MoveSelection(int16_t delta) {
  if (!Look()) return 0;
  rows_ = ComputeRows();
  if (delta == 0) return 0;
  if (itemIndex_ < 0) itemIndex_ = 0;
  const int count = GetItemCount();
  if ((itemIndex_ == 0 && delta < 0) || (itemIndex_ >= count - 1 && delta > 0)) return 0;
  const int16_t before = itemIndex_;
  itemIndex_ = static_cast<int16_t>(std::max(0, std::min(itemIndex_ + delta, count - 1)));
  if (itemIndex_ < top_) SetTopIndex(itemIndex_);
  if (itemIndex_ >= top_ + rows_) SetTopIndex(static_cast<int16_t>(itemIndex_ - rows_ + 1));
  Refresh();
  if (itemIndex_ != before && ownerListener_) ownerListener_->OnControlEvent2(this);
  return 1;
}

int GStBmpTextColumn::ScrollBy(int16_t delta) {
  const int count = GetItemCount();
  // Refuses to scroll up from the top, or down once top_ passes count - rows_. Otherwise
  // SetTopIndex clamps the new top.
  if (delta == 0 || (top_ == 0 && delta < 0) || (top_ > count - rows_ && delta > 0)) return 0;
  SetTopIndex(static_cast<int16_t>(top_ + delta));
  Refresh();
  return 1;
}

void GStBmpTextColumn::SetItemIndex(int16_t index) {
  if (index >= 0 && index < GetItemCount()) itemIndex_ = index;
}

void GStBmpTextColumn::EnsureVisible() {
  if (itemIndex_ < top_) {
    SetTopIndex(itemIndex_);
  } else if (itemIndex_ > top_ + rows_ - 1) {
    SetTopIndex(static_cast<int16_t>(itemIndex_ - rows_ + 1));
  }
}

// Keeps the last page full where it can: 10 items, rows_ 4 and index 8 give top_ 6. With fewer
// items than rows, top_ is 0.
void GStBmpTextColumn::SetTopIndex(int16_t index) {
  const int count = GetItemCount();
  int v = std::min<int>(index, count - rows_);
  if (v > count) v = count - 1;
  if (v < 0) v = 0;
  top_ = static_cast<int16_t>(v);
}

// Gives the item under a screen y, counted from the animator's position and shifted by top_.
// Returns -1 off the list or when the item height is 0.
int16_t GStBmpTextColumn::ItemAtY(int16_t y) const {
  GStBmpTextColumnAnimator* look = Look();
  if (!look || look->GetItemHeight() == 0) return -1;
  const int item = (y - look->GetPos().y) / look->GetItemHeight() + top_;
  return item >= 0 && item < GetItemCount() ? static_cast<int16_t>(item) : -1;
}

// ---- GStBmpTextColumnAnimator ----

GStBmpTextColumnAnimator::GStBmpTextColumnAnimator() {
  frame_.kind = kKindCopy;
  frame_.opacity = 255;
  // Stays kNoFrame until LoadKeys finds or makes a frame picture.
  frame_.frame = kNoFrame;
  // Items are data, not captions: they are shown as they are.
  SetTranslate(0);
}

// Gives back a slot the animator made itself; a store bitmap is not touched.
GStBmpTextColumnAnimator::~GStBmpTextColumnAnimator() { FreeFrame(); }

WString GStBmpTextColumnAnimator::GetClassId() const { return WString("GStBmpTextColumnAnimator"); }

GCAnimator* GStBmpTextColumnAnimator::Create(CfgNode* object, GGlobalBase* globals, GBaseControl*) {
  auto* a = new GStBmpTextColumnAnimator;
  CfgNode empty;
  // A null cfg object is read as an empty node, so every key takes its default.
  a->LoadCfg(object ? object : &empty, globals);
  return a;
}

int GStBmpTextColumnAnimator::LoadCfg(CfgNode* node, GGlobalBase* globals) {
  return LoadKeys(GCfgControlKeys(node), globals);
}

int GStBmpTextColumnAnimator::LoadDataSet(OBaseDataset* node, GGlobalBase* globals) {
  return node ? LoadKeys(GXmlControlKeys(node), globals) : 0;
}

GCAnimator* GStBmpTextColumnAnimator::CreateFromXml(OBaseDataset* node, GGlobalBase* globals, GBaseControl*) {
  auto* a = new GStBmpTextColumnAnimator;
  a->LoadDataSet(node, globals);
  return a;
}

int GStBmpTextColumnAnimator::Save(OBaseDataset* node) {
  if (!node) return 0;
  node->SetS("Class", GetClassId());
  node->SetI("Pos_x", pos_.x);
  node->SetI("Pos_y", pos_.y);
  node->SetI("Width", rect_.right - rect_.left);
  node->SetI("Height", rect_.bottom - rect_.top);
  node->SetI("ItemWidth", itemWidth_);
  node->SetI("ItemHeight", itemHeight_);
  node->SetI("FrameX", frameX_);
  node->SetI("Color0", static_cast<int>(frameColour_));
  node->SetI("Alpha", maxAlpha_);
  // Without a string, the layout keys saved are the defaults. Width and Height are saved as right
  // - left, the width given to SetRect, so reading back gives the same size.
  const GTextLayoutParams layout = string_ ? string_->GetLayout() : DefaultTextLayout();
  node->SetI("AlignText", layout.align);
  node->SetI("SpaceSize", layout.spaceSize);
  node->SetI("UnderlineDistance", layout.lineDistance);
  node->SetI("Distance", layout.distance);
  node->SetS("Fontname", font_ ? font_->GetName() : WString());
  node->SetI("Color1", static_cast<int>(string_ ? string_->GetColor() : 0));
  node->SetI("MaxChar", string_ ? string_->GetGlyphCapacity() : 0);
  // Caption and frame picture too, so that a saved column can be read back whole.
  node->SetS("Caption", caption_);
  node->SetS("FrameSelection", frameName_);
  return 1;
}

// Spelled picks the lower-case or capitalised key name, so one reader serves both families. The
// text box given to Init runs from x to x + width - 1, or is empty when either side is 1 or less.
// The hit rect runs to x + width.
int GStBmpTextColumnAnimator::LoadKeys(const GControlKeys& keys, GGlobalBase* globals) {
  const int x = keys.GetI(keys.Spelled("pos_x", "Pos_x"), 0);
  const int y = keys.GetI(keys.Spelled("pos_y", "Pos_y"), 0);
  const int width = keys.GetI(keys.Spelled("width", "Width"), 100);
  const int height = keys.GetI(keys.Spelled("height", "Height"), 100);
  itemWidth_ = static_cast<int16_t>(keys.GetI("ItemWidth", 100));
  itemHeight_ = static_cast<int16_t>(keys.GetI("ItemHeight", 50));
  frameX_ = static_cast<int16_t>(keys.GetI("FrameX", 0));
  frameColour_ = static_cast<uint32_t>(keys.GetI("Color0", 0));
  SetColumnAlpha(static_cast<uint8_t>(keys.GetI("Alpha", 255)));
  GTextLayoutParams layout = DefaultTextLayout();
  layout.align = static_cast<uint8_t>(keys.GetI("AlignText", 0));
  layout.spaceSize = static_cast<int8_t>(keys.GetI("SpaceSize", 5));
  layout.lineDistance = static_cast<int8_t>(keys.GetI("UnderlineDistance", 0));
  layout.distance = static_cast<int8_t>(keys.GetI("Distance", 0));
  const int capacity = keys.GetI("MaxChar", 25);
  const ORect box = width > 1 && height > 1 ? ORect(x, y, x + width - 1, y + height - 1) : ORect(0, 0, 0, 0);
  caption_ = keys.GetS("Caption", "");
  Init(x, y, caption_, static_cast<uint32_t>(keys.GetI("Color1", 0)), capacity, layout, box,
       globals ? globals->GetBmpFontManager() : nullptr, keys.GetS("Fontname", ""));
  SetRect(ORect(x, y, x + width, y + height));
  SetPos(x, y);
  resources_ = globals ? globals->GetGraphicsResources() : nullptr;
  frameName_ = keys.GetS("FrameSelection", "");
  const std::string frameText = frameName_.GetChars();
  const char* frameName = frameText.c_str();
  int picture = -1;
  // A named store bitmap is used first. Otherwise a slot of one item's size is added, filled with
  // Color0 and owned here, and its frame index is counted after the store's stored bitmaps. With
  // neither, the frame stays kNoFrame.
  if (resources_ && frameName && *frameName) picture = resources_->FindBitmap(frameName, 0, -1);
  if (picture >= 0) {
    frame_.frame = picture * 256;
  } else if (resources_ && resources_->GetSlotTable() && itemWidth_ > 0 && itemHeight_ > 0) {
    const uint16_t slot =
        resources_->GetSlotTable()->AddBitmap(itemWidth_, itemHeight_, 0, kKindCopy, nullptr, nullptr, -1);
    if (slot != kNoSlot) {
      frameSlot_ = slot;
      frameOwned_ = 1;
      FillWithColour(*resources_->GetSlotTable()->GetSlot(slot), frameColour_);
      frame_.frame = (resources_->GetStoredCount() + slot) * 256;
    }
  }
  // State 0 starts the frame clip hidden.
  SetState(0);
  return 1;
}

void GStBmpTextColumnAnimator::SetCaption(const WString& caption) {
  // An empty list still hands the string three spaces.
  caption_ = caption.IsEmpty() ? WString("   ") : caption;
  SetText(caption_);
}

// The offset is kept only while the control is visible, so a later SetPos uses the last row framed
// while visible. The clip shows only when both flags are set.
void GStBmpTextColumnAnimator::SetSelectionFrame(int16_t offset, int show, int controlVisible) {
  if (controlVisible) frameOffset_ = offset;
  frame_.x = (pos_.x + frameX_) * 256;
  frame_.y = (pos_.y + offset) * 256;
  frame_.visible = show && controlVisible ? 1 : 0;
  frameShown_ = show;
}

void GStBmpTextColumnAnimator::SetColumnAlpha(uint8_t alpha) {
  // maxAlpha_ caps the frame opacity that later SetAlpha calls may set.
  maxAlpha_ = alpha;
  alpha_ = alpha;
  frame_.opacity = alpha;
}

void GStBmpTextColumnAnimator::AddClips(OEngine* engine) {
  if (!engine) return;
  // The frame is added before the label's clips and removed after them.
  engine->AddClip(&frame_);
  GStBmpTextLabelAnimator::AddClips(engine);
}

// Clearing frameOwned_ means a second call frees nothing.
void GStBmpTextColumnAnimator::FreeFrame() {
  if (frameOwned_ && resources_ && resources_->GetSlotTable()) resources_->GetSlotTable()->Free(frameSlot_);
  frameOwned_ = 0;
  frameSlot_ = -1;
}

void GStBmpTextColumnAnimator::RemoveClips(OEngine* engine) {
  if (!engine) return;
  GStBmpTextLabelAnimator::RemoveClips(engine);
  engine->RemoveClip(&frame_);
  // An owned slot is freed along with the clips and the frame emptied. A store bitmap stays bound.
  if (frameOwned_) {
    FreeFrame();
    frame_.frame = kNoFrame;
  }
}

// The base state is applied first, then the frame. States 0 and 2 hide it, 1 and 5 show it only if
// a row is framed, 3 sets opacity 128 and 4 sets 255. Other states leave it alone.
void GStBmpTextColumnAnimator::SetState(int16_t state) {
  GStBmpTextLabelAnimator::SetState(state);
  state_ = state;
  switch (state) {
    case 0:
    case 2:
      frame_.visible = 0;
      break;
    case 1:
    case 5:
      if (frameShown_) frame_.visible = 1;
      break;
    case 3:
      frame_.opacity = 128;
      break;
    case 4:
      frame_.opacity = 255;
      break;
    default:
      break;
  }
}

// Keeps the frame frameX_ across and frameOffset_ down from the new position, scaled by 256.
void GStBmpTextColumnAnimator::SetPos(int x, int y) {
  GStBmpTextLabelAnimator::SetPos(x, y);
  frame_.x = (x + frameX_) * 256;
  frame_.y = (y + frameOffset_) * 256;
}

void GStBmpTextColumnAnimator::SetAlpha(int alpha) {
  SetClipAlphaMode(&frame_, resources_);
  // An alpha above the column's maximum leaves the frame's opacity alone but still reaches the
  // label.
  if (alpha <= maxAlpha_) frame_.opacity = static_cast<uint8_t>(alpha);
  GStBmpTextLabelAnimator::SetAlpha(alpha);
}
